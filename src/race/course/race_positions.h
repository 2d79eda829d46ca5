// Race positions (0 = first) and standings (the place among the other racers).
#pragma once

// Every step of the wait before the start: the grid order, the back slot last.
void SetStartingPositions();
// Every racing step of a series race and of a network host: ranks the racers by laps,
// section and distance to the next line; finished racers keep their places.
void RankRacers();

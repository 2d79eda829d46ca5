// The series: nine races on a fixed course order, points by finishing position, the
// standings, and the ending that replays the last race.
#pragma once

#include <cstdint>

constexpr int32_t kSeriesRaceCount = 9;
constexpr int32_t kSeriesRacers = 8;

// Frames of the series ending.
constexpr int32_t kEndingCreditEnd = 2572;  // the credit fades out, the music and picture too
constexpr int32_t kEndingUnlockFrame = 2580;
constexpr int32_t kEndingLastFrame = 2700;

// Race index and all eight points to 0.
void ClearSeries();
// The course of a series race; an index outside the series takes its first race's.
int32_t SeriesCourse(int32_t raceIndex);
// The points a race position 0..7 earns; none outside.
int32_t SeriesPointsOfPosition(int32_t position);
// At the results of an eight-machine race: each racer's points by its race position.
void AwardSeriesPoints();
// Rank of each racer: how many racers have strictly more points (ties share a rank).
void RankSeriesStandings(int32_t ranks[kSeriesRacers]);
// The standings page's step: the player's rank is the series result, with its race.
void StoreSeriesResult();
// Set-up of the series ending (scene 23).
void StartSeriesEnding();
// One step of the series ending.
void UpdateSeriesEnding();
// The ending's picture over the race: bars, the title, the credit, then the fade.
void DrawSeriesEndingOverlay();

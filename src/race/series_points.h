// The series: nine races on a fixed course order, points by finishing position.
#pragma once

#include <cstdint>

constexpr int32_t kSeriesRaceCount = 9;

// Race index and all eight points to 0.
void ClearSeries();
// The course of a series race; an index outside the series takes its first race's.
int32_t SeriesCourse(int32_t raceIndex);
// At the results of an eight-machine race: each racer's points by its race position.
void AwardSeriesPoints();
// The points a race position 0..7 earns; none outside.
int32_t SeriesPointsOfPosition(int32_t position);
// Each racer's standing rank: how many racers have strictly more points (ties share a rank).
void RankSeriesStandings(int32_t ranks[8]);
// The player's standing rank and the race it was shown after, kept for the series ending.
void StoreSeriesResult(int32_t playerRank);
// The series ending's letterbox, title and credits over the last race (drawn by the race).
void DrawSeriesEndingOverlay();
// One step of the series ending (scene 23).
void UpdateSeriesEnding();

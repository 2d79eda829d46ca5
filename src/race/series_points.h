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
// One step of the series ending (scene 23).
void UpdateSeriesEnding();

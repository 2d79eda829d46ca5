#include "race/series_points.h"

#include "app/game_state.h"

namespace {

constexpr int32_t kSeriesCourses[kSeriesRaceCount] = {4, 9, 10, 8, 2, 7, 6, 5, 3};
constexpr int32_t kPointsByPosition[8] = {10, 6, 4, 3, 2, 1, 0, 0};

}  // namespace

void ClearSeries() {
    g_gameState.seriesRaceIndex = 0;
    for (int32_t& points : g_gameState.seriesPoints) points = 0;
}

int32_t SeriesCourse(int32_t raceIndex) {
    return kSeriesCourses[raceIndex >= 0 && raceIndex < kSeriesRaceCount ? raceIndex : 0];
}

void AwardSeriesPoints() {
    for (int i = 0; i < 8; ++i) {
        const int32_t position = g_gameState.racers[i].car.racePosition;
        if (position >= 0 && position < 8) g_gameState.seriesPoints[i] += kPointsByPosition[position];
    }
}

// The ending's overlay and credits come with the series pages.
void UpdateSeriesEnding() {}

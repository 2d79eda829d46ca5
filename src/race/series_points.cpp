/*
 * Keeps the series' race index, points and final rank in the game state. Finishing positions add
 * points, the points are compared to give ranks, and the caller passes the player's rank back in
 * to be stored with the race index.
 */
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
    // The check keeps the table read in bounds: index 9 is past the last race and gives course 4.
    return kSeriesCourses[raceIndex >= 0 && raceIndex < kSeriesRaceCount ? raceIndex : 0];
}

void AwardSeriesPoints() {
    for (int i = 0; i < 8; ++i)
        g_gameState.seriesPoints[i] += SeriesPointsOfPosition(g_gameState.racers[i].car.racePosition);
}

int32_t SeriesPointsOfPosition(int32_t position) {
    return position >= 0 && position < 8 ? kPointsByPosition[position] : 0;
}

void RankSeriesStandings(int32_t ranks[8]) {
    for (int i = 0; i < 8; ++i) {
        ranks[i] = 0;
        // Each racer is compared with itself too, but the strict test never counts that. Totals of
        // 16, 16 and 9 give ranks 0, 0 and 2.
        for (int j = 0; j < 8; ++j)
            if (g_gameState.seriesPoints[j] > g_gameState.seriesPoints[i]) ++ranks[i];
    }
}

void StoreSeriesResult(int32_t playerRank) {
    g_gameState.playerStanding = playerRank;
    g_gameState.seriesResultRace = g_gameState.seriesRaceIndex;
}

// The ending's overlay and credits come with the series ending.
void UpdateSeriesEnding() {}
void DrawSeriesEndingOverlay() {}

// One step of an eight-machine series race through the race scene (the player's car on the
// CPU driver), as a share of the 16.7 ms a frame has at 60 frames a second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/game_state.h"
#include "options/option_data.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"

namespace {

void EnterSeriesRace() {
    g_gameState.scene = kSceneRace;
    g_gameState.raceKind = 0;
    g_gameState.raceMode = 3;
    g_gameState.seriesRaceIndex = 4;  // course 2
    RaceSceneInit();
    g_gameState.racers[g_gameState.playerRacer].SetAutopilot(1);
    // Past the countdown, so that every step races.
    while (g_racePhase.current != kRaceRacing) RaceSceneUpdate();
}

void BM_SeriesRaceStep(benchmark::State& state) {
    static COptionData options;
    options.SetDefaults();
    COptionData* saved = g_optionData;
    g_optionData = &options;
    ResetGameState();
    EnterSeriesRace();
    double seconds = 0;
    for (auto _ : state) {
        g_raceState.timeLeft = 600;
        const auto start = std::chrono::steady_clock::now();
        RaceSceneUpdate();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (g_racePhase.current != kRaceRacing) EnterSeriesRace();
    }
    state.counters["percent_of_16.7ms"] =
        state.iterations() ? seconds / static_cast<double>(state.iterations()) / 0.0167 * 100.0
                           : 0.0;
    g_optionData = saved;
}
BENCHMARK(BM_SeriesRaceStep);

}  // namespace

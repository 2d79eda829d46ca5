// Loading an eight-track replay file into a fresh store: how far the load raises the peak
// resident memory above what the store and the rest of the process already hold.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_state.h"
#include "peak_resident.h"
#include "race/car/car_state.h"
#include "race/records/replay_store.h"
#include "support/working_folder.h"

namespace {

void BM_ReplayLoadPeakMemory(benchmark::State& state) {
    WorkingFolder folder;
    {
        auto recorder = std::make_unique<CReplayStore>();
        CGameState race{};
        race.raceKind = 0;  // a race of eight machines: eight tracks
        recorder->BeginRecording(race, 0);
        CCarState car{};
        for (int track = 0; track < kReplayTracks; ++track)
            for (int frame = 0; frame < 3600; ++frame) recorder->RecordFrame(frame, track, car);
        if (!recorder->SaveFile(0)) return state.SkipWithError("the replay cannot be saved");
    }
    long raisedKb = 0;
    for (auto _ : state) {
        auto store = std::make_unique<CReplayStore>();
        if (!ResetPeakResident()) return state.SkipWithError("the peak cannot be reset");
        const long before = PeakResidentKb();
        if (!store->LoadFile(0, false, kReplayPlayback))
            return state.SkipWithError(store->GetLoadError().c_str());
        raisedKb = std::max(raisedKb, PeakResidentKb() - before);
    }
    state.counters["load_peak_mb"] = double(raisedKb) / 1024;
}
BENCHMARK(BM_ReplayLoadPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

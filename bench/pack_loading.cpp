// Time to load every pack start-up loads, from the generated archives.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "support/data_working_folder.h"

namespace {

constexpr int kStartupModelPacks[] = {48, 0, 83, 82, 121, 100, 5, 101};
constexpr int kStartupTexturePacks[] = {0, 1};

void LoadStartupPacks(benchmark::State& state) {
    // The folder changes once, before the timed loop, and the change holds for the whole process,
    // so benchmarks run later inherit it.
    if (chdir(testing_support::GameWorkingDir().c_str()) != 0) {
        state.SkipWithError("no game folder");
        return;
    }
    for (auto _ : state) {
        for (int pack : kStartupModelPacks)
            if (!LoadModelPack(pack)) state.SkipWithError("a model pack failed");
        for (int pack : kStartupTexturePacks)
            if (!LoadTexturePack(pack)) state.SkipWithError("a texture pack failed");
        // Unloading happens with the clock stopped, so the figure covers loading alone, and the
        // next iteration has to load these packs again instead of finding them in place.
        state.PauseTiming();
        for (int pack : kStartupModelPacks) UnloadModelPack(pack);
        for (int pack : kStartupTexturePacks) UnloadTexturePack(pack);
        state.ResumeTiming();
    }
}
BENCHMARK(LoadStartupPacks)->Unit(benchmark::kMillisecond);

}  // namespace

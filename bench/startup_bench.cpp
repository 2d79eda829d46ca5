// The real program's start on its own X server, from a fresh temporary folder: the time from
// the process's start to its first present (the first loading picture), read from its frame
// log, and to its first fixed step (the loading done).
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameProcess;
using testing_support::ReadLines;
using testing_support::TempDir;
using testing_support::WaitForLines;
using testing_support::XvfbServer;

void BM_StartupToFirstPresent(benchmark::State& state) {
    XvfbServer server(640, 480, false);
    if (!server.Started()) return state.SkipWithError("no Xvfb");
    double firstPresentMs = 0, loadedMs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        TempDir dir;
        const Clock::time_point started = Clock::now();
        const std::string frames = dir.Path() + "/frames.log", steps = dir.Path() + "/steps.log";
        GameProcess game(dir.Path(), {{"DISPLAY", server.Display()},
                                      {"VLMR_TEST_FRAME_LOG", frames},
                                      {"VLMR_TEST_INPUT_LOG", steps},
                                      {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.txt"},
                                      {"VLMR_TEST_LOOPBACK_ONLY", "1"}});
        if (!WaitForLines(steps, 0, [](const auto& lines) { return !lines.empty(); }, 90s))
            return state.SkipWithError("the game never reached its first step");
        loadedMs += std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        const std::vector<std::string> presents = ReadLines(frames);
        game.Signal(SIGTERM);
        game.Wait(90s);
        long long count = 0, ms = 0;
        if (presents.empty() || !(std::istringstream(presents.front()) >> count >> ms))
            return state.SkipWithError("no frame log");
        firstPresentMs += double(ms);
    }
    const double runs = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["first_present_ms"] = firstPresentMs / runs;
    state.counters["loaded_ms"] = loadedMs / runs;
}
BENCHMARK(BM_StartupToFirstPresent)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

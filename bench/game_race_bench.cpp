// The real program on its own X server from a fresh temporary folder, with a save at 640×480 or
// at 1024×768 and the default effects: the time to its first present, the CPU it takes while the
// title waits for a key, and a free race of eight machines on course 8 with the CPU at the
// player's wheel, its frames a second read from the frame log and its peak resident memory.
// Mesa's thread count comes from LP_NUM_THREADS.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/saved_game.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using namespace testing_support;

bool StepsReached(const std::string& log, size_t count) {
    return WaitForLines(log, 0, [count](const auto& lines) { return lines.size() >= count; }, 120s)
        .has_value();
}

// User and system CPU seconds the process has taken.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t end = text.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string skipped;
    for (int i = 0; i < 11; ++i) fields >> skipped;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

double PeakResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

struct Present {
    long long count = 0, ms = 0;
};

Present PresentOf(const std::string& line) {
    Present present;
    std::istringstream(line) >> present.count >> present.ms;
    return present;
}

void BM_GameRace(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const int resolution = width == 640 ? 0 : 2;
    XvfbServer server(width, height, false);
    if (!server.Started()) return state.SkipWithError("no Xvfb");
    for (auto _ : state) {
        TempDir dir;
        if (!WriteSilentSave(dir.Path(), resolution)) return state.SkipWithError("no save");
        const std::string frames = dir.Path() + "/frames.log", steps = dir.Path() + "/steps.log",
                          scenes = dir.Path() + "/scenes.log";
        GameProcess game(dir.Path(), {{"DISPLAY", server.Display()},
                                      {"SDL_AUDIODRIVER", "dummy"},
                                      {"VLMR_TEST_SILENT_STREAMS", "1"},
                                      {"VLMR_TEST_FREE_RACE", "1"},
                                      {"VLMR_TEST_AUTOPILOT", "1,8,3"},
                                      {"VLMR_TEST_FRAME_LOG", frames},
                                      {"VLMR_TEST_INPUT_LOG", steps},
                                      {"VLMR_TEST_SCENE_LOG", scenes},
                                      {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.txt"},
                                      {"VLMR_TEST_LOOPBACK_ONLY", "1"}});
        // Return held over a few steps, as a player presses it.
        const std::string press = "DISPLAY=" + server.Display() +
                                  " xdotool keydown Return sleep 0.1 keyup Return";
        const auto pressAt = [&](size_t step) {
            return StepsReached(steps, step) && std::system(press.c_str()) == 0;
        };
        // The logo is skipped at step 60; the title waits for its key until step 220.
        if (!pressAt(60) || !StepsReached(steps, 100)) return state.SkipWithError("no title");
        const double cpuBefore = CpuSeconds(game.Pid());
        const Clock::time_point idleFrom = Clock::now();
        if (!StepsReached(steps, 200)) return state.SkipWithError("the title stopped");
        state.counters["title_cpu_per_second"] =
            (CpuSeconds(game.Pid()) - cpuBefore) /
            std::chrono::duration<double>(Clock::now() - idleFrom).count();
        // Into the menu and its free race; then the grid's countdown.
        if (!pressAt(220) || !pressAt(280)) return state.SkipWithError("no race");
        const size_t raced = ReadLines(steps).size() + 300;
        if (!StepsReached(steps, raced)) return state.SkipWithError("the race stopped");
        const std::vector<std::string> from = ReadLines(frames);
        if (!StepsReached(steps, raced + 600)) return state.SkipWithError("the race stopped");
        const std::vector<std::string> to = ReadLines(frames);
        const std::vector<std::string> sceneChanges = ReadLines(scenes);
        if (sceneChanges.empty() || sceneChanges.back().rfind("18 ", 0) != 0)
            return state.SkipWithError("the frames timed were not the race's");
        state.counters["vm_hwm_mb"] = PeakResidentMb(game.Pid());
        game.Signal(SIGTERM);
        game.Wait(90s);
        if (from.empty() || to.size() <= from.size()) return state.SkipWithError("no frame log");
        const Present first = PresentOf(to.front()), a = PresentOf(from.back()), b = PresentOf(to.back());
        state.counters["first_present_ms"] = double(first.ms);
        state.counters["race_frames_per_second"] =
            b.ms > a.ms ? double(b.count - a.count) * 1000 / double(b.ms - a.ms) : 0;
    }
}
BENCHMARK(BM_GameRace)
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// The real program on its own X server from a fresh temporary folder, with a save at 640×480 or
// at 1024×768 and the default effects: the time to its first present, the CPU it takes while the
// title waits for a key, the time from the press that chooses "Time Attack" to the race's first
// frame, and the race on course 8 with the CPU at the player's wheel (a time attack, or a free
// race of eight machines), its frames a second read from the frame log and its peak resident
// memory. Mesa's thread count comes from LP_NUM_THREADS.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The process's status fields from field 3 on (after its name, which may hold spaces).
std::istringstream StatFields(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t end = text.rfind(')');
    return std::istringstream(end == std::string::npos ? std::string() : text.substr(end + 2));
}

void SkipFields(std::istringstream& fields, int count) {
    std::string skipped;
    for (int i = 0; i < count; ++i) fields >> skipped;
}

// User and system CPU seconds the process has taken.
double CpuSeconds(pid_t pid) {
    std::istringstream fields = StatFields(pid);
    SkipFields(fields, 11);
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

// Now on the clock of the game's frame log: milliseconds on the boot clock since the process's
// start as the system counts it (field 22, in clock ticks), as the game reckons it itself.
long long GameMilliseconds(pid_t pid) {
    std::istringstream fields = StatFields(pid);
    SkipFields(fields, 19);
    unsigned long long startTicks = 0;
    fields >> startTicks;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto ticksPerSecond = static_cast<unsigned long long>(sysconf(_SC_CLK_TCK));
    const auto startMs = static_cast<long long>(startTicks * 1000 / ticksPerSecond);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - startMs;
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

// The race's first frame ends the longest wait between presents from the choice on: the race's
// set-up, over which only its loading picture is shown. Its milliseconds from the choice.
double ChoiceToRaceMs(const std::vector<std::string>& presents, long long chosenMs) {
    long long last = chosenMs, longest = -1, raceAt = chosenMs;
    for (const std::string& line : presents) {
        const Present present = PresentOf(line);
        if (present.ms < chosenMs) continue;
        if (present.ms - last > longest) {
            longest = present.ms - last;
            raceAt = present.ms;
        }
        last = present.ms;
    }
    return double(raceAt - chosenMs);
}

// Arguments: the screen's width and height, and 1 for the free race of eight machines, 0 for the
// time attack that "Time Attack" starts.
void BM_GameRace(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const bool eightMachines = state.range(2) != 0;
    const int resolution = width == 640 ? 0 : 2;
    XvfbServer server(width, height, false);
    if (!server.Started()) return state.SkipWithError("no Xvfb");
    for (auto _ : state) {
        TempDir dir;
        if (!WriteSilentSave(dir.Path(), resolution)) return state.SkipWithError("no save");
        const std::string frames = dir.Path() + "/frames.log", steps = dir.Path() + "/steps.log",
                          scenes = dir.Path() + "/scenes.log";
        std::map<std::string, std::string> env = {
            {"DISPLAY", server.Display()},
            {"SDL_AUDIODRIVER", "dummy"},
            {"VLMR_TEST_SILENT_STREAMS", "1"},
            {"VLMR_TEST_AUTOPILOT", "1,8,3"},
            {"VLMR_TEST_FRAME_LOG", frames},
            {"VLMR_TEST_INPUT_LOG", steps},
            {"VLMR_TEST_SCENE_LOG", scenes},
            {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.txt"},
            {"VLMR_TEST_LOOPBACK_ONLY", "1"}};
        if (eightMachines) env["VLMR_TEST_FREE_RACE"] = "1";
        GameProcess game(dir.Path(), env);
        const auto xdotool = [&](const std::string& action) {
            return std::system(("DISPLAY=" + server.Display() + " xdotool " + action).c_str()) == 0;
        };
        // Return held over a few steps, as a player presses it: when it went down, on the game's
        // clock.
        const auto pressAt = [&](size_t step) -> std::optional<long long> {
            if (!StepsReached(steps, step) || !xdotool("keydown Return")) return std::nullopt;
            const long long downMs = GameMilliseconds(game.Pid());
            std::this_thread::sleep_for(100ms);
            if (!xdotool("keyup Return")) return std::nullopt;
            return downMs;
        };
        // The logo is skipped at step 60; the title waits for its key until step 220.
        if (!pressAt(60) || !StepsReached(steps, 100)) return state.SkipWithError("no title");
        const double cpuBefore = CpuSeconds(game.Pid());
        const Clock::time_point idleFrom = Clock::now();
        if (!StepsReached(steps, 200)) return state.SkipWithError("the title stopped");
        state.counters["title_cpu_per_second"] =
            (CpuSeconds(game.Pid()) - cpuBefore) /
            std::chrono::duration<double>(Clock::now() - idleFrom).count();
        // Into the menu and "Time Attack"; then the grid's countdown.
        if (!pressAt(220)) return state.SkipWithError("no menu");
        const std::optional<long long> chosenMs = pressAt(280);
        if (!chosenMs) return state.SkipWithError("no race");
        const size_t raced = ReadLines(steps).size() + 300;
        const auto raceScene = WaitForLines(scenes, 0, [](const auto& lines) {
            return !lines.empty() && lines.back().rfind("18 ", 0) == 0;
        }, 120s);
        if (!raceScene) return state.SkipWithError("no race scene");
        // Half a second of the race: its first frames are on screen.
        if (!StepsReached(steps, std::stoul(raceScene->back().substr(3)) + 30))
            return state.SkipWithError("the race stopped");
        state.counters["choose_to_race_ms"] = ChoiceToRaceMs(ReadLines(frames), *chosenMs);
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
    ->Args({640, 480, 1})
    ->Args({1024, 768, 1})
    ->Args({640, 480, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

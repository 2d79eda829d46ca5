// The game built with AddressSanitizer and UndefinedBehaviorSanitizer, as a player meets it:
// the title, a race started and left, and Escape. It must end with status 0 and the
// sanitizers silent, the leak check at exit included, so what the objects built before main
// do after it returns is checked too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr int kTitle = 1, kRace = 18;

// Every report the sanitizers wrote into the folder.
std::string SanitizerReports(const std::string& folder) {
    std::string reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("sanitizer", 0) == 0)
            reports += ReadWholeFile(entry.path().string());
    return reports;
}

TEST(SanitizedGame, TitleARaceLeftAndEscapeEndCleanly) {
    XvfbServer server(640, 480, true);
    TempDir work;
    ASSERT_TRUE(WriteSilentSave(work.Path()));
    const std::string scenes = work.Path() + "/scenes.log";
    LaunchedGame game;
    // Mesa's driver keeps allocations of its own until it is unloaded at exit, and the leak
    // check cannot tell whose they were once it is gone. Preloaded, the driver stays mapped to
    // the end; the suppressions name libraries only, never our code.
    const std::string reports = work.Path() + "/sanitizer";
    LaunchGame(server, work.Path(),
               {{"SDL_AUDIODRIVER", "dummy"},
                {"VLMR_TEST_SILENT_STREAMS", "1"},
                {"VLMR_TEST_SCENE_LOG", scenes},
                {"LD_PRELOAD", VLMR_MESA_DRI_DRIVER},
                {"ASAN_OPTIONS", "detect_leaks=1:log_path=" + reports},
                {"LSAN_OPTIONS",
                 "print_suppressions=0:suppressions=" + LeakSuppressions()},
                {"UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:log_path=" + reports}},
               game);
    if (HasFatalFailure()) return;
    size_t sceneLine = 0;
    // Waits for the scene's change after the last one waited for, then runs the steps.
    const auto expectScene = [&](int scene, size_t steps) {
        const auto lines = WaitForLines(scenes, sceneLine, [&](const auto& changes) {
            for (const std::string& change : changes)
                if (std::atoi(change.c_str()) == scene) return true;
            return false;
        }, 180s);
        ASSERT_TRUE(lines) << "scene " << scene << " never came\n" << ReadWholeFile(scenes)
                           << ReadWholeFile(game.messages) << SanitizerReports(work.Path());
        for (const std::string& change : *lines) {
            ++sceneLine;
            if (std::atoi(change.c_str()) == scene) break;
        }
        game.keyboard->Run(steps);
    };

    // The title takes no key during its fade-in (32 steps).
    expectScene(kTitle, 60);
    if (HasFatalFailure()) return;
    game.keyboard->Press("Return");  // the title's menu
    game.keyboard->Run(30);
    game.keyboard->Press("Return");  // "Time Attack"
    expectScene(kRace, 120);
    if (HasFatalFailure()) return;
    game.keyboard->Press("Escape");
    game.keyboard->Run(30);
    for (const char* key : {"Down", "Down", "Return"}) game.keyboard->Press(key);
    expectScene(kTitle, 60);
    if (HasFatalFailure()) return;
    // Escape ends the game from the title.
    const std::string escape =
        "DISPLAY=" + server.Display() + " xdotool keydown Escape sleep 0.5 keyup Escape";
    ASSERT_EQ(std::system(escape.c_str()), 0);
    const auto status = game.game->Wait(180s);
    ASSERT_TRUE(status) << "still running after Escape";
    EXPECT_EQ(*status, 0) << SanitizerReports(work.Path());
    EXPECT_EQ(SanitizerReports(work.Path()), "");
    EXPECT_EQ(ReadWholeFile(game.messages), "");
}

}  // namespace

// The real program's renderer under Xvfb with a window manager: full screen in the mode the
// "RESOLUTION" option asks for, its "render_err.txt", black frames presented, a clean exit.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/x11_window.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameProcess;
using testing_support::TempDir;
using testing_support::XConnection;
using testing_support::XvfbServer;

TEST(Renderer, StartsFullScreenLogsTheChosenModeAndPresentsClearedFrames) {
    XvfbServer server(1024, 768, true);
    ASSERT_TRUE(server.Started());
    XConnection x(server.Display());
    ASSERT_TRUE(x.Open());
    TempDir dir;
    GameProcess game(dir.Path(), {{"DISPLAY", server.Display()},
                                  {"VLMR_TEST_INPUT_LOG", dir.Path() + "/steps.log"},
                                  {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.txt"}});
    auto window = x.WaitForWindow("Velmorant Ver 2.10QX-A", testing_support::kHangBound);
    ASSERT_TRUE(window);
    // Past the renderer's start-up, which writes its log, once the fixed steps begin.
    ASSERT_TRUE(testing_support::WaitForLines(dir.Path() + "/steps.log", 0,
                                              [](const auto& steps) { return !steps.empty(); },
                                              testing_support::kHangBound));
    auto geometry = x.WaitForSize(*window, 1024, 768, testing_support::kHangBound);
    ASSERT_TRUE(game.Running());
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 1024);
    EXPECT_EQ(geometry->height, 768);

    // The 640 × 480 back buffer in the first display format with its first depth format.
    const std::string log = testing_support::ReadWholeFile(dir.Path() + "/render_err.txt");
    EXPECT_EQ(log.rfind("<==== selecter hal ====>\n", 0), 0u) << log;
    EXPECT_NE(log.find("<Display Mode List>\n   (640, 480) 60Hz Depth : 22, (75 80 )\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("<Display Mode Selecter List>\n   (640, 480) 60Hz Depth : 22, 75\n"),
              std::string::npos)
        << log;

    // Once the loading screen is gone the logo follows: frames are cleared to black around it
    // (the middle of the screen belongs to the logo itself).
    const auto black = [&] {
        const auto shot = x.GrabRoot();
        for (auto [px, py] : {std::pair{0, 0}, {1023, 0}, {1023, 767}, {0, 767}})
            if (shot.width != 1024 || shot.At(px, py) != 0u) return false;
        return true;
    };
    const auto until = std::chrono::steady_clock::now() + testing_support::kHangBound;
    while (!black() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(black());

    ASSERT_TRUE(x.SendDeleteWindow(*window));
    EXPECT_EQ(game.Wait(testing_support::kHangBound), 0);
    EXPECT_EQ(testing_support::ReadWholeFile(dir.Path() + "/messages.txt"), "");
}

TEST(Renderer, StartsFullScreenOnADesktopOfAnotherShape) {
    XvfbServer server(800, 500, true);
    ASSERT_TRUE(server.Started());
    XConnection x(server.Display());
    ASSERT_TRUE(x.Open());
    TempDir dir;
    GameProcess game(dir.Path(), {{"DISPLAY", server.Display()},
                                  {"VLMR_TEST_INPUT_LOG", dir.Path() + "/steps.log"},
                                  {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.txt"}});
    auto window = x.WaitForWindow("Velmorant Ver 2.10QX-A", testing_support::kHangBound);
    ASSERT_TRUE(window);
    // Past the renderer's start-up, which writes its log, once the fixed steps begin.
    ASSERT_TRUE(testing_support::WaitForLines(dir.Path() + "/steps.log", 0,
                                              [](const auto& steps) { return !steps.empty(); },
                                              testing_support::kHangBound));
    auto geometry = x.WaitForSize(*window, 800, 500, testing_support::kHangBound);
    ASSERT_TRUE(geometry);
    // The mode list does not depend on the desktop's size; the picture is scaled at present.
    EXPECT_EQ(geometry->width, 800);
    EXPECT_EQ(geometry->height, 500);
    EXPECT_NE(testing_support::ReadWholeFile(dir.Path() + "/render_err.txt")
                  .find("<Display Mode Selecter List>\n   (640, 480) 60Hz Depth : 22, 75\n"),
              std::string::npos);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(testing_support::kHangBound), 0);
}

}  // namespace

// The real program under Xvfb: its window appears, and a desktop's close or SIGTERM ends it
// through the one exit path with status 0.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "platform/window/resources.h"
#include "platform/window/window_icon.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameProcess;
using testing_support::TempDir;
using testing_support::WaitForLines;
using testing_support::XConnection;
using testing_support::XvfbServer;

constexpr char kTitle[] = "Velmorant Ver 2.10QX-A";

// One game on a virtual screen and in a folder of its own. Members are destroyed in reverse order,
// so the game and the connection go before the folder and the server they use; keep that order
// when adding a member.
struct RunningGame {
    XvfbServer server{1024, 768, false};
    TempDir dir;
    std::unique_ptr<XConnection> x;
    std::unique_ptr<GameProcess> game;
    Window window = 0;

    // Gives up at the first step that fails, leaving the later members unset, so callers must
    // assert the result before they touch x, game or window.
    bool Start() {
        if (!server.Started()) return false;
        x = std::make_unique<XConnection>(server.Display());
        if (!x->Open()) return false;
        game = std::make_unique<GameProcess>(
            dir.Path(), std::map<std::string, std::string>{
                            {"DISPLAY", server.Display()},
                            {"VLMR_TEST_INPUT_LOG", Steps()},
                            {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.txt"}});
        auto found = x->WaitForWindow(kTitle, testing_support::kHangBound);
        if (!found) return false;
        window = *found;
        return true;
    }
    std::string Steps() const { return dir.Path() + "/steps.log"; }
    // A log that was never created reads as an empty string, just like an empty one, so comparing
    // with "" covers both.
    std::string Messages() const {
        std::ifstream in(dir.Path() + "/messages.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The window layer sets the icon of the class (resource 101) on the main window: the desktop
// reads the large image, pixel for pixel as the program holds it.
TEST(AppFrame, TheMainWindowCarriesTheProgramIcon) {
    RunningGame run;
    ASSERT_TRUE(run.Start());
    const auto icon = run.x->WaitForIcon(run.window, testing_support::kHangBound);
    ASSERT_TRUE(icon);
    const std::vector<platform::TextureLevel> images =
        platform::DecodeIcon(platform::FindResource("101"));
    // Fatal because the next line indexes the second image.
    ASSERT_EQ(images.size(), 2u);
    const platform::TextureLevel& large = images[1];
    ASSERT_EQ(icon->width, 256);
    ASSERT_EQ(icon->height, 256);
    int differing = 0;
    for (uint32_t i = 0; i < large.width * large.height; ++i) {
        const uint8_t* p = &large.rgba[i * 4];
        // Packs the RGBA bytes as the window's icon holds them, alpha on top: bytes 10 20 30 FF
        // (hex) become 0xFF102030.
        const uint32_t argb =
            uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        // Fully clear pixels may come back with any colour.
        differing += p[3] != 0 && icon->pixels[i] != argb;
        // A clear pixel has to stay clear: 0x00FFFFFF passes, 0x01000000 counts. The two
        // conditions exclude each other, so a pixel counts at most once.
        differing += p[3] == 0 && icon->pixels[i] >> 24 != 0;
    }
    EXPECT_EQ(differing, 0);
    ASSERT_TRUE(run.x->SendDeleteWindow(run.window));
    // A wait that runs out gives an empty optional, which does not equal 0, so a hang fails here
    // too.
    EXPECT_EQ(run.game->Wait(testing_support::kHangBound), 0);
    EXPECT_EQ(run.Messages(), "");
}

TEST(AppFrame, WindowClosedByTheDesktopEndsWithStatusZero) {
    RunningGame run;
    ASSERT_TRUE(run.Start());
    auto geometry = run.x->GetGeometry(run.window);
    ASSERT_TRUE(geometry);
    // The "RESOLUTION" option's default back buffer is 640×480.
    EXPECT_EQ(geometry->width, 640);
    EXPECT_EQ(geometry->height, 480);
    // Closed while the loop runs.
    EXPECT_TRUE(WaitForLines(run.Steps(), 0, [](const auto& steps) { return steps.size() >= 3; },
                             testing_support::kHangBound));
    // Checked before the close request, so that the status 0 below cannot come from a program that
    // had already ended by itself.
    EXPECT_TRUE(run.game->Running());
    ASSERT_TRUE(run.x->SendDeleteWindow(run.window));
    EXPECT_EQ(run.game->Wait(testing_support::kHangBound), 0);
    EXPECT_EQ(run.Messages(), "");
}

TEST(AppFrame, SigtermEndsThroughTheSameExitWithStatusZero) {
    RunningGame run;
    ASSERT_TRUE(run.Start());
    // By default SIGTERM kills a process outright, so status 0 shows that the program caught it
    // and left normally.
    run.game->Signal(SIGTERM);
    EXPECT_EQ(run.game->Wait(testing_support::kHangBound), 0);
}

TEST(AppFrame, NoDisplayIsAStartupFailure) {
    TempDir dir;
    // No server is started here, and naming the x11 driver keeps SDL from falling back to another
    // one that needs no display.
    GameProcess game(dir.Path(), {{"DISPLAY", ":9999"}, {"SDL_VIDEODRIVER", "x11"},
                                  {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.txt"}});
    auto status = game.Wait(testing_support::kHangBound);
    // Needed before the comparison: an empty result means the program was still running when the
    // wait ran out, not that it failed to start.
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
}

}  // namespace

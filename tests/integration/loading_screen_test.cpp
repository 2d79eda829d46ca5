// The real program's start-up under Xvfb: every loading picture it presents, dumped to PNG,
// shows the intro picture with the progress dots lighting one by one, and the frame log counts
// every present.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "support/screen_checks.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GameProcess;
using testing_support::ReadWholeFile;
using testing_support::TempDir;
using testing_support::WaitForLines;
using testing_support::XConnection;
using testing_support::XvfbServer;

int Brightness(const testing_support::Screenshot& frame, int x, int y) {
    return testing_support::Brightness(frame.At(x, y));
}

TEST(LoadingScreen, StartUpLightsTheDotsOneByOne) {
    XvfbServer server(640, 480, true);
    ASSERT_TRUE(server.Started());
    XConnection x(server.Display());
    ASSERT_TRUE(x.Open());
    TempDir dir;
    const std::string frames = dir.Path() + "/frames";
    std::filesystem::create_directories(frames);
    GameProcess game(dir.Path(), {{"DISPLAY", server.Display()},
                                  {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.txt"},
                                  {"VLMR_TEST_INPUT_LOG", dir.Path() + "/steps.log"},
                                  {"VLMR_TEST_FRAME_DUMP", frames},
                                  {"VLMR_TEST_FRAME_LOG", dir.Path() + "/presents.log"}});
    auto window = x.WaitForWindow("Velmorant Ver 2.10QX-A", testing_support::kHangBound);
    ASSERT_TRUE(window);
    // The loading screens are over once the fixed steps begin.
    ASSERT_TRUE(WaitForLines(dir.Path() + "/steps.log", 0,
                             [](const auto& steps) { return !steps.empty(); }, testing_support::kHangBound));
    ASSERT_TRUE(x.SendDeleteWindow(*window));
    EXPECT_EQ(game.Wait(testing_support::kHangBound), 0);
    EXPECT_EQ(ReadWholeFile(dir.Path() + "/messages.txt"), "");

    // "count milliseconds" for every present: counted from 1, the time never running back.
    std::istringstream presents(ReadWholeFile(dir.Path() + "/presents.log"));
    long long count = 0, ms = 0, expected = 1, lastMs = 0;
    while (presents >> count >> ms) {
        EXPECT_EQ(count, expected++);
        EXPECT_GE(ms, lastMs) << count;
        lastMs = ms;
    }
    EXPECT_TRUE(presents.eof()) << "a malformed frame log line after present " << expected - 1;

    std::vector<int> litCounts;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame%04d.png", i);
        const std::optional<testing_support::Screenshot> frame = testing_support::ReadPng(frames + name);
        if (!frame) break;
        ASSERT_EQ(frame->width, 640);
        ASSERT_EQ(frame->height, 480);
        // The intro picture: its bright title over a dark sky, the road's dark ground.
        EXPECT_GT(Brightness(*frame, 150, 120), 300) << i;
        EXPECT_LT(Brightness(*frame, 20, 20), 90) << i;
        // Eight dots from x 256, 16 apart, at y 384..448, the lit ones first; an unlit dot
        // shows its dim rim.
        int lit = 0;
        bool unlitSeen = false;
        for (int dot = 0; dot < 8; ++dot) {
            const bool isLit = Brightness(*frame, 256 + 16 * dot + 8, 416) > 450;
            EXPECT_TRUE(isLit || Brightness(*frame, 256 + 16 * dot + 5, 416) > 100)
                << "frame " << i << " shows no dot " << dot;
            EXPECT_FALSE(isLit && unlitSeen) << "frame " << i << " dot " << dot;
            unlitSeen = unlitSeen || !isLit;
            lit += isLit;
        }
        litCounts.push_back(lit);
    }
    // Eight pictures before the first pack is loaded, then one more dot with each step.
    ASSERT_GE(litCounts.size(), 13u) << ::testing::PrintToString(litCounts);
    // The two cleared frames of the renderer's start come before the loading pictures.
    EXPECT_GE(expected - 1, static_cast<long long>(litCounts.size()) + 2);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(litCounts[i], 0) << i;
    for (size_t i = 7; i < litCounts.size(); ++i)
        EXPECT_EQ(litCounts[i], litCounts[i - 1] + 1) << i;
}

}  // namespace

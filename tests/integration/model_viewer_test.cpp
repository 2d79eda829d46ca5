// The model viewer in the real program, reached with VLMR_TEST_START_SCENE=41: machine 10
// turning, brighter after three presses of the right arrow, and back as it began after Return,
// which restarts the viewer. Screenshots are kept in the test output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

class ModelViewerTest : public GameOnScreen {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSilentSave(work_.Path()));
        Launch({{"SDL_AUDIODRIVER", "dummy"}, {"VLMR_TEST_START_SCENE", "41"}});
    }
    // The machine's pixels in the middle of the screen, and their summed brightness.
    static int MachinePixels(const Screenshot& s) {
        return Count(s, 160, 120, 320, 300, [](uint32_t rgb) {
            const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            return Brightness(rgb) > 240 && std::abs(r - g) < 40 && std::abs(g - b) < 40;
        });
    }
    static long Light(const Screenshot& s) {
        long sum = 0;
        for (int y = 120; y < 420; ++y)
            for (int x = 160; x < 480; ++x) sum += Brightness(s.pixels[size_t(y) * s.width + x]);
        return sum;
    }
    static long Difference(const Screenshot& a, const Screenshot& b) {
        long d = 0;
        for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            d += Brightness(a.pixels[i]) != Brightness(b.pixels[i]);
        return d;
    }
};

TEST_P(ModelViewerTest, MachineTenTurnsUnderKeysThatMoveTheLights) {
    const Screenshot first =
        WaitForScreen([](const Screenshot& s) { return MachinePixels(s) > 8000; }, kHangBound);
    // Past the loading picture and the logo: grey metal and white tyres fill the middle.
    ASSERT_GT(MachinePixels(first), 8000) << ReadWholeFile(messages_);
    Keep(first, "model_viewer", "turning_a");
    // Each check waits until the screen shows it, however slowly the machine draws.
    const Screenshot later = WaitForScreen(
        [&](const Screenshot& s) { return Difference(first, s) > 2000; }, kHangBound);
    Keep(later, "model_viewer", "turning_b");
    EXPECT_GT(Difference(first, later), 2000);  // it has turned

    for (int i = 0; i < 3; ++i) Press("Right");
    const Screenshot brighter = WaitForScreen(
        [&](const Screenshot& s) { return Light(s) > Light(first) * 21 / 20; }, kHangBound);
    Keep(brighter, "model_viewer", "three_rights");
    Press("s");  // boost: machine 10 has none, so it stays as it is
    Keep(WaitForScreen([](const Screenshot&) { return true; }, kHangBound), "model_viewer", "boost_key");
    Press("Return");
    const Screenshot restarted = WaitForScreen(
        [&](const Screenshot& s) { return Light(s) < Light(brighter); }, kHangBound);
    Keep(restarted, "model_viewer", "after_return");
    EXPECT_GT(Light(brighter), Light(first) * 21 / 20) << "the highlight light is brighter";
    EXPECT_LT(Light(restarted), Light(brighter)) << "the restart brings the lights back";
    EXPECT_TRUE(game_->Running());
    EXPECT_EQ(ReadWholeFile(messages_), "");
}

// The camera looks from 50 units away, 10 above the ground, with a 45 degree view: it sees
// 55 units across there, less than a machine's 65-unit length, and the end of the machine
// turned to it comes within about 20 units. As it turns, the machine spans most of the
// screen's width, below the middle, where the ground line lies three quarters down.
TEST_P(ModelViewerTest, TheMachineFillsTheViewAsItTurns) {
    ASSERT_GT(MachinePixels(WaitForScreen(
                  [](const Screenshot& s) { return MachinePixels(s) > 8000; }, kHangBound)),
              8000);
    for (const char* stage : {"first", "turned_a", "turned_b"}) {
        const Screenshot shot = WaitForScreen([](const Screenshot&) { return true; }, kHangBound);
        Keep(shot, "model_viewer", std::string("framed_") + stage);
        const auto lit = [](uint32_t rgb) { return Brightness(rgb) > 138; };
        EXPECT_GT(PassingSpan(shot, shot.height * 2 / 5, shot.height * 7 / 20, lit),
                  shot.width * 3 / 4)
            << stage;
        EXPECT_EQ(PassingSpan(shot, 0, shot.height / 4, lit), 0) << stage << ": above it";
        keyboard_->Run(50);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ModelViewerTest, ::testing::Values(ScreenSize{640, 480, 0}),
                         ScreenSizeName);

}  // namespace

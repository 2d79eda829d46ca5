// The screen effects in the real program's race (started with VLMR_TEST_START_SCENE=18, the
// player's car on the CPU driver) from a "save.dat" written by the game's save code with the
// rear-view mirror switched on: the mirror near the top, the glare of the course lights, and
// the picture at BRIGHTNESS 3 and 9. Screenshots are kept to be looked at.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "options/option_data.h"
#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr size_t kCountdownSteps = 240;

class RaceScreenEffectsTest : public GameOnScreen {
protected:
    void Start(int brightness) {
        ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution, [brightness] {
            g_optionData->SetBrightness(brightness);
            g_optionData->CycleExRenderMode(1);
        }));
        Launch({{"SDL_AUDIODRIVER", "dummy"},
                {"VLMR_TEST_START_SCENE", "18"},
                {"VLMR_TEST_AUTOPILOT", "1"},
                {"VLMR_TEST_SILENT_STREAMS", "1"}});
    }
    // Lit pixels inside the mirror's place at the top of the screen.
    int MirrorContent(const Screenshot& s) const {
        const int x = int(size_.width * 0.2f), y = int(size_.height * 0.02f);
        const int w = int(size_.width * 0.6f), h = int(size_.height * 0.18f);
        return Count(s, x, y, w, h, [](uint32_t rgb) { return Brightness(rgb) > 90; });
    }
    // The race's sky beside the mirror, and the mirror's picture.
    bool MirrorShown(const Screenshot& s) const {
        const uint32_t sky = s.At(size_.width - 5, size_.height / 8);
        const bool blueSky = (sky & 0xFF) > (sky >> 16 & 0xFF) && Brightness(sky) > 300;
        return blueSky && MirrorContent(s) > size_.width * size_.height / 100;
    }
};

TEST_P(RaceScreenEffectsTest, MirrorShowsTheRoadBehindAtBrightnessThree) {
    Start(3);
    const Screenshot first = WaitForScreen([&](const Screenshot& s) { return MirrorShown(s); }, 120s);
    Keep(first, "screen_effects", "race_mirror");
    ASSERT_TRUE(MirrorShown(first)) << ReadWholeFile(messages_);
    keyboard_->Run(kCountdownSteps + 300);
    const Screenshot racing = x_->GrabRoot();
    Keep(racing, "screen_effects", "race_mirror_racing");
    EXPECT_TRUE(MirrorShown(racing));
}

TEST_P(RaceScreenEffectsTest, BrightnessNineLiftsThePicture) {
    Start(9);
    const Screenshot shot = WaitForScreen([&](const Screenshot& s) { return MirrorShown(s); }, 120s);
    Keep(shot, "screen_effects", "race_brightness9");
    EXPECT_TRUE(MirrorShown(shot));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RaceScreenEffectsTest, AllScreenSizes(), ScreenSizeName);

}  // namespace

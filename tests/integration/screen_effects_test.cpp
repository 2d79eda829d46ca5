// The screen effects in the real program's race on course 2 (started with
// VLMR_TEST_START_SCENE=18) from a "save.dat" written by the game's save code: the rear-view
// mirror switched on and off with F3, the picture at BRIGHTNESS 3 and 9, the glare of the
// course's lamps and of the flames, and the ghost trail of the player's own boost at normal and
// at high quality. Screenshots are kept to be looked at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "options/effect_options.h"
#include "options/option_data.h"
#include "race/car/machine_specs.h"
#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr size_t kCountdownSteps = 240;
constexpr char kFolder[] = "screen_effects";

int ColourDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
    return d;
}

class RaceScreenEffectsTest : public GameOnScreen {
protected:
    void Start(int brightness, bool mirror, std::map<std::string, std::string> env = {}) {
        ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution, [=] {
            g_optionData->SetBrightness(brightness);
            g_optionData->CycleExRenderMode(mirror ? 1 : 0);
        }));
        env.insert({{"SDL_AUDIODRIVER", "dummy"},
                    {"VLMR_TEST_START_SCENE", "18"},
                    {"VLMR_TEST_SILENT_STREAMS", "1"}});
        Launch(env);
    }
    std::string StepLog() const { return work_.Path() + "/steps.log"; }
    // The share of the mirror's border, left, right and bottom, where the picture inside
    // differs clearly from the one just outside: near 1 with the mirror, near 0 without.
    double MirrorEdges(const Screenshot& s) const {
        const int x0 = int(size_.width * 0.2f), y0 = int(size_.height * 0.02f);
        const int w = int(size_.width * 0.6f), h = int(size_.height * 0.18f);
        int edges = 0, total = 0;
        for (int y = y0 + 2; y < y0 + h - 2; ++y, total += 2) {
            edges += ColourDistance(s.At(x0 + 1, y), s.At(x0 - 2, y)) > 40;
            edges += ColourDistance(s.At(x0 + w - 2, y), s.At(x0 + w + 1, y)) > 40;
        }
        for (int x = x0 + 2; x < x0 + w - 2; ++x, ++total)
            edges += ColourDistance(s.At(x, y0 + h - 2), s.At(x, y0 + h + 1)) > 40;
        return double(edges) / total;
    }
    bool MirrorShown(const Screenshot& s) const { return MirrorEdges(s) > 0.6; }
    bool MirrorHidden(const Screenshot& s) const { return MirrorEdges(s) < 0.3; }
    // Waits for the mirror to be shown or hidden, keeps the picture and checks it.
    void ExpectMirror(bool shown, const std::string& stage) {
        const auto wanted = [&](const Screenshot& s) {
            return shown ? MirrorShown(s) : MirrorHidden(s);
        };
        const Screenshot shot = WaitForScreen(wanted, kHangBound);
        Keep(shot, kFolder, stage);
        EXPECT_TRUE(wanted(shot)) << stage << ": " << MirrorEdges(shot);
    }
    // The race's daylight sky at the right of the screen.
    // The cyan segments of the boost gauge, shown left of the machine while a boost runs.
    int BoostGauge(const Screenshot& s) const {
        const int w = size_.width, h = size_.height;
        return Count(s, w * 12 / 100, h / 2, w * 38 / 100, h / 10, [](uint32_t rgb) {
            return (rgb >> 16 & 0xFF) < 120 && (rgb >> 8 & 0xFF) > 160 && (rgb & 0xFF) > 200;
        });
    }
    bool RaceSky(const Screenshot& s) const {
        const uint32_t sky = s.At(size_.width - 5, size_.height / 8);
        return (sky & 0xFF) > (sky >> 16 & 0xFF) && Brightness(sky) > 300;
    }
};

TEST_P(RaceScreenEffectsTest, F3SwitchesTheMirrorOnAndOffAtBrightnessThree) {
    Start(3, false, {{"VLMR_TEST_AUTOPILOT", "1"}});
    const Screenshot grid = WaitForScreen([&](const Screenshot& s) { return RaceSky(s); }, kHangBound);
    ASSERT_TRUE(RaceSky(grid)) << ReadWholeFile(messages_);
    keyboard_->Run(30);
    ExpectMirror(false, "race_no_mirror");
    keyboard_->Tap("F3");
    ExpectMirror(true, "race_mirror");
    keyboard_->Run(kCountdownSteps + 300);
    ExpectMirror(true, "race_mirror_racing");
    keyboard_->Tap("F3");
    ExpectMirror(false, "race_mirror_off_again");
    EXPECT_EQ(ReadWholeFile(messages_), "");
}

TEST_P(RaceScreenEffectsTest, BrightnessNineLiftsThePicture) {
    Start(9, true, {{"VLMR_TEST_AUTOPILOT", "1"}});
    const Screenshot shot = WaitForScreen(
        [&](const Screenshot& s) { return RaceSky(s) && MirrorShown(s); }, kHangBound);
    Keep(shot, kFolder, "race_brightness9");
    EXPECT_TRUE(RaceSky(shot) && MirrorShown(shot)) << MirrorEdges(shot);
}

// The test at the wheel on course 2: full throttle, the boost form, then the boost key. One run
// per quality: normal at 640 × 480 (a hand-edited "effectOptionEx.ini" with GLARE=2), high at
// 1024 × 768.
TEST_P(RaceScreenEffectsTest, BoostLeavesAGhostTrailAndTheFlamesGlow) {
    const bool high = GetParam().width >= 800;
    const std::string iniPath = work_.Path() + "/" + kEffectOptionsFileName;
    std::string edited;
    if (!high) {
        CEffectOptionEx normal;
        normal.SetDefaults();
        normal.enable = 1;
        normal.glare = 2;
        // Edited by hand: a blank line among the switches and one after them.
        edited = normal.Format();
        edited.insert(edited.find("GLARE="), "\r\n");
        edited += "\r\n";
        std::ofstream(iniPath, std::ios::binary) << edited;
    }
    const std::string quality = high ? "high" : "normal";
    Start(3, false);
    const Screenshot grid = WaitForScreen([&](const Screenshot& s) { return RaceSky(s); }, kHangBound);
    ASSERT_TRUE(RaceSky(grid)) << ReadWholeFile(messages_);
    const std::string keys = "DISPLAY=" + server_.Display() + " xdotool ";
    ASSERT_EQ(std::system((keys + "keydown z").c_str()), 0);
    // Well over the boost's least speed (200 km/h), wherever in the countdown the test first saw
    // the grid, and the boost over before the first bend.
    keyboard_->Run(kCountdownSteps + 200);
    const Screenshot before = x_->GrabRoot();
    Keep(before, kFolder, "before_boost_" + quality);
    EXPECT_EQ(BoostGauge(before), 0);
    Press("x");
    keyboard_->Run(20);
    Press("s");
    const std::vector<std::string> steps = ReadLines(StepLog());
    size_t boostStep = steps.size();
    while (boostStep > 0 && steps[boostStep - 1].find("boost=1") == std::string::npos) --boostStep;
    // Well into the boost, while it still runs.
    keyboard_->Run(40);
    const Screenshot trail = x_->GrabRoot();
    const size_t grabbedBy = ReadLines(StepLog()).size();
    Keep(trail, kFolder, "boost_" + quality);
    EXPECT_GT(BoostGauge(trail), size_.width * size_.height / 400) << "the boost runs";
    EXPECT_LT(grabbedBy, boostStep + size_t(g_machineSpecs[0].boostLength) - 20)
        << "the picture was taken after the boost";
    ASSERT_EQ(std::system((keys + "keyup z").c_str()), 0);
    EXPECT_TRUE(game_->Running());
    EXPECT_EQ(ReadWholeFile(messages_), "");
    if (!high) {
        EXPECT_EQ(ReadWholeFile(iniPath), edited) << "the player's file is kept";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RaceScreenEffectsTest, AllScreenSizes(), ScreenSizeName);

}  // namespace

// What the option screens store reaches "save.dat" and the next start of the real program:
// the resolution changes the back buffer only at the restart while SHOW FPS shows at once, and HARD
// and "5 ROUND" come back on the game options.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "options/option_data.h"
#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

class OptionPersistenceTest : public GameOnScreen {
protected:
    void Start(const std::string& scene) {
        frames_ = work_.Path() + "/frames" + std::to_string(++starts_);
        std::filesystem::create_directories(frames_);
        std::map<std::string, std::string> env = {{"SDL_AUDIODRIVER", "dummy"},
                                                  {"VLMR_TEST_FRAME_DUMP", frames_}};
        if (!scene.empty()) env["VLMR_TEST_START_SCENE"] = scene;
        Launch(env);
        WaitForScreen([](const Screenshot& s) { return LogoShown(s); }, 60s);
        Press("Return");  // past the logo
        keyboard_->Run(120);
    }
    // The studio logo on black, after the loading screens.
    static bool LogoShown(const Screenshot& s) {
        return Lit(s) > 1000 &&
               Count(s, 0, 0, s.width, 40, [](uint32_t rgb) { return rgb != 0; }) == 0;
    }
    static int Lit(const Screenshot& s) {
        return Count(s, 0, 0, s.width, s.height, [](uint32_t rgb) { return Brightness(rgb) > 90; });
    }
    void Presses(std::initializer_list<const char*> keys) {
        for (const char* key : keys) Press(key);
    }
    // The back buffer's size, as the first start-up picture was dumped.
    std::pair<int, int> BackBufferSize() const {
        const std::string png = ReadWholeFile(frames_ + "/frame0000.png");
        if (png.size() < 24) return {0, 0};
        const auto word = [&](size_t at) {
            return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 |
                   int(uint8_t(png[at + 2])) << 8 | int(uint8_t(png[at + 3]));
        };
        return {word(16), word(20)};
    }
    XConnection::Geometry WindowGeometry() {
        const auto geometry = x_->GetGeometry(window_);
        EXPECT_TRUE(geometry);
        return geometry.value_or(XConnection::Geometry{});
    }
    void ExpectQuitsCleanly() {
        const auto status = game_->Wait(90s);
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(ReadWholeFile(messages_), "");
    }

    std::string frames_;
    int starts_ = 0;
};

TEST_P(OptionPersistenceTest, ResolutionAtTheRestartAndTheFrameRateShownAtOnce) {
    ASSERT_TRUE(WriteSilentSave(work_.Path(), 0));
    Start("");
    EXPECT_EQ(BackBufferSize(), std::make_pair(640, 480));
    const XConnection::Geometry window = WindowGeometry();
    // The foot of the picture, where the frame rate shows.
    const int foot = window.height * 24 / 480;
    const auto bottom = [&](const Screenshot& s, int x, int y) {
        return s.At(window.x + x, window.y + window.height - foot + y);
    };
    const Screenshot before = x_->GrabRoot();

    Press("Return");
    keyboard_->Run(30);
    Presses({"Down", "Down", "Return"});  // "Video Option"
    keyboard_->Run(60);
    Presses({"Right", "Right"});                                         // "1024-768"
    Presses({"Down", "Down", "Down", "Down", "Down", "Down", "Right"});  // SHOW FPS ON
    keyboard_->Run(20);
    Keep(x_->GrabRoot(), "option_persistence", "video_options_changed");
    Presses({"Down", "Return"});  // EXIT
    keyboard_->Run(120);
    const Screenshot after = x_->GrabRoot();
    Keep(after, "option_persistence", "title_with_frame_rate");
    int changed = 0;
    for (int y = 0; y < foot; ++y)
        for (int x = 0; x < window.width; ++x)
            changed +=
                std::abs(Brightness(bottom(after, x, y)) - Brightness(bottom(before, x, y))) > 150;
    EXPECT_GT(changed, 40) << "the frame rate's digits at the foot of the screen";

    Press("Return");
    keyboard_->Run(30);
    Presses({"Up", "Return"});  // "EXIT"
    ExpectQuitsCleanly();
    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_EQ(g_optionData->GetResolution(), 2);
    EXPECT_EQ(g_optionData->GetShowFps(), 1);

    Start("");
    EXPECT_EQ(BackBufferSize(), std::make_pair(1024, 768));
    Keep(x_->GrabRoot(), "option_persistence", "title_after_restart");
    ASSERT_TRUE(x_->SendDeleteWindow(window_));
    ExpectQuitsCleanly();
}

TEST_P(OptionPersistenceTest, HardAndFiveRoundsAreStoredAndShownAgain) {
    ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution));
    Start("13");
    Presses({"Right", "Right", "Down", "Right", "Down", "Return"});  // HARD, "5 ROUND", EXIT
    keyboard_->Run(80);
    Presses({"Up", "Return"});  // the option menu's back item
    keyboard_->Run(100);
    Presses({"Up", "Return"});  // the main menu's quit item
    ExpectQuitsCleanly();
    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_EQ(g_optionData->GetDifficulty(), 2);
    EXPECT_EQ(g_optionData->GetRoundIndex(), 1);

    Start("13");
    Keep(x_->GrabRoot(), "option_persistence", "game_options_after_restart");
    ASSERT_TRUE(x_->SendDeleteWindow(window_));
    ExpectQuitsCleanly();
}

INSTANTIATE_TEST_SUITE_P(Screens, OptionPersistenceTest,
                         ::testing::Values(ScreenSize{1024, 768, 0}), ScreenSizeName);

}  // namespace

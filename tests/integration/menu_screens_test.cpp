// The menus and option screens of both looks in the real program, entered through
// VLMR_TEST_START_SCENE and walked with key presses from item to item and back, each screen
// kept as a screenshot at 640x480 and 1024x768.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>

#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

class MenuScreensTest : public GameOnScreen {
protected:
    void Start(int scene) {
        ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution));
        Launch({{"SDL_AUDIODRIVER", "dummy"}, {"VLMR_TEST_START_SCENE", std::to_string(scene)}});
        // Past the logo.
        WaitForScreen([](const Screenshot& s) { return LogoShown(s); }, kHangBound);
        Press("Return");
    }
    // The studio logo on black, after the loading screens.
    static bool LogoShown(const Screenshot& s) {
        return Lit(s) > 1000 &&
               Count(s, 0, 0, s.width, 40, [](uint32_t rgb) { return rgb != 0; }) == 0;
    }
    static int Lit(const Screenshot& s) {
        return Count(s, 0, 0, s.width, s.height, [](uint32_t rgb) { return Brightness(rgb) > 90; });
    }
    // Presses the keys, lets the next screen come up for the steps and keeps it. The text-only
    // screens and the title prompt light less of the screen than those with pictures.
    void Visit(std::initializer_list<const char*> keys, size_t steps, const std::string& stage,
               bool pictures = true) {
        for (const char* key : keys) Press(key);
        keyboard_->Run(steps);
        const Screenshot shot = x_->GrabRoot();
        Keep(shot, "menus", stage);
        const int least = pictures ? shot.width * shot.height / 50 : 1000;
        EXPECT_GT(Lit(shot), least) << stage << ReadWholeFile(messages_);
    }
    void ExpectQuitsCleanly() {
        const auto status = game_->Wait(kHangBound);
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(ReadWholeFile(messages_), "");
    }
};

TEST_P(MenuScreensTest, TheClassicMenusAndOptionScreens) {
    Start(2);
    Visit({}, 120, "2_classic_main_menu");
    Visit({"Down", "Return"}, 60, "37_classic_mode_menu");
    Visit({"Down", "Down", "Return"}, 60, "2_classic_main_menu_again");
    const std::initializer_list<const char*> toOptions = {"Down", "Down", "Down",
                                                          "Down", "Down", "Return"};
    Visit(toOptions, 60, "4_classic_option_menu");
    Visit({"Down", "Return"}, 60, "6_classic_controller");
    Visit({"Up", "Return"}, 60, "2_from_controller");
    Visit(toOptions, 40, "4_again");
    Visit({"Down", "Down", "Return"}, 60, "8_classic_video");
    Visit({"Up", "Return"}, 60, "2_from_video");
    Visit(toOptions, 40, "4_again");
    Visit({"Down", "Down", "Down", "Return"}, 60, "10_classic_sound");
    Visit({"Up", "Return"}, 60, "2_from_sound");
    Visit(toOptions, 40, "4_again");
    Visit({"Down", "Down", "Down", "Down", "Return"}, 60, "12_classic_game");
    Visit({"Up", "Return"}, 60, "2_from_game");
    Visit({"Down", "Down", "Down", "Down", "Down", "Down", "Return"}, 90, "14_title_prompt", false);
    Visit({"Return"}, 90, "2_from_prompt");
    Press("Up");  // the quit item
    Press("Return");
    ExpectQuitsCleanly();
}

TEST_P(MenuScreensTest, TheWheelMenusAndOptionScreens) {
    Start(38);
    Visit({}, 120, "38_mode_menu");
    Visit({"Up", "Return"}, 120, "3_main_menu");
    Press("Up");
    const Screenshot spin = x_->GrabRoot();
    Keep(spin, "menus", "3_main_menu_mid_spin");
    Visit({"Down"}, 30, "3_main_menu_back_on_the_first_item");
    Visit({"Up", "Up", "Return"}, 80, "5_option_menu");
    Visit({"Down", "Down", "Return"}, 60, "11_sound_options", false);
    Visit({"Up", "Return"}, 80, "5_from_sound");
    Visit({"Down", "Down", "Down", "Return"}, 60, "13_game_options", false);
    Visit({"Up", "Return"}, 80, "5_from_game");
    Visit({"Return"}, 60, "7_controller_options");
    Visit({"Up", "Return"}, 120, "1_title_from_controller");
    Press("Return");
    keyboard_->Run(30);  // the title's items light up
    Visit({"Down", "Down", "Return"}, 80, "9_video_options");
    Visit({"Up", "Return"}, 120, "1_title_from_video");
    Press("Return");
    keyboard_->Run(30);
    Press("Up");
    Press("Return");
    ExpectQuitsCleanly();
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuScreensTest, AllScreenSizes(), ScreenSizeName);

}  // namespace

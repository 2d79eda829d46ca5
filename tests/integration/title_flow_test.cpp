// The real program from the studio logo through the title menu to "EXIT", driven by key presses
// through the X server, seen in screenshots and heard through SDL's disk audio driver. The
// screenshots of every stage at 640x480 and 1024x768 are kept in the test output folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "support/effect_samples.h"
#include "support/saved_game.h"
#include "support/game_on_screen.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr int kCursorSound = 33;

// How often the effect starts in the stereo output, sample for sample on both channels.
int CountEffect(const std::vector<int16_t>& out, const std::vector<int16_t>& effect) {
    size_t lead = 0;
    while (lead < effect.size() && effect[lead] == 0) ++lead;
    if (lead == effect.size()) return 0;
    int found = 0;
    for (size_t frame = 0; frame + effect.size() - lead <= out.size() / 2; ++frame) {
        bool match = true;
        for (size_t i = lead; i < effect.size() && match; ++i) {
            const size_t at = 2 * (frame + i - lead);
            match = std::abs(out[at] - effect[i]) <= 1 && std::abs(out[at + 1] - effect[i]) <= 1;
        }
        if (match) {
            ++found;
            frame += effect.size() - lead;
        }
    }
    return found;
}

constexpr int kDecideSound = 20;

bool WaitForSteps(const std::string& log, size_t count, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(log);
        size_t lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        if (lines >= count) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}


bool Gold(uint32_t rgb) {
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    return r > 200 && g > 140 && b < 150;
}

// The title picture: the game's name in chrome, bright across the top quarter.
bool TitleShown(const Screenshot& s) {
    return Count(s, 0, 0, s.width, s.height / 4,
                 [](uint32_t rgb) { return Brightness(rgb) > 700; }) > s.width * 4;
}

class TitleScreensTest : public GameOnScreen {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution));
        audio_ = work_.Path() + "/audio.raw";
        Launch({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio_}});
    }
    void Keep(const Screenshot& shot, const std::string& stage) const {
        GameOnScreen::Keep(shot, "title_screens", stage);
    }

    // Where the logo's gold ring is on the screen.
    int LogoGold(const Screenshot& s) const {
        return Count(s, size_.width / 2 - 128, size_.height / 2 - 80, 256, 160, Gold);
    }
    // The bright pixels of one title item's text line.
    int ItemLight(const Screenshot& s, int item) const {
        static const int kRowY[] = {170, 200, 230, 260};
        const int x = (size_.width - 640) / 2 + 180;
        const int y = kRowY[item] + int((size_.height - 480) * 0.3);
        return Count(s, x, y, 280, 22, [](uint32_t rgb) { return Brightness(rgb) > 600; });
    }
    int BrightestItem(const Screenshot& s) const {
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (ItemLight(s, i) > ItemLight(s, best)) best = i;
        return best;
    }

    std::string audio_;
};

TEST_P(TitleScreensTest, LogoLeadsToTheTitleMenuWhereArrowsMoveTheHighlightAndExitQuits) {
    // After the loading screen, the logo fades in over about four seconds on black.
    const auto logoShown = [&](const Screenshot& s) {
        return LogoGold(s) > 400 &&
               Count(s, 0, 0, size_.width, 40, [](uint32_t rgb) { return rgb != 0; }) == 0;
    };
    const Screenshot logo = WaitForScreen(logoShown, 30s);
    Keep(logo, "logo");
    ASSERT_TRUE(logoShown(logo)) << "the studio logo at full strength, black around it";

    // Then the title picture: the game's name in chrome above a dusk sky, the prompt below.
    const Screenshot title = WaitForScreen(TitleShown, 20s);
    Keep(title, "title");
    ASSERT_TRUE(TitleShown(title)) << ReadWholeFile(messages_);
    const uint32_t sky = title.At(size_.width / 2, 2);
    EXPECT_LT(Brightness(sky), 200) << "a dark sky at the top";

    Press("Return");
    const Screenshot menu =
        WaitForScreen([&](const Screenshot& s) { return ItemLight(s, 0) > 60; }, 10s);
    Keep(menu, "menu");
    ASSERT_EQ(BrightestItem(menu), 0) << "\"Time Attack\" highlighted first";

    Press("Down");
    const Screenshot moved =
        WaitForScreen([&](const Screenshot& s) { return BrightestItem(s) == 1; }, 5s);
    Keep(moved, "menu_moved");
    EXPECT_EQ(BrightestItem(moved), 1);
    Press("Up");
    EXPECT_EQ(BrightestItem(
                  WaitForScreen([&](const Screenshot& s) { return BrightestItem(s) == 0; }, 5s)),
              0);
    Press("Up");
    const Screenshot onExit =
        WaitForScreen([&](const Screenshot& s) { return BrightestItem(s) == 3; }, 5s);
    Keep(onExit, "menu_exit");
    EXPECT_EQ(BrightestItem(onExit), 3) << "up from the first item wraps to \"EXIT\"";

    Press("Return");
    const auto status = game_->Wait(20s);
    ASSERT_TRUE(status) << "still running after Return on \"EXIT\"";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(ReadWholeFile(messages_), "");

    const std::string raw = ReadWholeFile(audio_);
    std::vector<int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    EXPECT_EQ(CountEffect(out, EffectSamples(kCursorSound)), 3) << "one cursor sound per move";
}

INSTANTIATE_TEST_SUITE_P(Screens, TitleScreensTest, AllScreenSizes(), ScreenSizeName);

}  // namespace

TEST(TitleFlow, ReturnSkipsTheLogoOpensTheMenuAndOnExitEndsTheProgram) {
    XvfbServer server(640, 480, true);
    ASSERT_TRUE(server.Started());
    TempDir work;
    ASSERT_TRUE(WriteSilentSave(work.Path()));
    const std::string audio = work.Path() + "/audio.raw";
    const std::string messages = work.Path() + "/messages.txt";
    const std::string steps = work.Path() + "/steps.log";
    GameProcess game(work.Path(), {{"DISPLAY", server.Display()},
                                   {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                   {"SDL_AUDIODRIVER", "disk"},
                                   {"SDL_DISKAUDIOFILE", audio},
                                   {"VLMR_TEST_INPUT_LOG", steps},
                                   {"VLMR_TEST_MESSAGE_LOG", messages}});
    XConnection x(server.Display());
    ASSERT_TRUE(x.Open());
    const auto window = x.WaitForWindow(kGameWindowTitle, 30s);
    ASSERT_TRUE(window) << ReadWholeFile(messages);
    ASSERT_TRUE(Focus(server.Display(), *window));

    // The input log has a line per fixed step from the logo's first step on; each press comes
    // well after the steps its screen needs: the logo fades out from where the press found it
    // and waits 31 steps, the title fades in for 32, the menu flashes in for 15.
    const auto at = [&](size_t step, const std::string& key) {
        ASSERT_TRUE(WaitForSteps(steps, step, 30s)) << ReadWholeFile(messages);
        Press(server.Display(), key);
    };
    at(60, "Return");
    at(220, "Return");
    EXPECT_TRUE(game.Running()) << "the logo's press does not quit";
    at(280, "Down");
    at(320, "Up");
    at(360, "Up");  // wraps to "EXIT"
    EXPECT_TRUE(game.Running()) << "moving the cursor does not quit";
    at(400, "Return");

    const auto status = game.Wait(20s);
    ASSERT_TRUE(status) << "still running after Return on \"EXIT\"";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(ReadWholeFile(messages), "");

    const std::string raw = ReadWholeFile(audio);
    std::vector<int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    EXPECT_EQ(CountEffect(out, EffectSamples(kCursorSound)), 3) << "one cursor sound per move";
    EXPECT_GE(CountEffect(out, EffectSamples(kDecideSound)), 1) << "the prompt's decide sound";
}

TEST(TitleFlow, StartedFromAnotherFolderReachesTheTitleAndWritesOnlyBesideItself) {
    XvfbServer server(640, 480, true);
    ASSERT_TRUE(server.Started());
    TempDir home, caller;
    const std::string messages = home.Path() + "/messages.txt";
    const std::string steps = home.Path() + "/steps.log";
    GameProcess game(home.Path(),
                     {{"DISPLAY", server.Display()},
                      {"VLMR_TEST_INPUT_LOG", steps},
                      {"VLMR_TEST_MESSAGE_LOG", messages}},
                     {}, caller.Path());
    XConnection x(server.Display());
    ASSERT_TRUE(x.Open());
    const auto window = x.WaitForWindow(kGameWindowTitle, 30s);
    ASSERT_TRUE(window) << ReadWholeFile(messages);
    ASSERT_TRUE(Focus(server.Display(), *window));
    ASSERT_TRUE(WaitForSteps(steps, 30, 30s)) << ReadWholeFile(messages);
    Press(server.Display(), "Return");  // past the logo
    EXPECT_TRUE(TitleShown(WaitForScreen(x, TitleShown, 30s))) << ReadWholeFile(messages);

    ASSERT_TRUE(x.SendDeleteWindow(*window));
    EXPECT_EQ(game.Wait(20s), 0);
    EXPECT_EQ(ReadWholeFile(messages), "");
    EXPECT_TRUE(std::filesystem::is_empty(caller.Path())) << "nothing in the caller's folder";
    EXPECT_EQ(std::filesystem::file_size(home.Path() + "/save.dat"), 21896u);
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/effectOptionEx.ini"));
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/render_err.txt"));
}

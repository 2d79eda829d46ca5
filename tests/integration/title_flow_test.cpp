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
#include <map>
#include <thread>

#include "app/frame_timer.h"
#include "support/sound/effect_samples.h"
#include "support/saved_game.h"
#include "support/screen_checks.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// Starts the program on an X server and in a temporary folder of its own for each test, sends it
// keys and checks what comes back. The fixture's test is paced by the picture: it waits for a
// screenshot to pass a check, then presses the next key. The second test is paced by the step log
// alone. Both read the raw audio after the program has exited and count an effect's starts in it,
// so presses must lie far enough apart for the sounds not to mix. The third test checks which
// folder the files end up in.
constexpr char kWindowTitle[] = "Velmorant Ver 2.10QX-A";
constexpr int kCursorSound = 33;

// How often the effect starts in the stereo output, sample for sample on both channels.
int CountEffect(const std::vector<int16_t>& out, const std::vector<int16_t>& effect) {
    // Leading zeros would match any silence, so the search starts at the first sample that is not
    // zero. With lead 3 and frame 5, effect[3] is compared with out[10] and out[11], the left and
    // right samples of frame 5.
    size_t lead = 0;
    while (lead < effect.size() && effect[lead] == 0) ++lead;
    // An empty effect or one of zeros alone has nothing to find.
    if (lead == effect.size()) return 0;
    int found = 0;
    // The bound keeps the effect's whole audible part inside the output, so out[at + 1] stays in
    // range; a sound cut off by the end of the output is not counted.
    for (size_t frame = 0; frame + effect.size() - lead <= out.size() / 2; ++frame) {
        bool match = true;
        for (size_t i = lead; i < effect.size() && match; ++i) {
            const size_t at = 2 * (frame + i - lead);
            // A difference of 1 is allowed on each channel. Another sound mixed over the effect
            // breaks the match, which is why the tests keep sounds apart.
            match = std::abs(out[at] - effect[i]) <= 1 && std::abs(out[at + 1] - effect[i]) <= 1;
        }
        if (match) {
            ++found;
            // Goes on behind the match, so that no part of a counted sound can count again.
            frame += effect.size() - lead;
        }
    }
    return found;
}

constexpr int kDecideSound = 20;

// The limit on blue keeps white and pale grey out: 0xFFC840 passes with 255, 200 and 64, while
// 0xFFFFFF fails on its blue of 255.
bool Gold(uint32_t rgb) {
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    return r > 200 && g > 140 && b < 150;
}
// The title picture: the game's name in chrome, bright across the top quarter.
bool TitleShown(const Screenshot& s) {
    // The limit grows with the width, as four full rows of bright pixels: at 640x480 more than
    // 2560 of the 76800 pixels in the top 120 rows.
    return Count(s, 0, 0, s.width, s.height / 4,
                 [](uint32_t rgb) { return Brightness(rgb) > 700; }) > s.width * 4;
}

// The resolution is the value written to the save; it has to go with the width and height, which
// size the X server and place the areas the checks look at.
struct ScreenSize {
    int width, height, resolution;
};

// Runs the program on a screen of the parameter's size. The members are destroyed in reverse
// order, so the keyboard, the connection and the process go before the folder and the X server
// they use.
class TitleScreensTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        size_ = GetParam();
        ASSERT_TRUE(server_.Started());
        // The save must be there before the process starts, since it carries the resolution to
        // start in.
        ASSERT_TRUE(WriteSilentSave(work_.Path(), size_.resolution));
        audio_ = work_.Path() + "/audio.raw";
        messages_ = work_.Path() + "/messages.txt";
        const std::string steps = work_.Path() + "/steps.log";
        game_ = std::make_unique<GameProcess>(
            work_.Path(), std::map<std::string, std::string>{{"DISPLAY", server_.Display()},
                                                             {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                                             {"SDL_AUDIODRIVER", "disk"},
                                                             {"SDL_DISKAUDIOFILE", audio_},
                                                             {"VLMR_TEST_SILENT_STREAMS", "1"},
                                                             {"VLMR_TEST_INPUT_LOG", steps},
                                                             {"VLMR_TEST_MESSAGE_LOG", messages_}});
        x_ = std::make_unique<XConnection>(server_.Display());
        ASSERT_TRUE(x_->Open());
        const auto window = x_->WaitForWindow(kWindowTitle, kHangBound);
        ASSERT_TRUE(window) << ReadWholeFile(messages_);
        window_ = *window;
        // Key presses go to the window with the focus, so it is set before the first of them.
        ASSERT_TRUE(Focus(server_.Display(), window_));
        keyboard_ = std::make_unique<Keyboard>(server_.Display(), steps);
    }

    Screenshot WaitForScreen(const std::function<bool(const Screenshot&)>& test,
                             std::chrono::seconds timeout) {
        // Callers test the returned picture again, so that a wait that ran out shows up as a
        // failed check.
        return testing_support::WaitForScreen(*x_, test, timeout);
    }
    void Keep(const Screenshot& shot, const std::string& stage) const {
        const std::string folder = TestOutputDir() + "/title_screens";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(WritePng(shot, folder + "/" + stage + "_" + std::to_string(size_.width) + "x" +
                                       std::to_string(size_.height) + ".png"));
    }
    void Press(const std::string& key) { keyboard_->Press(key); }
    // Lets the program run until the effect, started now, has played out, so that the next
    // sound is heard on its own. The output is mixed as the steps run, in real time.
    void HearOut(int sound) {
        // Turns the effect's length at 44100 samples a second into steps at 60 a second: 22050
        // samples make 30 steps. The division rounds down, and the steps added on top cover that
        // and the several steps one frame may run.
        keyboard_->Run(EffectSamples(sound).size() * 60 / 44100 + kMaxStepsPerFrame);
    }

    // Where the logo's gold ring is on the screen.
    int LogoGold(const Screenshot& s) const {
        // A box of 256 by 160 around the centre; at 640x480 it starts at 192, 160.
        return Count(s, size_.width / 2 - 128, size_.height / 2 - 80, 256, 160, Gold);
    }
    // The bright pixels of one title item's text line.
    int ItemLight(const Screenshot& s, int item) const {
        // Rows for a 640x480 screen. On larger ones the menu stays centred across and moves down
        // by 0.3 of the extra height: at 1024x768 item 0 is looked for at x = 192 + 180 = 372 and
        // y = 170 + 86 = 256. The item must be 0 to 3.
        static const int kRowY[] = {170, 200, 230, 260};
        const int x = (size_.width - 640) / 2 + 180;
        const int y = kRowY[item] + int((size_.height - 480) * 0.3);
        return Count(s, x, y, 280, 22, [](uint32_t rgb) { return Brightness(rgb) > 600; });
    }
    // A tie goes to the lower item, so a screen without any menu gives 0 as well. The test
    // therefore waits for light on item 0 before it relies on this.
    int BrightestItem(const Screenshot& s) const {
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (ItemLight(s, i) > ItemLight(s, best)) best = i;
        return best;
    }

    ScreenSize size_{};
    XvfbServer server_{GetParam().width, GetParam().height, true};
    TempDir work_;
    std::string audio_, messages_;
    std::unique_ptr<GameProcess> game_;
    std::unique_ptr<XConnection> x_;
    std::unique_ptr<Keyboard> keyboard_;
    Window window_ = 0;
};

TEST_P(TitleScreensTest, LogoLeadsToTheTitleMenuWhereArrowsMoveTheHighlightAndExitQuits) {
    // After the loading screen, the logo fades in over about four seconds on black.
    const auto logoShown = [&](const Screenshot& s) {
        // The black rows at the top tell the logo from a picture that fills the screen and has
        // gold in its middle.
        return LogoGold(s) > 400 &&
               Count(s, 0, 0, size_.width, 40, [](uint32_t rgb) { return rgb != 0; }) == 0;
    };
    const Screenshot logo = WaitForScreen(logoShown, kHangBound);
    Keep(logo, "logo");
    ASSERT_TRUE(logoShown(logo)) << "the studio logo at full strength, black around it";

    // Then the title picture: the game's name in chrome above a dusk sky, the prompt below.
    const Screenshot title = WaitForScreen(TitleShown, kHangBound);
    Keep(title, "title");
    ASSERT_TRUE(TitleShown(title)) << ReadWholeFile(messages_);
    const uint32_t sky = title.At(size_.width / 2, 2);
    EXPECT_LT(Brightness(sky), 200) << "a dark sky at the top";

    Press("Return");
    const Screenshot menu =
        WaitForScreen([&](const Screenshot& s) { return ItemLight(s, 0) > 60; }, kHangBound);
    Keep(menu, "menu");
    ASSERT_EQ(BrightestItem(menu), 0) << "\"Time Attack\" highlighted first";
    // The decide sound has to end before the first cursor sound, or the mix of the two would match
    // neither effect.
    HearOut(kDecideSound);

    Press("Down");
    const Screenshot moved =
        WaitForScreen([&](const Screenshot& s) { return BrightestItem(s) == 1; }, kHangBound);
    Keep(moved, "menu_moved");
    EXPECT_EQ(BrightestItem(moved), 1);
    HearOut(kCursorSound);
    Press("Up");
    EXPECT_EQ(BrightestItem(
                  WaitForScreen([&](const Screenshot& s) { return BrightestItem(s) == 0; }, kHangBound)),
              0);
    HearOut(kCursorSound);
    Press("Up");
    const Screenshot onExit =
        WaitForScreen([&](const Screenshot& s) { return BrightestItem(s) == 3; }, kHangBound);
    Keep(onExit, "menu_exit");
    EXPECT_EQ(BrightestItem(onExit), 3) << "up from the first item wraps to \"EXIT\"";
    // Return ends the program, so the third cursor sound must be in the output before it is
    // pressed.
    HearOut(kCursorSound);

    Press("Return");
    const auto status = game_->Wait(kHangBound);
    ASSERT_TRUE(status) << "still running after Return on \"EXIT\"";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(ReadWholeFile(messages_), "");

    const std::string raw = ReadWholeFile(audio_);
    std::vector<int16_t> out(raw.size() / 2);
    // The disk driver writes bare samples without a header, so the bytes are taken over as they
    // are, left and right in turn.
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    // Down, Up and Up again make three moves.
    EXPECT_EQ(CountEffect(out, EffectSamples(kCursorSound)), 3) << "one cursor sound per move";
}

INSTANTIATE_TEST_SUITE_P(Screens, TitleScreensTest,
                         ::testing::Values(ScreenSize{640, 480, 0}, ScreenSize{1024, 768, 2}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, hence "640x480".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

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
                                   {"VLMR_TEST_SILENT_STREAMS", "1"},
                                   {"VLMR_TEST_INPUT_LOG", steps},
                                   {"VLMR_TEST_MESSAGE_LOG", messages}});
    XConnection x(server.Display());
    ASSERT_TRUE(x.Open());
    const auto window = x.WaitForWindow(kWindowTitle, kHangBound);
    ASSERT_TRUE(window) << ReadWholeFile(messages);
    ASSERT_TRUE(Focus(server.Display(), *window));

    // The input log has a line per fixed step from the logo's first step on; each press comes
    // well after the steps its screen needs: the logo fades out from where the press found it
    // and waits 31 steps, the title fades in for 32, the menu flashes in for 15.
    Keyboard keyboard(server.Display(), steps);
    // A failed wait returns from the lambda before the key is pressed, but not from the test,
    // which goes on to its next line.
    const auto at = [&](size_t step, const std::string& key) {
        ASSERT_TRUE(WaitForSteps(steps, step, kHangBound)) << ReadWholeFile(messages);
        keyboard.Press(key);
    };
    at(60, "Return");
    at(220, "Return");
    EXPECT_TRUE(game.Running()) << "the logo's press does not quit";
    // The cursor presses are 40 steps apart, about two thirds of a second, which leaves each sound
    // room to be heard alone.
    at(280, "Down");
    at(320, "Up");
    at(360, "Up");  // wraps to "EXIT"
    EXPECT_TRUE(game.Running()) << "moving the cursor does not quit";
    at(400, "Return");

    const auto status = game.Wait(kHangBound);
    ASSERT_TRUE(status) << "still running after Return on \"EXIT\"";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(ReadWholeFile(messages), "");

    const std::string raw = ReadWholeFile(audio);
    std::vector<int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    EXPECT_EQ(CountEffect(out, EffectSamples(kCursorSound)), 3) << "one cursor sound per move";
    // Return is pressed three times, but just the prompt's sound is asked for, so this is a lower
    // bound.
    EXPECT_GE(CountEffect(out, EffectSamples(kDecideSound)), 1) << "the prompt's decide sound";
}

// The program lies in one folder and is started with another as its current one. No save is
// prepared, so the files found at the end are the program's own.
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
    const auto window = x.WaitForWindow(kWindowTitle, kHangBound);
    ASSERT_TRUE(window) << ReadWholeFile(messages);
    ASSERT_TRUE(Focus(server.Display(), *window));
    ASSERT_TRUE(WaitForSteps(steps, 30, kHangBound)) << ReadWholeFile(messages);
    Keyboard(server.Display(), steps).Press("Return");  // past the logo
    EXPECT_TRUE(TitleShown(WaitForScreen(x, TitleShown, kHangBound))) << ReadWholeFile(messages);

    ASSERT_TRUE(x.SendDeleteWindow(*window));
    // Waiting for the exit comes before the folders are checked, so files written while closing
    // count too.
    EXPECT_EQ(game.Wait(kHangBound), 0);
    EXPECT_EQ(ReadWholeFile(messages), "");
    EXPECT_TRUE(std::filesystem::is_empty(caller.Path())) << "nothing in the caller's folder";
    // Without an error code argument file_size throws when the file is missing, which fails the
    // test as well.
    EXPECT_EQ(std::filesystem::file_size(home.Path() + "/save.dat"), 21896u);
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/effectOptionEx.ini"));
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/render_err.txt"));
}

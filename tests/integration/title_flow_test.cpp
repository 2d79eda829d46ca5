// The real program from the studio logo through the title menu to "EXIT", driven by key presses
// through the X server and heard through SDL's disk audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game_state.h"
#include "input_devices.h"
#include "option_data.h"
#include "race/course_records.h"
#include "save_file.h"
#include "support/effect_samples.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr char kWindowTitle[] = "Velmorant Ver 2.10QX-A";
constexpr int kCursorSound = 33;

// A save with the music silent, so that the effects can be heard alone.
void WriteSilentSave(const std::string& folder) {
    g_optionData = &g_optionRecord;
    std::memcpy(g_gameState.allTimeRecords, kDefaultCourseRecords, sizeof kDefaultCourseRecords);
    ResetWeeklyRecords();
    SetDefaultButtonMap();
    g_optionData->SetDefaults();
    g_optionData->SetBgmVolume(0);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const bool saved = SaveGame();
    std::filesystem::current_path(previous);
    ASSERT_TRUE(saved);
}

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

// A key held for a few steps, then let go.
void Press(const std::string& display, const std::string& key) {
    for (const char* action : {"keydown", "keyup"}) {
        const std::string command = "DISPLAY=" + display + " xdotool " + action + " " + key;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::this_thread::sleep_for(150ms);
    }
}

}  // namespace

TEST(TitleFlow, ReturnSkipsTheLogoOpensTheMenuAndOnExitEndsTheProgram) {
    XvfbServer server(640, 480, true);
    ASSERT_TRUE(server.Started());
    TempDir work;
    WriteSilentSave(work.Path());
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
    const auto window = x.WaitForWindow(kWindowTitle, 30s);
    ASSERT_TRUE(window) << ReadWholeFile(messages);
    const std::string focus =
        "DISPLAY=" + server.Display() + " xdotool windowfocus " + std::to_string(*window);
    ASSERT_EQ(std::system(focus.c_str()), 0);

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

// The virtual pad a test plays through a file: its lines, and what the game reads from it.
#include "platform/input/test_pad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "input/input_devices.h"
#include "support/working_folder.h"

namespace {

using platform::ParseTestPadLine;
using platform::TestPadEvent;

TEST(TestPadLine, TheTwoFormsAndEverythingElseRefused) {
    const struct {
        const char* line;
        bool parsed;
        TestPadEvent::Kind kind;
        int index, value;
    } cases[] = {
        {"button 4 1", true, TestPadEvent::kButton, 4, 1},
        {"button 0 0", true, TestPadEvent::kButton, 0, 0},
        {"button 9 1\r", true, TestPadEvent::kButton, 9, 1},
        {"axis 0 -32768", true, TestPadEvent::kAxis, 0, -32768},
        {"axis 1 32767", true, TestPadEvent::kAxis, 1, 32767},
        {"button 10 1", false},
        {"button -1 1", false},
        {"button 4 2", false},
        {"button 4", false},
        {"button 4 1 1", false},
        {"button x 1", false},
        {"axis 2 0", false},
        {"axis 0 32768", false},
        {"axis 0 99999999999999999999", false},
        {"hat 0 1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        TestPadEvent event{TestPadEvent::kAxis, -7, -7};
        EXPECT_EQ(ParseTestPadLine(c.line, &event), c.parsed) << c.line;
        if (!c.parsed) {
            EXPECT_EQ(event.index, -7) << c.line << ": left as it was";
            continue;
        }
        EXPECT_EQ(event.kind, c.kind) << c.line;
        EXPECT_EQ(event.index, c.index) << c.line;
        EXPECT_EQ(event.value, c.value) << c.line;
    }
}

class TestPadGame : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VLMR_TEST_MESSAGE_LOG", "/dev/null", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override {
        ReleaseInput();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        unsetenv("VLMR_TEST_PAD");
    }
    static void Append(const std::string& text) { std::ofstream("pad.txt", std::ios::app) << text; }
    // The first read after set-up acquires; the next one reads.
    static void ReadTwice() {
        EXPECT_EQ(ReadInputDevices(), 0);
        EXPECT_EQ(ReadInputDevices(), 0);
    }

    WorkingFolder folder_;
};

TEST_F(TestPadGame, LinesAppendedToTheFileMoveTheGamesOnlyController) {
    const int before = SDL_NumJoysticks();
    WorkingFolder::Write("pad.txt", "");
    setenv("VLMR_TEST_PAD", "pad.txt", 1);
    ASSERT_EQ(InitInput(nullptr, nullptr), 0);
    ASSERT_NE(g_joystickDevice, nullptr);
    platform::DeviceCaps caps{};
    ASSERT_EQ(g_joystickDevice->GetCapabilities(&caps), 0);
    EXPECT_EQ(caps.buttons, 10u);
    EXPECT_EQ(caps.axes, 2u);

    Append("button 4 1\naxis 0 32767\nnonsense\nbutton 12 1\naxis 1 -32768\nbutton 7 ");
    ReadTwice();
    EXPECT_EQ(g_joyState.buttons[4], 0x80);
    EXPECT_EQ(g_joyState.buttons[7], 0) << "half a line waits for its end";
    EXPECT_EQ(g_joyState.x, 1000);
    EXPECT_EQ(g_joyState.y, -1000);

    Append("1\nbutton 4 0\n");
    ReadTwice();
    EXPECT_EQ(g_joyState.buttons[4], 0);
    EXPECT_EQ(g_joyState.buttons[7], 0x80);

    ReleaseInput();
    EXPECT_EQ(SDL_NumJoysticks(), before) << "the pad goes with the input";
}

TEST_F(TestPadGame, WithoutTheSwitchNoPadIsAttached) {
    const int before = SDL_NumJoysticks();
    ASSERT_EQ(InitInput(nullptr, nullptr), 0);
    EXPECT_EQ(SDL_NumJoysticks(), before);
    EXPECT_EQ(platform::TestPadDeviceIndex(), -1);
}

}  // namespace

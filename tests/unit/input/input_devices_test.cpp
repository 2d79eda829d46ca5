// The controller path from SDL's joystick layer to g_joyState, with SDL's virtual joysticks
// standing in for a pad or a wheel.
#include "input/input_devices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// With five axes, 4 is the last axis the pedal setting can name and 9 is out of range.
constexpr int kAxes = 5;
constexpr int kButtons = 12;
constexpr int kHats = 1;

class InputDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VLMR_TEST_MESSAGE_LOG", "/dev/null", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // A real controller could be picked up in place of the virtual one. TearDown runs even
        // after a skip, which is why it checks pad_ for null.
        if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real controller is attached";
    }
    void TearDown() override {
        // The code under test lets go of its devices first, then the test closes its own handle,
        // and only then is the controller detached. The loop runs from the highest index down
        // because a removal shifts the indices after it.
        ReleaseInput();
        if (pad_) SDL_JoystickClose(pad_);
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        unsetenv("VELMORANT_PEDAL_AXIS");
    }

    // Plugs in the virtual controller; the test keeps a handle of its own to move it.
    void PlugIn() {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_WHEEL, kAxes, kButtons, kHats);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad_ = SDL_JoystickOpen(index);
        ASSERT_NE(pad_, nullptr) << SDL_GetError();
    }
    void Pull() {
        SDL_JoystickClose(pad_);
        // Null keeps TearDown from closing the same handle again.
        pad_ = nullptr;
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
    // The first read after set-up or a re-plug acquires; the next one reads.
    static void ReadTwice() {
        EXPECT_EQ(ReadInputDevices(), 0);
        EXPECT_EQ(ReadInputDevices(), 0);
    }

    SDL_Joystick* pad_ = nullptr;
};

TEST_F(InputDevicesTest, ControllerAxesButtonsAndHatReachTheJoystickState) {
    PlugIn();
    ASSERT_EQ(InitInput(nullptr, nullptr), 0);
    ASSERT_NE(g_joystickDevice, nullptr);
    // SDL's range of -32768 to 32767 becomes -1000 to 1000, so 16384, half way up, gives 500.
    SDL_JoystickSetVirtualAxis(pad_, 0, 32767);
    SDL_JoystickSetVirtualAxis(pad_, 1, -32768);
    SDL_JoystickSetVirtualAxis(pad_, 2, 0);
    SDL_JoystickSetVirtualAxis(pad_, 3, 16384);
    SDL_JoystickSetVirtualButton(pad_, 3, 1);
    SDL_JoystickSetVirtualButton(pad_, 11, 1);
    SDL_JoystickSetVirtualHat(pad_, 0, SDL_HAT_RIGHTDOWN);
    ReadTwice();
    EXPECT_EQ(g_joyState.x, 1000);
    EXPECT_EQ(g_joyState.y, -1000);
    EXPECT_EQ(g_joyState.sliders[0], 0);
    EXPECT_EQ(g_joyState.z, 500);
    EXPECT_EQ(g_joyState.buttons[3], 0x80);
    EXPECT_EQ(g_joyState.buttons[11], 0x80);
    EXPECT_EQ(g_joyState.buttons[0], 0);
    // The hat is an angle in hundredths of a degree, clockwise from up: right is 9000 and down is
    // 18000, so between them is 13500. The controller has one hat, which leaves the second entry
    // centred.
    EXPECT_EQ(g_joyState.pov[0], 13500u);
    EXPECT_EQ(g_joyState.pov[1], platform::kPovCentred);
}

TEST_F(InputDevicesTest, PedalAxisCanBeMovedByTheEnvironment) {
    const struct {
        const char* setting;
        int pedalAxis;
    } cases[] = {{nullptr, 2}, {"1", 1}, {"4", 4}, {"9", 2}, {"-1", 2}, {"x", 2}, {"3x", 2}};
    // Numbers outside the axes (9, -1) and text that is not wholly a number (x, 3x) fall back to
    // axis 2, as does an unset variable.
    for (const auto& c : cases) {
        if (c.setting) setenv("VELMORANT_PEDAL_AXIS", c.setting, 1);
        PlugIn();
        ASSERT_EQ(InitInput(nullptr, nullptr), 0);
        // The pedal axis alone sits at its low end, so a slider of -1000 can have come from no
        // other axis.
        for (int axis = 0; axis < kAxes; ++axis)
            SDL_JoystickSetVirtualAxis(pad_, axis, axis == c.pedalAxis ? -32768 : 32767);
        ReadTwice();
        EXPECT_EQ(g_joyState.sliders[0], -1000) << (c.setting ? c.setting : "unset");
        EXPECT_EQ(g_joyState.x, c.pedalAxis == 0 ? -1000 : 1000);
        // Releasing and unplugging makes the next case's InitInput start afresh with its own
        // setting.
        ReleaseInput();
        Pull();
        unsetenv("VELMORANT_PEDAL_AXIS");
    }
}

TEST_F(InputDevicesTest, PulledControllerLetsGoAndComesBackWhenPluggedIn) {
    PlugIn();
    ASSERT_EQ(InitInput(nullptr, nullptr), 0);
    SDL_JoystickSetVirtualAxis(pad_, 0, 32767);
    SDL_JoystickSetVirtualButton(pad_, 2, 1);
    ReadTwice();
    ASSERT_EQ(g_joyState.buttons[2], 0x80);

    Pull();
    // A missing controller is no failure: these reads return 0, while a lost keyboard gives a
    // negative result.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(ReadInputDevices(), 0);
    EXPECT_EQ(g_joyState.buttons[2], 0);
    EXPECT_EQ(g_joyState.x, 0);

    PlugIn();
    // A different button from the one held before the pull shows that the state is newly read.
    SDL_JoystickSetVirtualButton(pad_, 5, 1);
    ReadTwice();
    EXPECT_EQ(g_joyState.buttons[5], 0x80);
}

TEST_F(InputDevicesTest, WithoutAControllerEverythingReadsReleasedAndReleaseIsRepeatable) {
    ASSERT_EQ(InitInput(nullptr, nullptr), 0);
    EXPECT_EQ(g_joystickDevice, nullptr);
    EXPECT_EQ(ReadInputDevices(), 0);
    EXPECT_EQ(g_joyState.x, 0);
    EXPECT_EQ(g_joyState.buttons[0], 0);
    ReleaseInput();
    ReleaseInput();
    EXPECT_EQ(g_directInput, nullptr);
    EXPECT_EQ(g_keyboardDevice, nullptr);
    EXPECT_LT(ReadInputDevices(), 0);  // nothing reads a released device
}

TEST_F(InputDevicesTest, LostKeyboardIsReportedOnceAndLeavesEverythingReleased) {
    const std::string messages = testing::TempDir() + "input_devices_messages.log";
    // Lines left by an earlier run would upset the count at the end.
    std::remove(messages.c_str());
    setenv("VLMR_TEST_MESSAGE_LOG", messages.c_str(), 1);
    PlugIn();
    ASSERT_EQ(InitInput(nullptr, nullptr), 0);
    SDL_JoystickSetVirtualButton(pad_, 0, 1);
    ReadTwice();
    ASSERT_EQ(g_joyState.buttons[0], 0x80);
    // Set by hand so that the zero expected below proves the failed read cleared the keys.
    g_keyState[kKeyZ] = 0x80;

    g_keyboardDevice->Unacquire();
    EXPECT_LT(ReadInputDevices(), 0);
    EXPECT_EQ(g_keyboardDevice, nullptr);
    EXPECT_EQ(g_joystickDevice, nullptr);
    EXPECT_EQ(g_keyState[kKeyZ], 0);
    EXPECT_EQ(g_joyState.buttons[0], 0);
    // This second failure must add no message, so the log still holds one line.
    EXPECT_LT(ReadInputDevices(), 0);

    std::ifstream in(messages);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "VLMR\terror\t入力デバイス(keyvboard)が失われました");
    std::remove(messages.c_str());
}

}  // namespace

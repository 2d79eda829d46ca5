// The game's input read from its own devices, for tests of what happens between two reads: the
// virtual pad fed through a file, and keys pressed and let go through SDL's events as its video
// driver would.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "app/frame_timer.h"
#include "input/input_devices.h"
#include "support/working_folder.h"

class DeviceInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VLMR_TEST_MESSAGE_LOG", "/dev/null", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override {
        g_stepCount = savedSteps_;
        ReleaseInput();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        unsetenv("VLMR_TEST_PAD");
        int keys = 0;
        Uint8* state = const_cast<Uint8*>(SDL_GetKeyboardState(&keys));
        std::memset(state, 0, size_t(keys));
    }
    // The input made with the test pad as its controller, acquired and read once.
    static void StartWithPad() {
        WorkingFolder::Write("pad.txt", "");
        setenv("VLMR_TEST_PAD", "pad.txt", 1);
        ASSERT_EQ(InitInput(nullptr, nullptr), 0);
        ReadTwice();
    }
    static void Append(const std::string& text) { std::ofstream("pad.txt", std::ios::app) << text; }
    // The first read after set-up acquires; the next one reads.
    static void ReadTwice() {
        EXPECT_EQ(ReadInputDevices(), 0);
        EXPECT_EQ(ReadInputDevices(), 0);
    }
    // SDL keeps its key state from its video drivers' events only; a pushed event reaches the
    // game's latch, and the state is set beside it as the driver would.
    static void KeyEdge(SDL_Scancode code, bool down) {
        const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[code] = down;
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = code;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    WorkingFolder folder_;
    // A test sets the steps a frame runs; the next finds them as they were.
    int32_t savedSteps_ = g_stepCount;
};

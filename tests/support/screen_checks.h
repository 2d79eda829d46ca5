// Driving the real program through the X server and reading its screen: key presses that wait
// for the program to log them, focus, and pixel counts over screenshots.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_timer.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

namespace testing_support {

// Gives the window the keyboard, as a player's click would. A window that is not mapped yet
// refuses the focus, so this tries again for a while.
inline bool Focus(const std::string& display, Window window) {
    using namespace std::chrono_literals;
    const std::string command =
        "DISPLAY=" + display + " xdotool windowfocus " + std::to_string(window) + " 2>/dev/null";
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::system(command.c_str()) != 0) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// Whether the program has logged this many steps within the time.
inline bool WaitForSteps(const std::string& log, size_t count, std::chrono::seconds timeout) {
    return WaitForLines(log, 0, [&](const auto& steps) { return steps.size() >= count; }, timeout)
        .has_value();
}

// The input record's event of each key the tests press.
inline const std::map<std::string, std::string> kKeyEvents = {
    {"Return", "pause=1"}, {"Down", "shiftUp=1"}, {"Up", "shiftDown=1"},
    {"Right", "steering=1.0000"}, {"Left", "steering=-1.0000"}, {"s", "boost=1"},
    {"Escape", "pause=1"}, {"x", "transform=1"}, {"a", "brake=1.0000"}};

// Key presses on the running program, which logs its input record (VLMR_TEST_INPUT_LOG). A key
// is held until a logged step shows its event; the next press waits until the program has run
// more steps than one frame can since the key was let go, so a frame has read it released.
class Keyboard {
public:
    Keyboard(std::string display, std::string log)
        : display_(std::move(display)), log_(std::move(log)) {}

    void Press(const std::string& key) {
        ASSERT_TRUE(WaitForSteps(log_, releasedAt_ + kMaxStepsPerFrame + 1, kHangBound));
        const size_t from = ReadLines(log_).size();
        Xdotool("keydown " + key);
        const std::string& event = kKeyEvents.at(key);
        const bool seen = WaitForLines(log_, from, [&](const std::vector<std::string>& steps) {
                              for (const auto& step : steps)
                                  if (step.find(event) != std::string::npos) return true;
                              return false;
                          }, kHangBound).has_value();
        Xdotool("keyup " + key);
        releasedAt_ = ReadLines(log_).size();
        ASSERT_TRUE(seen) << key << " never reached the program";
    }
    // A key the input record does not show (an option key such as F3): held while the program
    // runs more steps than one frame can, so that a frame reads it held, then let go.
    void Tap(const std::string& key) {
        ASSERT_TRUE(WaitForSteps(log_, releasedAt_ + kMaxStepsPerFrame + 1, kHangBound));
        Xdotool("keydown " + key);
        Run(kMaxStepsPerFrame + 1);
        Xdotool("keyup " + key);
        releasedAt_ = ReadLines(log_).size();
    }
    // A press shorter than the delay after which a held direction repeats: down for 20 ms,
    // tried again until a logged step shows it, so that it is held for the steps of a frame or
    // two rather than until the test has seen it.
    void PressBriefly(const std::string& key) {
        const std::string& event = kKeyEvents.at(key);
        for (int attempt = 0; attempt < 20; ++attempt) {
            ASSERT_TRUE(WaitForSteps(log_, releasedAt_ + kMaxStepsPerFrame + 1, kHangBound));
            const size_t from = ReadLines(log_).size();
            Xdotool("keydown " + key + " sleep 0.02 keyup " + key);
            // The frame that read the key down has logged all its steps by then.
            ASSERT_TRUE(WaitForSteps(log_, ReadLines(log_).size() + kMaxStepsPerFrame + 1, kHangBound));
            const std::vector<std::string> steps = ReadLines(log_);
            releasedAt_ = steps.size();
            for (size_t i = from; i < steps.size(); ++i)
                if (steps[i].find(event) != std::string::npos) return;
        }
        FAIL() << key << " never reached the program";
    }
    // A key held down until Release, for presses made while it is held.
    void Hold(const std::string& key) const { Xdotool("keydown " + key); }
    void Release(const std::string& key) const { Xdotool("keyup " + key); }
    // Waits until the program has run this many more steps.
    void Run(size_t steps) {
        ASSERT_TRUE(WaitForSteps(log_, ReadLines(log_).size() + steps, kHangBound));
    }

private:
    void Xdotool(const std::string& args) const {
        const std::string command = "DISPLAY=" + display_ + " xdotool " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string display_;
    std::string log_;
    size_t releasedAt_ = 0;
};

inline int Brightness(uint32_t rgb) {
    return int(rgb >> 16 & 0xFF) + int(rgb >> 8 & 0xFF) + int(rgb & 0xFF);
}

// Pixels within the rectangle that pass the test.
inline int Count(const Screenshot& shot, int x, int y, int w, int h,
                 const std::function<bool(uint32_t)>& test) {
    int n = 0;
    for (int row = std::max(0, y); row < std::min(shot.height, y + h); ++row)
        for (int col = std::max(0, x); col < std::min(shot.width, x + w); ++col)
            n += test(shot.At(col, row));
    return n;
}

// How many columns lie between the first and the last column with a pixel that passes the
// test in the band of rows; 0 when none does.
inline int PassingSpan(const Screenshot& shot, int top, int height,
                       const std::function<bool(uint32_t)>& test) {
    int left = shot.width, right = -1;
    for (int x = 0; x < shot.width; ++x)
        if (Count(shot, x, top, 1, height, test) > 0) left = std::min(left, x), right = x;
    return right < left ? 0 : right - left + 1;
}

// Grabs the screen until the test passes; the last grab either way.
inline Screenshot WaitForScreen(XConnection& x, const std::function<bool(const Screenshot&)>& test,
                                std::chrono::seconds timeout) {
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + timeout;
    Screenshot shot = x.GrabRoot();
    while (!test(shot) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
        shot = x.GrabRoot();
    }
    return shot;
}

}  // namespace testing_support

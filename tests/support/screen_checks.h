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
    {"x", "transform=1"}};

// Key presses on the running program, which logs its input record (VLMR_TEST_INPUT_LOG). A key
// is held until a logged step shows its event; the next press waits until the program has run
// more steps than one frame can since the key was let go, so a frame has read it released.
class Keyboard {
public:
    Keyboard(std::string display, std::string log)
        : display_(std::move(display)), log_(std::move(log)) {}

    void Press(const std::string& key) {
        using namespace std::chrono_literals;
        ASSERT_TRUE(WaitForSteps(log_, releasedAt_ + kMaxStepsPerFrame + 1, 30s));
        const size_t from = ReadLines(log_).size();
        Xdotool("keydown " + key);
        const std::string& event = kKeyEvents.at(key);
        const bool seen = WaitForLines(log_, from, [&](const std::vector<std::string>& steps) {
                              for (const auto& step : steps)
                                  if (step.find(event) != std::string::npos) return true;
                              return false;
                          }, 30s).has_value();
        Xdotool("keyup " + key);
        releasedAt_ = ReadLines(log_).size();
        ASSERT_TRUE(seen) << key << " never reached the program";
    }
    // A key held down until Release, for presses made while it is held.
    void Hold(const std::string& key) const { Xdotool("keydown " + key); }
    void Release(const std::string& key) const { Xdotool("keyup " + key); }
    // Waits until the program has run this many more steps.
    void Run(size_t steps) {
        using namespace std::chrono_literals;
        ASSERT_TRUE(WaitForSteps(log_, ReadLines(log_).size() + steps, 30s));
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

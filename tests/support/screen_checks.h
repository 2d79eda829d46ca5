// Driving the real program through the X server and reading its screen: key presses, focus,
// and pixel counts over screenshots.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "support/x11_window.h"

namespace testing_support {

// Gives the window the keyboard, as a player's click would.
inline bool Focus(const std::string& display, Window window) {
    const std::string command =
        "DISPLAY=" + display + " xdotool windowfocus " + std::to_string(window);
    return std::system(command.c_str()) == 0;
}

// A key held long enough for a slow frame to see it, then let go. False when xdotool fails.
inline bool Press(const std::string& display, const std::string& key) {
    using namespace std::chrono_literals;
    for (const char* action : {"keydown", "keyup"}) {
        const std::string command = "DISPLAY=" + display + " xdotool " + action + " " + key;
        if (std::system(command.c_str()) != 0) return false;
        std::this_thread::sleep_for(400ms);
    }
    return true;
}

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

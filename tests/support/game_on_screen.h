// The real program on its own X server at one of the screen sizes the tests cover, in a
// temporary working folder, its window focused: the base of the tests that watch its screens.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/screen_checks.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

namespace testing_support {

constexpr char kGameWindowTitle[] = "Velmorant Ver 2.10QX-A";

struct ScreenSize {
    int width, height, resolution;  // resolution: the "RESOLUTION" option giving that size
};

inline auto AllScreenSizes() {
    return ::testing::Values(ScreenSize{640, 480, 0}, ScreenSize{1024, 768, 2});
}

inline std::string ScreenSizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// A game running on its own X server from its own folder, its window focused.
struct LaunchedGame {
    std::string messages;  // the message-box log
    std::unique_ptr<GameProcess> game;
    std::unique_ptr<XConnection> x;
    std::unique_ptr<Keyboard> keyboard;
    Window window = 0;
};

// Starts the game with these variables besides the display, software GL, the message log (or
// none: boxes shown on the desktop, as shipped) and the input log, and waits for its window (a
// fatal failure when it does not come).
inline void LaunchGame(const XvfbServer& server, const std::string& folder,
                       std::map<std::string, std::string> env, LaunchedGame& out,
                       const std::vector<std::string>& args = {}, bool messageLog = true) {
    using namespace std::chrono_literals;
    ASSERT_TRUE(server.Started());
    out.messages = folder + "/messages.txt";
    env["DISPLAY"] = server.Display();
    env["LIBGL_ALWAYS_SOFTWARE"] = "1";
    if (messageLog) env["VLMR_TEST_MESSAGE_LOG"] = out.messages;
    const std::string steps = folder + "/steps.log";
    env["VLMR_TEST_INPUT_LOG"] = steps;
    out.game = std::make_unique<GameProcess>(folder, env, args);
    out.x = std::make_unique<XConnection>(server.Display());
    ASSERT_TRUE(out.x->Open());
    const auto window = out.x->WaitForWindow(kGameWindowTitle, kHangBound);
    ASSERT_TRUE(window) << ReadWholeFile(out.messages);
    out.window = *window;
    ASSERT_TRUE(Focus(server.Display(), out.window));
    out.keyboard = std::make_unique<Keyboard>(server.Display(), steps);
}

class GameOnScreen : public ::testing::TestWithParam<ScreenSize> {
protected:
    // Starts the game with these variables besides the display, software GL and the message
    // log (unless messageLog_ is off), and waits for its window. A game that never showed one
    // ends the test there: its body would drive a window and a keyboard that are not there.
    void Launch(std::map<std::string, std::string> env, const std::vector<std::string>& args = {}) {
        size_ = GetParam();
        LaunchedGame launched;
        LaunchGame(server_, work_.Path(), std::move(env), launched, args, messageLog_);
        if (HasFatalFailure()) throw std::runtime_error("the game showed no window");
        messages_ = launched.messages;
        game_ = std::move(launched.game);
        x_ = std::move(launched.x);
        keyboard_ = std::move(launched.keyboard);
        window_ = launched.window;
    }

    Screenshot WaitForScreen(const std::function<bool(const Screenshot&)>& test,
                             std::chrono::seconds timeout) {
        return testing_support::WaitForScreen(*x_, test, timeout);
    }
    // Keeps the screenshot in the test output as folder/stage_WxH.png.
    void Keep(const Screenshot& shot, const std::string& folder, const std::string& stage) const {
        const std::string path = TestOutputDir() + "/" + folder;
        std::filesystem::create_directories(path);
        EXPECT_TRUE(WritePng(shot, path + "/" + stage + "_" + std::to_string(size_.width) + "x" +
                                       std::to_string(size_.height) + ".png"));
    }
    void Press(const std::string& key) { keyboard_->Press(key); }

    ScreenSize size_{};
    bool messageLog_ = true;
    XvfbServer server_{GetParam().width, GetParam().height, true};
    TempDir work_;
    std::string messages_;
    std::unique_ptr<GameProcess> game_;
    std::unique_ptr<XConnection> x_;
    std::unique_ptr<Keyboard> keyboard_;
    Window window_ = 0;
};

}  // namespace testing_support

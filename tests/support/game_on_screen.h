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

class GameOnScreen : public ::testing::TestWithParam<ScreenSize> {
protected:
    // Starts the game with these variables besides the display, software GL and the message
    // log, and waits for its window. A game that never showed one ends the test there: its
    // body would drive a window and a keyboard that are not there.
    void Launch(std::map<std::string, std::string> env) {
        OpenGameWindow(std::move(env));
        if (HasFatalFailure()) throw std::runtime_error("the game showed no window");
    }
    void OpenGameWindow(std::map<std::string, std::string> env) {
        using namespace std::chrono_literals;
        size_ = GetParam();
        ASSERT_TRUE(server_.Started());
        messages_ = work_.Path() + "/messages.txt";
        env["DISPLAY"] = server_.Display();
        env["LIBGL_ALWAYS_SOFTWARE"] = "1";
        env["VLMR_TEST_MESSAGE_LOG"] = messages_;
        const std::string steps = work_.Path() + "/steps.log";
        env["VLMR_TEST_INPUT_LOG"] = steps;
        game_ = std::make_unique<GameProcess>(work_.Path(), env);
        x_ = std::make_unique<XConnection>(server_.Display());
        ASSERT_TRUE(x_->Open());
        const auto window = x_->WaitForWindow(kGameWindowTitle, 90s);
        ASSERT_TRUE(window) << ReadWholeFile(messages_);
        window_ = *window;
        ASSERT_TRUE(Focus(server_.Display(), window_));
        keyboard_ = std::make_unique<Keyboard>(server_.Display(), steps);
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
    XvfbServer server_{GetParam().width, GetParam().height, true};
    TempDir work_;
    std::string messages_;
    std::unique_ptr<GameProcess> game_;
    std::unique_ptr<XConnection> x_;
    std::unique_ptr<Keyboard> keyboard_;
    Window window_ = 0;
};

}  // namespace testing_support

// Real key events, sent to the running program through the X server, become the input record.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/frame_timer.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

using namespace std::chrono_literals;
using testing_support::GameProcess;
using testing_support::ReadLines;
using testing_support::TempDir;
using testing_support::WaitForLines;
using testing_support::XConnection;
using testing_support::XvfbServer;

namespace {

constexpr char kWindowTitle[] = "Velmorant Ver 2.10QX-A";

bool Has(const std::string& line, const std::string& field) {
    return line.find(field) != std::string::npos;
}

using Steps = std::vector<std::string>;

int Count(const Steps& lines, const std::string& field) {
    int n = 0;
    for (const auto& line : lines) n += Has(line, field);
    return n;
}

constexpr int kHeldSteps = 10;

class InputLog {
public:
    InputLog(std::string display, std::string path)
        : display_(std::move(display)), path_(std::move(path)) {}

    void Xdotool(const std::string& args) const {
        const std::string command = "DISPLAY=" + display_ + " xdotool " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The steps logged from line `from` on once they pass the test; none after ten seconds.
    Steps WaitFor(size_t from, const std::function<bool(const Steps&)>& test) const {
        return WaitForLines(path_, from, test, testing_support::kHangBound).value_or(Steps{});
    }
    // Holds the keys down until the steps logged since the press show them held, lets go and
    // waits until the steps logged since show them released; the steps from the press on, or
    // none when either wait ran out.
    Steps Hold(const std::string& keys, const std::function<bool(const Steps&)>& held,
               const std::function<bool(const Steps&)>& released) const {
        const size_t from = ReadLines(path_).size();
        Xdotool("keydown " + keys);
        const bool down = !WaitFor(from, held).empty();
        Xdotool("keyup " + keys);
        const size_t up = ReadLines(path_).size();
        if (!down || WaitFor(up, released).empty()) return {};
        const Steps all = ReadLines(path_);
        return Steps(all.begin() + long(from), all.end());
    }

private:
    std::string display_;
    std::string path_;
};

TEST(InputRecordUnderX, KeysSteerPedalAndGiveOneEventAPress) {
    XvfbServer server(800, 600, true);
    ASSERT_TRUE(server.Started());
    TempDir dir;
    const std::string logPath = dir.Path() + "/input.log";
    GameProcess game(dir.Path(), {{"DISPLAY", server.Display()},
                                  {"VLMR_TEST_INPUT_LOG", logPath},
                                  {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.log"}});
    XConnection x(server.Display());
    ASSERT_TRUE(x.Open());
    const auto window = x.WaitForWindow(kWindowTitle, testing_support::kHangBound);
    ASSERT_TRUE(window);
    InputLog log(server.Display(), logPath);
    ASSERT_FALSE(log.WaitFor(0, [](const Steps& steps) { return !steps.empty(); }).empty())
        << "no steps logged";
    log.Xdotool("windowfocus " + std::to_string(*window));

    const struct {
        const char* keys;
        const char* held;  // logged in the steps the keys are down
    } pedals[] = {
        {"Right", "steering=1.0000 "},
        {"Left", "steering=-1.0000 "},
        {"Left Right", "steering=-1.0000 "},
        {"z", "throttle=1.0000 "},
        {"a", "brake=1.0000 "},
    };
    for (const auto& p : pedals) {
        const std::string held = p.held;
        const auto steps = log.Hold(
            p.keys, [&](const Steps& s) { return Count(s, held) >= kHeldSteps; },
            [&](const Steps& s) { return !s.empty() && !Has(s.back(), held); });
        ASSERT_FALSE(steps.empty()) << p.keys << " not held, or never released";
        EXPECT_GE(Count(steps, held), kHeldSteps) << p.keys;
        EXPECT_FALSE(Has(steps.back(), held)) << p.keys << " still held after release";
    }

    const struct {
        const char* keys;
        const char* event;
    } events[] = {
        {"Down", "shiftUp=1"},    {"KP_Down", "shiftUp=1"}, {"Up", "shiftDown=1"},
        {"KP_Up", "shiftDown=1"}, {"s", "boost=1"},         {"x", "transform=1"},
        {"w", "viewChange=1"},    {"Return", "pause=1"},    {"KP_Enter", "pause=1"},
    };
    // Held for as many steps as the pedals, and let go for longer than a frame can run.
    for (const auto& e : events) {
        const auto steps = log.Hold(
            e.keys, [](const Steps& s) { return s.size() >= size_t(kHeldSteps); },
            [](const Steps& s) { return s.size() > size_t(kMaxStepsPerFrame); });
        ASSERT_FALSE(steps.empty()) << e.keys;
        EXPECT_EQ(Count(steps, e.event), 1) << e.keys;
        EXPECT_EQ(Count(steps, "=1 ") + Count(steps, "pause=1"), 1) << e.keys << ": other events";
    }

    // Taps shorter than a frame, pressed and let go before the program reads the keyboard
    // again, each reach one step.
    const struct {
        const char* key;
        const char* event;
    } taps[] = {
        {"s", "boost=1"}, {"w", "viewChange=1"}, {"Down", "shiftUp=1"}, {"Up", "shiftDown=1"}};
    for (const auto& t : taps) {
        const size_t tappedAt = ReadLines(logPath).size();
        log.Xdotool("key " + std::string(t.key));
        // The tap reaches the program in the first frame that reads the keyboard after it, and
        // a slow frame runs many steps: more frames than that pass before a tap counts as lost.
        const auto steps = log.WaitFor(tappedAt, [&](const Steps& s) {
            return s.size() > size_t(8 * kMaxStepsPerFrame) ||
                   (Count(s, t.event) > 0 && s.size() > size_t(2 * kMaxStepsPerFrame));
        });
        ASSERT_FALSE(steps.empty()) << t.key;
        EXPECT_EQ(Count(steps, t.event), 1) << t.key << " tapped";
    }

    // Escape pauses. The confirm keys above have reached the title menu's "Time Attack", and a
    // race keeps Escape to itself, so the window's close button ends the program.
    const size_t from = ReadLines(logPath).size();
    log.Xdotool("keydown Escape");
    ASSERT_FALSE(log.WaitFor(from, [](const Steps& s) {
                        return !s.empty() && Has(s.back(), "pause=1");
                    }).empty());
    ASSERT_TRUE(x.SendDeleteWindow(*window));
    const auto status = game.Wait(testing_support::kHangBound);
    log.Xdotool("keyup Escape");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    const auto lines = ReadLines(logPath);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(Has(lines.back(), "pause=1"));
}

}  // namespace

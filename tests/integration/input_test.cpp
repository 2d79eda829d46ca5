// Real key events, sent to the running program through the X server, become the input record.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/x11_window.h"
#include "support/xvfb.h"

using namespace std::chrono_literals;
using testing_support::GameProcess;
using testing_support::TempDir;
using testing_support::XConnection;
using testing_support::XvfbServer;

namespace {

constexpr char kWindowTitle[] = "Velmorant Ver 2.10QX-A";

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has(const std::string& line, const std::string& field) {
    return line.find(field) != std::string::npos;
}

class InputLog {
public:
    InputLog(std::string display, std::string path)
        : display_(std::move(display)), path_(std::move(path)) {}

    void Xdotool(const std::string& args) const {
        const std::string command = "DISPLAY=" + display_ + " xdotool " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    size_t Lines() const { return ReadLines(path_).size(); }
    // Waits for a logged step after line `from` that satisfies the test; its index, or -1.
    long WaitFor(size_t from, const std::function<bool(const std::string&)>& test) const {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            const auto lines = ReadLines(path_);
            for (size_t i = from; i < lines.size(); ++i)
                if (test(lines[i])) return long(i);
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    // Holds the keys down together for a while and lets go; the steps logged meanwhile.
    std::vector<std::string> Hold(const std::string& keys) const {
        const size_t from = Lines();
        Xdotool("keydown " + keys);
        const long pressed = WaitFor(from, [](const std::string&) { return true; });
        std::this_thread::sleep_for(400ms);
        Xdotool("keyup " + keys);
        std::this_thread::sleep_for(200ms);
        const auto lines = ReadLines(path_);
        return pressed < 0 ? std::vector<std::string>{}
                           : std::vector<std::string>(lines.begin() + long(from), lines.end());
    }

private:
    std::string display_;
    std::string path_;
};

int Count(const std::vector<std::string>& lines, const std::string& field) {
    int n = 0;
    for (const auto& line : lines) n += Has(line, field);
    return n;
}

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
    const auto window = x.WaitForWindow(kWindowTitle, 30s);
    ASSERT_TRUE(window);
    InputLog log(server.Display(), logPath);
    ASSERT_GE(log.WaitFor(0, [](const std::string&) { return true; }), 0) << "no steps logged";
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
        const auto steps = log.Hold(p.keys);
        EXPECT_GE(Count(steps, p.held), 10) << p.keys;
        ASSERT_FALSE(steps.empty());
        EXPECT_FALSE(Has(steps.back(), p.held)) << p.keys << " still held after release";
    }

    const struct {
        const char* keys;
        const char* event;
    } events[] = {
        {"Down", "shiftUp=1"},    {"KP_Down", "shiftUp=1"}, {"Up", "shiftDown=1"},
        {"KP_Up", "shiftDown=1"}, {"s", "boost=1"},         {"x", "transform=1"},
        {"w", "viewChange=1"},    {"Return", "pause=1"},    {"KP_Enter", "pause=1"},
    };
    for (const auto& e : events) {
        const auto steps = log.Hold(e.keys);
        EXPECT_GE(steps.size(), 10u) << e.keys;
        EXPECT_EQ(Count(steps, e.event), 1) << e.keys;
        EXPECT_EQ(Count(steps, "=1 ") + Count(steps, "pause=1"), 1) << e.keys << ": other events";
    }

    // Escape pauses. The confirm keys above have reached the title menu's "Time Attack", and a
    // race keeps Escape to itself, so the window's close button ends the program.
    log.Xdotool("keydown Escape");
    ASSERT_GE(log.WaitFor(log.Lines(), [](const std::string& line) { return Has(line, "pause=1"); }),
              0);
    ASSERT_TRUE(x.SendDeleteWindow(*window));
    const auto status = game.Wait(20s);
    log.Xdotool("keyup Escape");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    const auto lines = ReadLines(logPath);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(Has(lines.back(), "pause=1"));
}

}  // namespace

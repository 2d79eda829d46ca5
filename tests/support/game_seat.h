// One player's game in a test with two of them: its own X server, working folder, process and
// keyboard, and the scene log the test follows it by.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame_timer.h"
#include "support/game_on_screen.h"

namespace testing_support {

struct Seat {
    Seat(const char* who, const ScreenSize& size)
        : name(who), size(size), server(size.width, size.height, true) {}
    std::string SceneLog() const { return work.Path() + "/scenes.log"; }
    // Whether these scene-log lines from line `from` on show the scene.
    static bool Show(const std::vector<std::string>& lines, int scene, size_t from) {
        for (size_t i = from; i < lines.size(); ++i) {
            int id = -1;
            if (std::sscanf(lines[i].c_str(), "%d", &id) == 1 && id == scene) return true;
        }
        return false;
    }
    bool Shows(int scene, size_t from) const { return Show(ReadLines(SceneLog()), scene, from); }
    // True once the scene log from line `from` on shows the scene.
    bool Reaches(int scene, size_t from, std::chrono::seconds timeout) const {
        return WaitForLines(
                   SceneLog(), 0,
                   [&](const std::vector<std::string>& lines) { return Show(lines, scene, from); },
                   timeout)
            .has_value();
    }
    size_t SceneLines() const { return ReadLines(SceneLog()).size(); }
    // The steps the game has run, one line of its input log each.
    size_t Steps() const { return ReadLines(work.Path() + "/steps.log").size(); }
    // The scenes logged so far, in order.
    std::vector<int> Scenes() const {
        std::vector<int> scenes;
        for (const std::string& line : ReadLines(SceneLog())) {
            int id = -1;
            if (std::sscanf(line.c_str(), "%d", &id) == 1) scenes.push_back(id);
        }
        return scenes;
    }
    // Space is no input of the race's record, so it is held across a frame's steps.
    void TapSpace() {
        for (const char* action : {"keydown", "keyup"}) {
            const std::string command =
                "DISPLAY=" + server.Display() + " xdotool " + action + " space";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            game.keyboard->Run(kMaxStepsPerFrame + 1);
        }
    }
    // Keeps the screen in the test output as folder/stage_name_WxH.png.
    Screenshot Keep(const std::string& folder, const std::string& stage) const {
        return Keep(folder, stage, game.x->GrabRoot());
    }
    Screenshot Keep(const std::string& folder, const std::string& stage,
                    const Screenshot& shot) const {
        const std::string path = TestOutputDir() + "/" + folder;
        std::filesystem::create_directories(path);
        EXPECT_TRUE(WritePng(shot, path + "/" + stage + "_" + name + "_" +
                                       std::to_string(size.width) + "x" +
                                       std::to_string(size.height) + ".png"));
        return shot;
    }

    std::string name;
    ScreenSize size;
    XvfbServer server;
    TempDir work;
    LaunchedGame game;
};

}  // namespace testing_support

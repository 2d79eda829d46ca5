// The whole game in one picture per screen size: every screen that draws, each reached with
// VLMR_TEST_START_SCENE in a game of its own, and a time attack on autopilot from the logo and
// the title through the countdown, the race, the pause menu, the goal and the pages after it.
// The sheet is written to the test output as contact_sheet_WxH.png, each screen under its
// name; the single screens stay beside it in contact_sheet/.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/game_seat.h"
#include "support/net/free_port.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

struct StartScreen {
    const char* name;
    int scene;
    size_t steps;  // run after the scene begins, past its intro
    bool onReturn;  // reached from the screen before it with Return, in the same game
};

// Scenes 19, 31 and 32 draw nothing; the race and its replays are reached from the title. The
// entry rooms need a race to enter: started by themselves they go back to a main menu at once.
// HOST, the classic network menu's first item, reaches the race entry room; the classic entry
// room has no such way in.
constexpr StartScreen kStartScreens[] = {
    {"title_prompt", 14, 90, false},      {"classic_main_menu", 2, 90, true},
    {"machine_select", 16, 200, true},    {"main_menu", 3, 90, false},
    {"classic_options", 4, 90, false},    {"name_wheel", 25, 90, true},
    {"options", 5, 90, false},            {"pad_config", 7, 90, true},
    {"classic_pad_config", 6, 90, false}, {"classic_video", 8, 90, false},
    {"video_options", 9, 90, false},      {"classic_sound", 10, 90, false},
    {"sound_options", 11, 90, false},     {"classic_game_options", 12, 90, false},
    {"game_options", 13, 90, false},      {"records", 15, 90, false},
    {"course_select", 17, 200, false},    {"data_slots", 20, 90, false},
    {"name_grid", 26, 90, false},         {"classic_network", 27, 90, false},
    {"entry_room", 34, 90, true}, {"network_menu", 28, 90, false},
    {"lobby", 35, 20, true},              {"classic_address", 29, 90, false},
    {"address_entry", 30, 90, false},     {"car_showcase", 36, 60, false},
    {"classic_mode_menu", 37, 90, false}, {"mode_menu", 38, 90, false},
    {"classic_replays", 39, 90, false},   {"replay_menu", 40, 90, false},
    {"data_slots_second", 21, 90, true},  {"model_viewer", 41, 60, false},
};
// Games walked at once besides the race: each loads its packs and draws with the software
// renderer.
constexpr size_t kGamesAtOnce = 3;
constexpr int kTitleScene = 1, kRaceScene = 18;
// One lap of course 9 on autopilot: the countdown, then about 2020 steps to the goal, which
// holds for 180 steps before the results.
constexpr size_t kCountdownSteps = 240, kLapSteps = 2020, kGoalSteps = 180;

// A screen that came up shows more than a few lit pixels: the title prompt is no more than a
// small key picture on black.
bool ShowsSomething(const Screenshot& shot) {
    return Count(shot, 0, 0, shot.width, shot.height,
                 [](uint32_t rgb) { return Brightness(rgb) > 90; }) > 100;
}

class ContactSheetTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void Start(Seat& seat, std::map<std::string, std::string> env) {
        // Writing the save works in the game's folder: one game at a time.
        std::lock_guard<std::mutex> lock(starting_);
        ASSERT_TRUE(WriteSilentSave(seat.work.Path(), seat.size.resolution));
        // A race port of its own: HOST opens it, and other tests host beside this one.
        const uint16_t port = FreeUdpPort();
        ASSERT_NE(port, 0);
        std::ofstream(seat.work.Path() + "/network.conf") << "RacePort=" << port << "\n";
        env["SDL_AUDIODRIVER"] = "dummy";
        env["VLMR_TEST_SILENT_STREAMS"] = "1";
        env["VLMR_TEST_SCENE_LOG"] = seat.SceneLog();
        LaunchGame(seat.server, seat.work.Path(), std::move(env), seat.game);
    }
    // Keeps the screen as the sheet's picture at that place.
    void Keep(Seat& seat, int place, const std::string& name) {
        const Screenshot shot = seat.game.x->GrabRoot();
        EXPECT_TRUE(ShowsSomething(shot)) << name << " shows nothing";
        const std::string file = Folder() + "/" + std::to_string(100 + place) + "_" + name + ".png";
        EXPECT_TRUE(WritePng(shot, file));
        std::lock_guard<std::mutex> lock(kept_);
        pictures_[place] = {name, file};
    }
    void Run(Seat& seat, size_t steps) { seat.game.keyboard->Run(steps); }
    size_t Steps(const Seat& seat) const { return seat.Steps(); }
    void RunTo(Seat& seat, size_t step) {
        const size_t now = Steps(seat);
        if (step > now) Run(seat, step - now);
    }
    std::string Folder() const {
        const ScreenSize s = GetParam();
        return TestOutputDir() + "/contact_sheet/" + std::to_string(s.width) + "x" +
               std::to_string(s.height);
    }

    // From the logo through the title into a time attack driven by the CPU, then the pages
    // the race shows after its goal.
    void RaceScreens(int first) {
        Seat seat("race", GetParam());
        Start(seat, {{"VLMR_TEST_AUTOPILOT", "1,9,1"}});
        if (HasFatalFailure()) return;
        Run(seat, 150);
        Keep(seat, -3, "logo");
        ASSERT_TRUE(seat.Reaches(kTitleScene, 0, kHangBound)) << ReadWholeFile(seat.game.messages);
        Run(seat, 100);
        Keep(seat, -2, "title");
        seat.game.keyboard->Press("Return");
        Run(seat, 60);
        Keep(seat, -1, "title_menu");
        seat.game.keyboard->Press("Return");  // "TIME ATTACK"
        ASSERT_TRUE(seat.Reaches(kRaceScene, 0, kHangBound)) << ReadWholeFile(seat.game.messages);
        int place = first;
        size_t race = Steps(seat);
        Run(seat, 100);
        Keep(seat, place++, "countdown");
        RunTo(seat, race + kCountdownSteps + 500);
        Keep(seat, place++, "racing");
        const size_t paused = Steps(seat);
        seat.game.keyboard->Press("Escape");
        Run(seat, 40);
        Keep(seat, place++, "pause_menu");
        seat.game.keyboard->Press("Return");  // "CONTINUE"
        race += Steps(seat) - paused;         // the race stood still meanwhile
        RunTo(seat, race + kCountdownSteps + kLapSteps + 90);
        Keep(seat, place++, "goal");
        RunTo(seat, race + kCountdownSteps + kLapSteps + kGoalSteps + 120);
        Keep(seat, place++, "results");
        seat.game.keyboard->Press("Return");
        Run(seat, 40);
        Keep(seat, place++, "replay_save");
        seat.game.keyboard->Press("Return");  // "NO SAVE"
        Run(seat, 60);
        Keep(seat, place++, "retry_prompt");
        EXPECT_EQ(ReadWholeFile(seat.game.messages), "");
    }

    // Each run of screens in a game of its own, a few games at a time: each worker starts its
    // next game as soon as it is done with the one before.
    void StartScreens() {
        constexpr size_t count = std::size(kStartScreens);
        std::vector<size_t> tours;  // the first screen of each game
        for (size_t i = 0; i < count; ++i)
            if (!kStartScreens[i].onReturn) tours.push_back(i);
        tours.push_back(count);
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        for (size_t w = 0; w < kGamesAtOnce; ++w)
            workers.emplace_back([&] {
                for (size_t t = next++; t + 1 < tours.size() && !HasFatalFailure(); t = next++)
                    WalkScreens(tours[t], tours[t + 1]);
            });
        for (std::thread& worker : workers) worker.join();
    }
    // The screens from first up to end in one game, from the start scene of the first.
    void WalkScreens(size_t first, size_t end) {
        Seat seat(kStartScreens[first].name, GetParam());
        ASSERT_NO_FATAL_FAILURE(
            Start(seat, {{"VLMR_TEST_START_SCENE", std::to_string(kStartScreens[first].scene)}}));
        seat.game.keyboard->Press("Return");  // past the logo
        for (size_t i = first; i < end; ++i) {
            const StartScreen& screen = kStartScreens[i];
            const size_t logged = seat.SceneLines();
            if (screen.onReturn) seat.game.keyboard->Press("Return");
            const size_t from = screen.onReturn ? logged : 0;
            ASSERT_TRUE(seat.Reaches(screen.scene, from, kHangBound))
                << screen.name << ": " << ReadWholeFile(seat.game.messages);
            Run(seat, screen.steps);
            Keep(seat, int(i), screen.name);
        }
        EXPECT_EQ(ReadWholeFile(seat.game.messages), "") << seat.name;
    }

    // One tile a screen, in the order of the screens, each under its name.
    void MakeSheet() {
        const ScreenSize s = GetParam();
        const std::string sheet = TestOutputDir() + "/contact_sheet_" + std::to_string(s.width) +
                                  "x" + std::to_string(s.height) + ".png";
        std::string command =
            "montage -font DejaVu-Sans -background '#202020' -fill white -pointsize 16";
        for (const auto& [place, picture] : pictures_)
            command += " -label '" + picture.name + "' '" + picture.file + "'";
        command += " -tile 6x -geometry " + std::to_string(s.width / 2) + "x" +
                   std::to_string(s.height / 2) + "+6+6 '" + sheet + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_TRUE(std::filesystem::exists(sheet));
    }

    struct Picture {
        std::string name, file;
    };
    std::mutex starting_, kept_;
    std::map<int, Picture> pictures_;
};

TEST_P(ContactSheetTest, EveryScreenInOnePicture) {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    constexpr int kRaceFirst = int(std::size(kStartScreens));
    std::thread race([&] { RaceScreens(kRaceFirst); });
    StartScreens();
    race.join();
    MakeSheet();
}

INSTANTIATE_TEST_SUITE_P(Screens, ContactSheetTest, AllScreenSizes(), ScreenSizeName);

}  // namespace

// Two games on 127.0.0.1, each on its own X server: one hosts from the network menu, the other
// joins it by the address its "save.dat" holds; both meet in the entry room, the host picks the
// course and the laps, the guest AT and ready, the host starts; both race on autopilot to the
// goal, the network results and the title. Every stage is kept as a screenshot of both.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_timer.h"
#include "options/option_data.h"
#include "support/free_port.h"
#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// One player's game: its X server, folder, process and keyboard.
struct Seat {
    Seat(const char* who, const ScreenSize& size) : name(who), server(size.width, size.height, true) {}
    std::string SceneLog() const { return work.Path() + "/scenes.log"; }
    // True once the scene log from line `from` on shows the scene.
    bool Reaches(int scene, size_t from, std::chrono::seconds timeout) const {
        return WaitForLines(
                   SceneLog(), 0,
                   [&](const std::vector<std::string>& lines) {
                       for (size_t i = from; i < lines.size(); ++i) {
                           int id = -1;
                           if (std::sscanf(lines[i].c_str(), "%d", &id) == 1 && id == scene) return true;
                       }
                       return false;
                   },
                   timeout)
            .has_value();
    }
    size_t SceneLines() const { return ReadLines(SceneLog()).size(); }
    // Space is no input of the race's record, so it is held across a frame's steps.
    void TapSpace() {
        for (const char* action : {"keydown", "keyup"}) {
            const std::string command = "DISPLAY=" + server.Display() + " xdotool " + action + " space";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            game.keyboard->Run(kMaxStepsPerFrame + 1);
        }
    }

    std::string name;
    XvfbServer server;
    TempDir work;
    LaunchedGame game;
};

class NetworkRaceTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void Launch(Seat& seat, uint16_t port, const char* hostAddress) {
        std::ofstream(seat.work.Path() + "/network.conf") << "RacePort=" << port << "\n";
        ASSERT_TRUE(WriteSilentSave(seat.work.Path(), GetParam().resolution, [&] {
            g_optionData->SetRaceHostAddress(hostAddress);
            g_optionData->SetPlayerName(seat.name.c_str());
        }));
        LaunchGame(seat.server, seat.work.Path(),
                   {{"SDL_AUDIODRIVER", "dummy"},
                    {"VLMR_TEST_SILENT_STREAMS", "1"},
                    {"VLMR_TEST_START_SCENE", "28"},
                    {"VLMR_TEST_LOOPBACK_ONLY", "1"},
                    {"VLMR_TEST_AUTOPILOT", "1"},
                    {"VLMR_TEST_SCENE_LOG", seat.SceneLog()}},
                   seat.game);
        ASSERT_TRUE(seat.Reaches(28, 0, 60s)) << ReadWholeFile(seat.game.messages);
    }
    void Keep(Seat& seat, const std::string& stage) {
        const Screenshot shot = seat.game.x->GrabRoot();
        const std::string folder = TestOutputDir() + "/network_race";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(WritePng(shot, folder + "/" + stage + "_" + seat.name + "_" +
                                       std::to_string(GetParam().width) + "x" +
                                       std::to_string(GetParam().height) + ".png"));
    }
};

TEST_P(NetworkRaceTest, HostAndGuestMeetInTheEntryRoomAndRaceEachOther) {
    const uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    Seat host("HOSTA", GetParam()), guest("GUESTB", GetParam());
    ASSERT_NO_FATAL_FAILURE(Launch(host, port, "0.0.0.0"));
    ASSERT_NO_FATAL_FAILURE(Launch(guest, port, "127.0.0.1"));
    host.game.keyboard->Run(90);
    guest.game.keyboard->Run(90);

    // HOST, then the join by address with the stored 127.0.0.1: JOIN RACE is where the entry
    // starts.
    host.game.keyboard->Press("Down");
    host.game.keyboard->Press("Return");
    ASSERT_TRUE(host.Reaches(31, 0, 60s));
    ASSERT_TRUE(host.Reaches(34, 0, 60s)) << ReadWholeFile(host.SceneLog());
    guest.game.keyboard->Press("Down");
    guest.game.keyboard->Press("Down");
    guest.game.keyboard->Press("Return");
    ASSERT_TRUE(guest.Reaches(30, 0, 60s));
    guest.game.keyboard->Run(30);
    guest.game.keyboard->Press("Return");
    ASSERT_TRUE(guest.Reaches(32, 0, 60s));
    ASSERT_TRUE(guest.Reaches(34, 0, 60s)) << ReadWholeFile(guest.SceneLog());
    host.game.keyboard->Run(60);
    guest.game.keyboard->Run(60);
    Keep(host, "34_entry_room_joined");
    Keep(guest, "34_entry_room_joined");

    // The host: course choice 1, laps choice 0 (3 laps), then the start item.
    for (const char* key : {"Up", "Up", "Right", "Down", "Down", "Down"}) host.game.keyboard->Press(key);
    // The guest: its own row's decide makes it AT; down to ready and decide.
    for (const char* key : {"Return", "Down", "Return"}) guest.game.keyboard->Press(key);
    host.game.keyboard->Run(60);
    guest.game.keyboard->Run(60);
    Keep(host, "34_entry_room_ready");
    Keep(guest, "34_entry_room_ready");

    const size_t hostFrom = host.SceneLines(), guestFrom = guest.SceneLines();
    host.game.keyboard->Press("Return");
    ASSERT_TRUE(host.Reaches(18, hostFrom, 60s)) << ReadWholeFile(host.SceneLog());
    ASSERT_TRUE(guest.Reaches(18, guestFrom, 60s)) << ReadWholeFile(guest.SceneLog());
    // Some fifteen seconds in, in short waits: a loaded machine draws few frames.
    for (int wait = 0; wait < 9; ++wait)
        for (Seat* seat : {&host, &guest}) seat->game.keyboard->Run(100);
    Keep(host, "18_race");
    Keep(guest, "18_race");
    // F5 hides the other racer's name label and shows it again.
    host.game.keyboard->Tap("F5");
    Keep(host, "18_race_labels_hidden");
    host.game.keyboard->Tap("F5");
    Keep(host, "18_race_labels_shown");

    // Autopilot to the goal; the results and the network result page wait for a decide, which
    // Space gives there and nothing in the race: then the title for both.
    // The last pictures before the title are those of the result pages.
    const auto until = std::chrono::steady_clock::now() + 400s;
    while (!(host.Reaches(1, hostFrom, 0s) && guest.Reaches(1, guestFrom, 0s))) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << ReadWholeFile(host.SceneLog());
        for (Seat* seat : {&host, &guest}) {
            if (seat->Reaches(1, seat == &host ? hostFrom : guestFrom, 0s)) continue;
            seat->game.keyboard->Run(60);
            Keep(*seat, "18_race_end");
            seat->TapSpace();
        }
    }
    for (Seat* seat : {&host, &guest}) {
        seat->game.game->Signal(SIGTERM);
        EXPECT_TRUE(seat->game.game->Wait(90s).has_value()) << seat->name;
        EXPECT_EQ(ReadWholeFile(seat->game.messages), "") << seat->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, NetworkRaceTest, AllScreenSizes(), ScreenSizeName);

}  // namespace

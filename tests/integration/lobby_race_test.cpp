// Two games meet through the test lobby server on 127.0.0.1, each on its own X server with a
// race port of its own: A creates a race in the lobby and hosts it, B enters it from the race
// list and joins the host and port the lobby advertised; both wait in the entry room with the
// other listed, until the host leaves and takes the guest along to the main menu. Each game's
// "network.log" is read while it still runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "options/option_data.h"
#include "support/net/free_port.h"
#include "support/game_seat.h"
#include "support/net/lobby_server.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr char kOutput[] = "lobby_race";

// Lit pixels of the entry room's name column in player row `row` (rows 26 apart in the
// 640 x 480 layout): a name is several times wider than the "---" of an empty row.
int NameLit(const Screenshot& shot, int row) {
    const float sx = float(shot.width) / 640, sy = float(shot.height) / 480;
    return Count(shot, int(204 * sx), int((147 + 26 * row) * sy), int(130 * sx), int(22 * sy),
                 [](uint32_t rgb) { return Brightness(rgb) > 400; });
}

class LobbyRaceTest : public ::testing::Test {
protected:
    void Launch(Seat& seat, uint16_t racePort) {
        std::ofstream(seat.work.Path() + "/network.conf")
            << "LobbyHost=127.0.0.1\nLobbyPort=" << lobby_.Port() << "\nRacePort=" << racePort
            << "\n";
        ASSERT_TRUE(WriteSilentSave(seat.work.Path(), seat.size.resolution,
                                    [&] { g_optionData->SetPlayerName(seat.name.c_str()); }));
        LaunchGame(seat.server, seat.work.Path(),
                   {{"SDL_AUDIODRIVER", "dummy"},
                    {"VLMR_TEST_SILENT_STREAMS", "1"},
                    {"VLMR_TEST_START_SCENE", "35"},
                    {"VLMR_TEST_LOOPBACK_ONLY", "1"},
                    {"VLMR_TEST_SCENE_LOG", seat.SceneLog()}},
                   seat.game);
        ASSERT_TRUE(seat.Reaches(35, 0, 90s)) << ReadWholeFile(seat.game.messages);
    }
    // The log as the running game has written it so far.
    static std::string NetworkLog(const Seat& seat) {
        return ReadWholeFile(seat.work.Path() + "/network.log");
    }

    LobbyTestServer lobby_;
};

TEST_F(LobbyRaceTest, ACreatesBEntersTheyMeetInTheEntryRoomAndLeaveTogether) {
    const ScreenSize size{640, 480, 0};
    const uint16_t portA = FreeUdpPort();
    uint16_t portB = FreeUdpPort();
    while (portB == portA) portB = FreeUdpPort();
    ASSERT_NE(portA, 0);
    ASSERT_NE(portB, 0);
    Seat a("RACERA", size), b("RACERB", size);
    ASSERT_NO_FATAL_FAILURE(Launch(a, portA));
    ASSERT_TRUE(lobby_.WaitFor("stup", 1));
    ASSERT_NO_FATAL_FAILURE(Launch(b, portB));
    ASSERT_TRUE(lobby_.WaitFor("stup", 2));
    a.game.keyboard->Run(60);
    a.Keep(kOutput, "35_lobby");

    // A: up from CHAT to CREATE; the lobby's race carries A's own race port.
    for (const char* key : {"Up", "Up", "Return"}) {
        a.game.keyboard->Press(key);
        a.game.keyboard->Run(20);
    }
    ASSERT_TRUE(lobby_.WaitFor("crte"));
    const auto messages = lobby_.Messages();
    const auto create = std::find_if(messages.begin(), messages.end(),
                                     [](const auto& m) { return m.tag == "crte"; });
    ASSERT_NE(create, messages.end());
    EXPECT_EQ(create->body.substr(0, 4), lobby_wire::Le32(portA));
    ASSERT_TRUE(a.Reaches(34, 0, 90s)) << ReadWholeFile(a.SceneLog());
    EXPECT_EQ(a.Scenes(), (std::vector<int>{35, 31, 34}));

    // B: up to ENTRY, down from the head row to A's race, and in.
    b.game.keyboard->Run(30);
    b.game.keyboard->Press("Up");
    b.game.keyboard->Run(20);
    b.game.keyboard->Press("Return");
    b.game.keyboard->Run(30);
    b.game.keyboard->PressBriefly("Down");
    b.game.keyboard->Run(30);
    b.Keep(kOutput, "35_race_list");
    b.game.keyboard->Press("Return");
    ASSERT_TRUE(lobby_.WaitFor("entr"));
    ASSERT_TRUE(b.Reaches(34, 0, 90s)) << ReadWholeFile(b.SceneLog()) << NetworkLog(b);
    EXPECT_EQ(b.Scenes(), (std::vector<int>{35, 32, 34}));

    // Each log line is in the file as soon as it is written: both games still run.
    const std::string hostLog = NetworkLog(a), guestLog = NetworkLog(b);
    EXPECT_NE(hostLog.find("Lobby creating...\n"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("Setting port (" + std::to_string(portA) + ")...\n"), std::string::npos)
        << hostLog;
    EXPECT_NE(hostLog.find("hosting...\n"), std::string::npos) << hostLog;
    EXPECT_NE(guestLog.find("Setting host IP (127.0.0.1)...\n"), std::string::npos) << guestLog;
    EXPECT_NE(guestLog.find("Setting host port (" + std::to_string(portA) + ")...\n"),
              std::string::npos)
        << guestLog;
    EXPECT_NE(guestLog.find("Connectting...\n"), std::string::npos) << guestLog;
    EXPECT_EQ(guestLog.find("Failed by"), std::string::npos) << guestLog;

    // Both rooms list both players, and the third row is empty.
    a.game.keyboard->Run(60);
    b.game.keyboard->Run(60);
    for (Seat* seat : {&a, &b}) {
        const Screenshot room = seat->Keep(kOutput, "34_entry_room");
        EXPECT_GT(NameLit(room, 0), 2 * NameLit(room, 2)) << seat->name;
        EXPECT_GT(NameLit(room, 1), 2 * NameLit(room, 2)) << seat->name;
    }

    // A leaves by the exit item below its start item; B's room follows its host out. Both
    // rooms end their lobby connections, the games still running.
    const size_t hostFrom = a.SceneLines(), guestFrom = b.SceneLines();
    for (const char* key : {"Down", "Down", "Return"}) {
        a.game.keyboard->Press(key);
        a.game.keyboard->Run(20);
    }
    EXPECT_TRUE(a.Reaches(3, hostFrom, 90s)) << ReadWholeFile(a.SceneLog());
    EXPECT_TRUE(b.Reaches(3, guestFrom, 90s)) << ReadWholeFile(b.SceneLog());
    EXPECT_TRUE(lobby_.WaitForClosed(0));
    EXPECT_TRUE(lobby_.WaitForClosed(1));

    for (Seat* seat : {&a, &b}) {
        seat->game.game->Signal(SIGTERM);
        EXPECT_EQ(seat->game.game->Wait(90s), 0) << seat->name;
        EXPECT_EQ(ReadWholeFile(seat->game.messages), "") << seat->name;
    }
}

}  // namespace

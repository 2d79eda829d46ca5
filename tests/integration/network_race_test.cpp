// Two games on 127.0.0.1, each on its own X server. The first way in: one hosts from the
// network menu, the other joins by the address its "save.dat" holds; both meet in the entry
// room, the host picks the course and the laps, the guest AT and ready, the host starts and the
// other follows within a second of its own steps; both race on autopilot to the goal, the
// network results and the title. The second way in: the guest types the address into the
// classic entry; mid-race the host is killed, and the guest's race goes under its veil and on
// to the title by itself. After a network race each game's title "Time Attack" is a race alone.
// Every stage is kept as a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_timer.h"
#include "options/option_data.h"
#include "support/net/free_port.h"
#include "support/game_on_screen.h"
#include "support/game_seat.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr size_t kSecondOfSteps = 60;  // fixed steps of 1/60 s

// The two games' step counts do not compare, so one watcher follows both: it reads both scene
// logs every few milliseconds and notes, when it first sees each show the scene, the time and
// the steps each game has run. The later game's own steps from the earlier one's showing to
// its own measure its wait in its own time, which a busy machine slows with it.
class SceneWatch {
public:
    SceneWatch(const Seat& first, const Seat& second, int scene) {
        const Seat* seats[2] = {&first, &second};
        const size_t from[2] = {first.SceneLines(), second.SceneLines()};
        thread_ = std::thread([this, seats, from, scene] {
            const auto end = std::chrono::steady_clock::now() + 90s;
            while (!(seen_[0] && seen_[1]) && std::chrono::steady_clock::now() < end) {
                for (int k = 0; k < 2; ++k) {
                    if (seen_[k] || !seats[k]->Shows(scene, from[k])) continue;
                    seen_[k] = std::chrono::steady_clock::now();
                    for (int j = 0; j < 2; ++j) steps_[k][j] = seats[j]->Steps();
                }
                std::this_thread::sleep_for(2ms);
            }
        });
    }
    ~SceneWatch() {
        if (thread_.joinable()) thread_.join();
    }
    struct Gap {
        std::chrono::milliseconds apart;
        size_t laterSteps;  // the steps the later game ran between the two showings
    };
    // Nothing when one did not show the scene within 90 s.
    std::optional<Gap> Wait() {
        thread_.join();
        if (!seen_[0] || !seen_[1]) return std::nullopt;
        const int later = *seen_[1] > *seen_[0] ? 1 : 0, earlier = 1 - later;
        return Gap{std::chrono::duration_cast<std::chrono::milliseconds>(*seen_[later] -
                                                                         *seen_[earlier]),
                   steps_[later][later] - steps_[earlier][later]};
    }

private:
    std::optional<std::chrono::steady_clock::time_point> seen_[2];
    size_t steps_[2][2] = {};  // by the game seen, the steps of each game then
    std::thread thread_;
};

// The UDP sockets a process holds: its descriptors found in the kernel's UDP tables.
int UdpSockets(pid_t pid) {
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        const std::vector<std::string> lines = ReadLines(table);
        for (size_t i = 1; i < lines.size(); ++i) {
            std::istringstream fields(lines[i]);
            std::string field;
            for (int k = 0; k < 10; ++k) fields >> field;  // the tenth is the inode
            inodes.insert(field);
        }
    }
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.rfind("socket:[", 0) == 0 && inodes.count(target.substr(8, target.size() - 9))) ++count;
    }
    return count;
}

// The lost connection's veil, 0xB446284A, over the whole race: nearly every pixel between 70 %
// of the veil's colour and that plus 30 % of white (the HUD's texts may stand over it), and more
// than half with its purple cast, blue well above green, which the grey road alone does not
// have. The grass under the veil has no such cast: where the autopilot runs onto it, 73 % of
// the frame has it.
bool Veiled(const Screenshot& shot) {
    int dim = 0, purple = 0;
    for (const uint32_t rgb : shot.pixels) {
        const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
        if (r < 46 || r > 128 || g < 25 || g > 107 || b < 49 || b > 131) continue;
        ++dim;
        purple += b >= g + 8;
    }
    const int all = shot.width * shot.height;
    return dim > all * 9 / 10 && purple > all / 2;
}

class NetworkRaceTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    // Both games on a race port nobody holds: the host at the network menu, the guest at its
    // start scene with this stored host address, each past its first steps there.
    void LaunchBoth(Seat& host, Seat& guest, const char* guestAddress, int guestScene) {
        const uint16_t port = FreeUdpPort();
        ASSERT_NE(port, 0);
        ASSERT_NO_FATAL_FAILURE(Launch(host, port, "0.0.0.0", 28));
        ASSERT_NO_FATAL_FAILURE(Launch(guest, port, guestAddress, guestScene));
        host.game.keyboard->Run(90);
        guest.game.keyboard->Run(90);
    }
    void Launch(Seat& seat, uint16_t port, const char* hostAddress, int startScene) {
        std::ofstream(seat.work.Path() + "/network.conf") << "RacePort=" << port << "\n";
        ASSERT_TRUE(WriteSilentSave(seat.work.Path(), GetParam().resolution, [&] {
            g_optionData->SetRaceHostAddress(hostAddress);
            g_optionData->SetPlayerName(seat.name.c_str());
        }));
        std::map<std::string, std::string> env = {{"SDL_AUDIODRIVER", "dummy"},
                                                  {"VLMR_TEST_SILENT_STREAMS", "1"},
                                                  {"VLMR_TEST_START_SCENE", std::to_string(startScene)},
                                                  {"VLMR_TEST_LOOPBACK_ONLY", "1"},
                                                  {"VLMR_TEST_AUTOPILOT", autopilot_},
                                                  {"VLMR_TEST_SCENE_LOG", seat.SceneLog()}};
        if (dumpFrames_) {
            std::filesystem::create_directories(Frames(seat));
            env["VLMR_TEST_FRAME_DUMP"] = Frames(seat);
        }
        LaunchGame(seat.server, seat.work.Path(), std::move(env), seat.game);
        ASSERT_TRUE(seat.Reaches(startScene, 0, 60s)) << ReadWholeFile(seat.game.messages);
    }

    // HOST on the wheel menu: the host screen, then the entry room.
    static void HostFromTheMenu(Seat& host) {
        host.game.keyboard->Press("Down");
        host.game.keyboard->Press("Return");
        ASSERT_TRUE(host.Reaches(31, 0, 60s));
        ASSERT_TRUE(host.Reaches(34, 0, 60s)) << ReadWholeFile(host.SceneLog());
    }
    // JOIN RACE on the wheel menu, by the stored address, to the entry room.
    static void JoinByTheStoredAddress(Seat& guest) {
        guest.game.keyboard->Press("Down");
        guest.game.keyboard->Press("Down");
        guest.game.keyboard->Press("Return");
        ASSERT_TRUE(guest.Reaches(30, 0, 60s));
        guest.game.keyboard->Run(30);
        guest.game.keyboard->Press("Return");
        ASSERT_TRUE(guest.Reaches(32, 0, 60s));
        ASSERT_TRUE(guest.Reaches(34, 0, 60s)) << ReadWholeFile(guest.SceneLog());
    }
    // Both in the entry room: the host takes course choice 1 and 3 laps, the guest AT and ready,
    // the host starts, and the later of the two goes to the race within a second of its own
    // steps after the other. The scene-log lines from which each one's race is read.
    void ReadyAndStart(Seat& host, Seat& guest, size_t& hostFrom, size_t& guestFrom) {
        host.game.keyboard->Run(60);
        guest.game.keyboard->Run(60);
        host.Keep(folder_, "34_entry_room_joined");
        guest.Keep(folder_, "34_entry_room_joined");
        // The host: course choice 1, laps choice 0 (3 laps), then the start item.
        for (const char* key : {"Up", "Up", "Right", "Down", "Down", "Down"}) host.game.keyboard->Press(key);
        // The guest: its own row's decide makes it AT; down to ready and decide.
        for (const char* key : {"Return", "Down", "Return"}) guest.game.keyboard->Press(key);
        host.game.keyboard->Run(60);
        guest.game.keyboard->Run(60);
        host.Keep(folder_, "34_entry_room_ready");
        guest.Keep(folder_, "34_entry_room_ready");

        hostFrom = host.SceneLines();
        guestFrom = guest.SceneLines();
        SceneWatch start(host, guest, 18);
        host.game.keyboard->Press("Return");
        const auto gap = start.Wait();
        ASSERT_TRUE(gap) << ReadWholeFile(host.SceneLog()) << "\n" << ReadWholeFile(guest.SceneLog());
        std::printf("the two games went to the race %lld ms and %zu steps apart\n",
                    static_cast<long long>(gap->apart.count()), gap->laterSteps);
        EXPECT_LE(gap->laterSteps, kSecondOfSteps);
    }
    // Some fifteen seconds of racing, in short waits: a loaded machine draws few frames.
    void RaceAWhile(Seat& host, Seat& guest) {
        for (int wait = 0; wait < 9; ++wait)
            for (Seat* seat : {&host, &guest}) seat->game.keyboard->Run(100);
        host.Keep(folder_, "18_race");
        guest.Keep(folder_, "18_race");
    }
    // Host and guest in the entry room, then in the race: one lap, not the room's three, of the
    // course the host chooses (choice 1 is course 9). HOST, then the join by address with the
    // stored 127.0.0.1: JOIN RACE is where the entry starts.
    void MeetAndRace(Seat& host, Seat& guest, size_t& hostFrom, size_t& guestFrom) {
        autopilot_ = "1,9,1";
        ASSERT_NO_FATAL_FAILURE(LaunchBoth(host, guest, "127.0.0.1", 28));
        ASSERT_NO_FATAL_FAILURE(HostFromTheMenu(host));
        ASSERT_NO_FATAL_FAILURE(JoinByTheStoredAddress(guest));
        ASSERT_NO_FATAL_FAILURE(ReadyAndStart(host, guest, hostFrom, guestFrom));
        ASSERT_TRUE(host.Reaches(18, hostFrom, 60s)) << ReadWholeFile(host.SceneLog());
        ASSERT_TRUE(guest.Reaches(18, guestFrom, 60s)) << ReadWholeFile(guest.SceneLog());
    }
    // Autopilot to the goal; the results and the network result page wait for a decide, which
    // Space gives there and nothing in the race: then the title for both. The last two
    // pictures before the title are kept: the network result page, and before it the results
    // (or the goal, when one Space came early in the results). A tap ends before the title
    // takes decide presses, after its fade-in.
    void RaceToTheTitle(Seat& host, Seat& guest, size_t hostFrom, size_t guestFrom) {
        const auto until = std::chrono::steady_clock::now() + 400s;
        Screenshot lastButOne[2], last[2];
        while (!(host.Shows(1, hostFrom) && guest.Shows(1, guestFrom))) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << ReadWholeFile(host.SceneLog());
            for (int k = 0; k < 2; ++k) {
                Seat& seat = k == 0 ? host : guest;
                const size_t from = k == 0 ? hostFrom : guestFrom;
                if (seat.Shows(1, from)) continue;
                seat.game.keyboard->Run(60);
                Screenshot shot = seat.game.x->GrabRoot();
                if (seat.Shows(1, from)) continue;
                lastButOne[k] = std::move(last[k]);
                last[k] = std::move(shot);
                seat.TapSpace();
            }
        }
        for (int k = 0; k < 2; ++k) {
            (k == 0 ? host : guest).Keep(folder_, "18_race_end_last_but_one", lastButOne[k]);
            (k == 0 ? host : guest).Keep(folder_, "18_race_end_last", last[k]);
        }
    }
    static void QuitAndExpectNoMessages(Seat& seat) {
        seat.game.game->Signal(SIGTERM);
        EXPECT_TRUE(seat.game.game->Wait(90s).has_value()) << seat.name;
        EXPECT_EQ(ReadWholeFile(seat.game.messages), "") << seat.name;
    }

    static std::string Frames(const Seat& seat) { return seat.work.Path() + "/frames"; }

    Seat host_{"HOSTA", GetParam()}, guest_{"GUESTB", GetParam()};
    std::string folder_ = "network_race";
    std::string autopilot_ = "1";
    bool dumpFrames_ = false;
};

TEST_P(NetworkRaceTest, HostAndGuestMeetInTheEntryRoomAndRaceEachOther) {
    Seat &host = host_, &guest = guest_;
    size_t hostFrom = 0, guestFrom = 0;
    ASSERT_NO_FATAL_FAILURE(MeetAndRace(host, guest, hostFrom, guestFrom));
    RaceAWhile(host, guest);
    // F5 hides the other racer's name label and shows it again. The frame that took the key
    // may not be shown yet when the tap ends: each picture waits for the frame after it.
    host.game.keyboard->Tap("F5");
    host.game.keyboard->Run(kMaxStepsPerFrame + 1);
    host.Keep(folder_, "18_race_labels_hidden");
    host.game.keyboard->Tap("F5");
    host.game.keyboard->Run(kMaxStepsPerFrame + 1);
    host.Keep(folder_, "18_race_labels_shown");
    ASSERT_NO_FATAL_FAILURE(RaceToTheTitle(host, guest, hostFrom, guestFrom));
    for (Seat* seat : {&host, &guest}) QuitAndExpectNoMessages(*seat);
}

INSTANTIATE_TEST_SUITE_P(Screens, NetworkRaceTest, AllScreenSizes(), ScreenSizeName);

// The second way in, at one size: its screens are those of the first.
class NetworkRaceClassicTest : public NetworkRaceTest {
protected:
    NetworkRaceClassicTest() {
        folder_ = "network_race_classic";
        dumpFrames_ = true;
    }
};

TEST_P(NetworkRaceClassicTest, AGuestTypesTheAddressInAndOutlivesItsHost) {
    Seat &host = host_, &guest = guest_;
    ASSERT_NO_FATAL_FAILURE(LaunchBoth(host, guest, "0.0.0.0", 27));
    guest.Keep(folder_, "27_classic_network_menu");
    ASSERT_NO_FATAL_FAILURE(HostFromTheMenu(host));

    // JOIN BY ADDRESS. The third digit of 127 moves on to the next number by itself; a full stop
    // ends a shorter one.
    guest.game.keyboard->Press("Down");
    guest.game.keyboard->Press("Return");
    ASSERT_TRUE(guest.Reaches(29, 0, 60s)) << ReadWholeFile(guest.SceneLog());
    guest.game.keyboard->Run(60);
    guest.Keep(folder_, "29_classic_address_entry");
    for (const char* key : {"1", "2", "7", "0", "period", "0", "period", "1"}) guest.game.keyboard->Tap(key);
    guest.game.keyboard->Run(30);
    guest.Keep(folder_, "29_classic_address_typed");
    guest.game.keyboard->Press("Return");
    ASSERT_TRUE(guest.Reaches(32, 0, 60s)) << ReadWholeFile(guest.SceneLog());
    ASSERT_TRUE(guest.Reaches(34, 0, 60s)) << ReadWholeFile(guest.SceneLog());
    size_t hostFrom = 0, guestFrom = 0;
    ASSERT_NO_FATAL_FAILURE(ReadyAndStart(host, guest, hostFrom, guestFrom));
    ASSERT_TRUE(guest.Reaches(18, guestFrom, 60s)) << ReadWholeFile(guest.SceneLog());
    RaceAWhile(host, guest);

    // The host dies without a word. The guest stops hearing it and, once it counts it gone,
    // veils the race; then it leaves for the title with nobody's key, and its peer is gone. The
    // veil stands 240 steps wherever the car was: the guest keeps its first frame, which the
    // test reads once the guest is at the title.
    const pid_t guestPid = guest.game.game->Pid();
    EXPECT_GT(UdpSockets(guestPid), 0);
    host.game.game->Signal(SIGKILL);
    ASSERT_TRUE(host.game.game->Wait(90s).has_value());
    ASSERT_TRUE(guest.Reaches(1, guestFrom, 90s)) << ReadWholeFile(guest.SceneLog());
    const std::optional<Screenshot> veiled = ReadPng(Frames(guest) + "/connection_lost.png");
    ASSERT_TRUE(veiled) << "the guest kept no veiled frame\n"
                        << ReadWholeFile(guest.work.Path() + "/network.log");
    guest.Keep(folder_, "18_race_host_lost", *veiled);
    EXPECT_TRUE(Veiled(*veiled));
    guest.game.keyboard->Run(60);
    guest.Keep(folder_, "01_title_after_the_host_was_lost");
    EXPECT_EQ(UdpSockets(guestPid), 0);
    QuitAndExpectNoMessages(guest);
    // Its log is whole once it has ended: the join went to the typed address.
    EXPECT_NE(ReadWholeFile(guest.work.Path() + "/network.log").find("Setting host IP (127.0.0.1)..."),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Screens, NetworkRaceClassicTest,
                         ::testing::Values(ScreenSize{640, 480, 0}), ScreenSizeName);

// A remote player's name label: the topmost band of its yellow in the picture, above the HUD's
// minimap marker; and under it, as deep as two labels, the pixels of a machine's body: coloured,
// but neither the label, the grass nor the kerb (the road and a shadow are grey).
struct LabelAndBody {
    int left = 0, right = -1, top = 0, bottom = -1;
    int bodyPixels = 0;
};

bool LabelYellow(uint32_t rgb) {
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    return r > 200 && g > 200 && b < 60;
}

bool BodyColoured(uint32_t rgb) {
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    if (std::max({r, g, b}) - std::min({r, g, b}) <= 40 || LabelYellow(rgb)) return false;
    const bool grass = g > r + 30 && g > b + 20, kerb = r > g + 60 && r > b + 60;
    return !grass && !kerb;
}

LabelAndBody FindLabelAndBody(const Screenshot& shot) {
    LabelAndBody found;
    // Right of 85 % of the width stand the HUD's times and laps.
    const int width = shot.width * 17 / 20;
    for (int y = shot.height / 5; y < shot.height * 3 / 4; ++y) {
        const int yellow = Count(shot, 0, y, width, 1, LabelYellow);
        if (yellow == 0) {
            if (found.bottom >= 0 && y - found.bottom > 2) break;
            continue;
        }
        if (found.bottom < 0) found.top = y, found.left = width;
        found.bottom = y;
        for (int x = 0; x < width; ++x)
            if (LabelYellow(shot.At(x, y)))
                found.left = std::min(found.left, x), found.right = std::max(found.right, x);
    }
    if (found.bottom < 0) return found;
    const int depth = 2 * (found.bottom - found.top + 1);
    found.bodyPixels = Count(shot, found.left, found.bottom + 1, found.right - found.left + 1, depth,
                             BodyColoured);
    return found;
}

// Nobody at the wheel: both machines stay on the grid, the guest's beside the host's.
class NetworkRaceMachinesTest : public NetworkRaceTest {
protected:
    NetworkRaceMachinesTest() {
        folder_ = "network_race_machines";
        autopilot_ = "0";
    }
    // The host in KESTREL, the guest this many machines left of it in the entry room's list:
    // the host's picture once the guest's label shows on the grid.
    Screenshot HostsGridPicture(Seat& host, Seat& guest, int guestLefts, const std::string& stage) {
        Screenshot shot;
        LaunchBoth(host, guest, "127.0.0.1", 28);
        HostFromTheMenu(host);
        JoinByTheStoredAddress(guest);
        if (HasFatalFailure()) return shot;
        guest.game.keyboard->Run(60);
        for (int k = 0; k < guestLefts; ++k) guest.game.keyboard->Press("Left");
        size_t hostFrom = 0, guestFrom = 0;
        ReadyAndStart(host, guest, hostFrom, guestFrom);
        if (HasFatalFailure() || !host.Reaches(18, hostFrom, kHangBound)) return shot;
        // Past the countdown, whose signs stand in the middle of the picture.
        host.game.keyboard->Run(600);
        shot = WaitForScreen(*host.game.x, [](const Screenshot& s) { return FindLabelAndBody(s).bottom >= 0; },
                             kHangBound);
        host.Keep(folder_, stage, shot);
        guest.Keep(folder_, stage);
        for (Seat* seat : {&host, &guest}) QuitAndExpectNoMessages(*seat);
        return shot;
    }
};

// KESTREL's rival row has no OBELISK: the host's game loads its guest's machine because the
// guest drives it. The host sees its guest's OBELISK as it sees a KESTREL guest: the body under
// the label, where the label stands.
TEST_P(NetworkRaceMachinesTest, TheHostSeesTheGuestsRemoteMachineWholeWhateverItsRivalRow) {
    const Screenshot kestrel = HostsGridPicture(host_, guest_, 0, "18_grid_guest_kestrel");
    ASSERT_FALSE(HasFatalFailure());
    // OBELISK is one to the left of KESTREL in the room's list of unlocked machines.
    Seat host{"HOSTA", GetParam()}, guest{"GUESTB", GetParam()};
    const Screenshot obelisk = HostsGridPicture(host, guest, 1, "18_grid_guest_obelisk");
    ASSERT_FALSE(HasFatalFailure());
    const LabelAndBody a = FindLabelAndBody(kestrel), b = FindLabelAndBody(obelisk);
    ASSERT_GE(a.bottom, 0) << "no label over the KESTREL guest";
    ASSERT_GE(b.bottom, 0) << "no label over the OBELISK guest";
    EXPECT_NEAR(b.left, a.left, 2);
    EXPECT_NEAR(b.top, a.top, 2);
    EXPECT_GT(a.bodyPixels, 50) << "the KESTREL guest's body under its label";
    EXPECT_GT(b.bodyPixels, a.bodyPixels / 2) << "the OBELISK guest's body under its label, "
                                              << a.bodyPixels << " for KESTREL's";
}

INSTANTIATE_TEST_SUITE_P(Screens, NetworkRaceMachinesTest,
                         ::testing::Values(ScreenSize{640, 480, 0}), ScreenSizeName);

// A remote player's name label: rows of its yellow wider than the minimap's marker, four of
// them on end as a sparks' yellow lines never are, between the HUD's times at the top and its
// instruments at the bottom, left of its laps.
bool NameLabelShown(const Screenshot& shot) {
    const int width = shot.width * 17 / 20;
    int rows = 0;
    for (int y = shot.height / 5; y < shot.height * 3 / 4 && rows < 4; ++y) {
        int left = width, right = -1, yellow = 0;
        for (int x = 0; x < width; ++x) {
            if (!LabelYellow(shot.At(x, y))) continue;
            ++yellow;
            left = std::min(left, x);
            right = x;
        }
        rows = yellow >= 8 && right - left >= 30 ? rows + 1 : 0;
    }
    return rows == 4;
}

// The time left's two big digits at the top centre: their white faces and dark outlines over
// the sky, which has neither.
bool TimeLeftShown(const Screenshot& shot) {
    const int left = shot.width / 2 - 48, top = 16, w = 112, h = 64;
    const int white = Count(shot, left, top, w, h, [](uint32_t rgb) {
        return (rgb >> 16 & 0xFF) > 235 && (rgb >> 8 & 0xFF) > 235 && (rgb & 0xFF) > 235;
    });
    const int dark = Count(shot, left, top, w, h, [](uint32_t rgb) { return Brightness(rgb) < 250; });
    return white > 200 && dark > 300;
}

// The minimap's marker of a remote racer: pink, a red with blue well above its green, which
// neither the kerbs' red nor the machines' orange have.
int RemoteMarkerPixels(const Screenshot& shot) {
    return Count(shot, 0, 0, shot.width, shot.height, [](uint32_t rgb) {
        const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
        return r > 200 && b > g + 40 && r > b + 30;
    });
}

// A network race to its end, then each game's title "Time Attack": a race alone against the
// clock on both, the host's with no copy of its guest and the guest's with no veil of a lost
// host. Each races on well past its countdown, the time left over the course and no other
// player's label or marker in its picture.
class NetworkRaceTimeAttackTest : public NetworkRaceTest {
protected:
    NetworkRaceTimeAttackTest() { folder_ = "network_race_time_attack"; }
};

TEST_P(NetworkRaceTimeAttackTest, BothGamesRaceAloneAgainstTheClockAfterNetworkRace) {
    Seat &host = host_, &guest = guest_;
    size_t hostFrom = 0, guestFrom = 0;
    ASSERT_NO_FATAL_FAILURE(MeetAndRace(host, guest, hostFrom, guestFrom));
    ASSERT_NO_FATAL_FAILURE(RaceToTheTitle(host, guest, hostFrom, guestFrom));
    size_t from[2] = {};
    for (int k = 0; k < 2; ++k) {
        Seat& seat = k == 0 ? host : guest;
        // Past the title's fade-in, the prompt; past the flash, "Time Attack".
        seat.game.keyboard->Run(60);
        seat.Keep(folder_, "01_title_after_the_race");
        from[k] = seat.SceneLines();
        seat.game.keyboard->Press("Return");
        seat.game.keyboard->Run(30);
        seat.game.keyboard->Press("Return");
    }
    for (int k = 0; k < 2; ++k) {
        Seat& seat = k == 0 ? host : guest;
        ASSERT_TRUE(seat.Reaches(18, from[k], 60s)) << seat.name << "\n" << ReadWholeFile(seat.SceneLog());
    }
    // The countdown's 240 steps and as many again.
    for (Seat* seat : {&host, &guest}) seat->game.keyboard->Run(240 + 300);
    for (int k = 0; k < 2; ++k) {
        Seat& seat = k == 0 ? host : guest;
        const Screenshot shot = seat.Keep(folder_, "18_time_attack_after_the_countdown");
        const std::vector<int> scenes = seat.Scenes();
        EXPECT_EQ(scenes.back(), 18) << seat.name << "\n" << ReadWholeFile(seat.SceneLog());
        EXPECT_TRUE(TimeLeftShown(shot)) << seat.name;
        EXPECT_FALSE(NameLabelShown(shot)) << seat.name;
        EXPECT_EQ(RemoteMarkerPixels(shot), 0) << seat.name;
    }
    for (Seat* seat : {&host, &guest}) QuitAndExpectNoMessages(*seat);
}

INSTANTIATE_TEST_SUITE_P(Screens, NetworkRaceTimeAttackTest,
                         ::testing::Values(ScreenSize{640, 480, 0}), ScreenSizeName);

}  // namespace

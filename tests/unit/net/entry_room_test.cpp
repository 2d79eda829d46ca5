#include "net/entry_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <chrono>
#include <cstring>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_state.h"
#include "app/scene_manager.h"
#include "frontend/course_select.h"
#include "frontend/widgets/menu_style.h"
#include "input/input_devices.h"
#include "net/lobby/lobby_client.h"
#include "net/network_conf.h"
#include "net/race/race_peer.h"
#include "options/option_data.h"
#include "platform/peer/memory_transport.h"
#include "sound/sound_manager.h"
#include "sprites/sprite_queue.h"
#include "support/menu_fixture.h"
#include "support/working_folder.h"

namespace {

using namespace std::chrono_literals;

constexpr uint16_t kRacePort = 41234;
constexpr int kSoundClassicChange = 2, kSoundVariant = 7, kSoundReady = 22;

// One player's program: its session, peer, room, game state and keyboard, put in place of the
// globals while it takes a step.
struct Player {
    const char* name;
    int32_t role;
    bool classic;
    CRaceSession session;
    CRacePeer* peer = nullptr;  // the room deletes it when it leaves
    CEntryRoomScene room;
    CGameState game{};
    uint8_t keys[256] = {};
    uint8_t prevKeys[256] = {};
    platform::JoystickState joy{};
    platform::JoystickState prevJoy{};

    Player(const char* n, int32_t r, bool c) : name(n), role(r), classic(c) {
        room.classic = c;
        ResetGameState();
        game = g_gameState;
        game.scene = c ? kSceneClassicEntryRoom : kSceneEntryRoom;
        game.scenePhase = kPhaseInit;
        game.networkRole = r;
    }
    ~Player() { delete peer; }
    int32_t PacketState() { return int32_t(session.GetPacket().Word(race_packet::kStateWord) & 0xFF); }
    uint32_t PacketWord() { return session.GetPacket().Word(race_packet::kStateWord); }
    bool InRoom() const { return game.scene == (classic ? kSceneClassicEntryRoom : kSceneEntryRoom); }
};

class EntryRoomTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        setenv("VLMR_TEST_LOOPBACK_ONLY", "1", 1);
        savedOptions_ = g_optionData;
        options_.SetDefaults();
        options_.SetRaceHostAddress("127.0.0.1");
        g_optionData = &options_;
        savedSession_ = g_raceSession;
        std::istringstream in("RacePort=" + std::to_string(kRacePort) + "\n");
        conf_.Read(in);
    }
    void TearDown() override {
        players_.clear();
        g_racePeer = nullptr;
        g_raceSession = savedSession_;
        g_optionData = savedOptions_;
        g_gameState = CGameState{};
        ResetGameState();
        MenuFixture::TearDown();
    }

    CRacePeer* MakePeer(Player& p) {
        CRacePeer::Setup setup;
        setup.session = &p.session;
        setup.conf = &conf_;
        setup.transport = [this] { return network_.MakeTransport(); };
        setup.settings.dropTimeoutMs = 1000;
        auto* peer = new CRacePeer(setup);
        EXPECT_TRUE(peer->SetName(p.name));
        EXPECT_EQ(peer->Create(), 0);
        return peer;
    }
    // A player whose peer has hosted (role 1) or joined (role 2), its room not yet started.
    Player& Join(const char* name, int32_t role, bool classic = false) {
        players_.push_back(std::make_unique<Player>(name, role, classic));
        Player& p = *players_.back();
        p.peer = MakePeer(p);
        EXPECT_EQ(role == 1 ? p.peer->Host() : p.peer->Connect(), 0) << name;
        return p;
    }

    // One fixed step of the player's program with these keys and controller buttons held.
    void Step(Player& p, std::initializer_list<uint8_t> held = {},
              std::initializer_list<int> buttons = {}) {
        std::memcpy(p.prevKeys, p.keys, sizeof p.keys);
        std::memset(p.keys, 0, sizeof p.keys);
        for (uint8_t key : held) p.keys[key] = 0x80;
        p.prevJoy = p.joy;
        p.joy = {};
        for (int button : buttons) p.joy.buttons[button] = 0x80;
        std::memcpy(g_prevKeyState, p.prevKeys, sizeof p.prevKeys);
        std::memcpy(g_keyState, p.keys, sizeof p.keys);
        g_joyState = p.joy;
        g_prevJoyState = p.prevJoy;
        g_raceSession = &p.session;
        g_racePeer = p.peer;
        g_gameState = p.game;
        std::swap(p.room, p.classic ? g_classicEntryRoomScene : g_entryRoomScene);
        UpdateSoundFrame();
        UpdateScene();
        std::swap(p.room, p.classic ? g_classicEntryRoomScene : g_entryRoomScene);
        p.game = g_gameState;
        p.peer = g_racePeer;
        g_racePeer = nullptr;
    }
    // A key newly pressed, then let go.
    void Press(Player& p, uint8_t key) {
        Step(p, {key});
        Step(p);
    }
    // Steps every player still in its room until the condition holds; the network runs on its
    // own threads, so a generous limit and a short pause between rounds.
    template <class Condition>
    bool StepUntil(Condition done) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            for (auto& p : players_)
                if (p->InRoom()) Step(*p);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Every room started and every player listed on every peer.
    bool Settled() {
        // One round more: a room puts its cursor on its row in the step after it is listed.
        return StepUntil([this] {
            for (auto& p : players_)
                for (int i = 0; i < int(players_.size()); ++i)
                    if (!p->room.rows[i].used || p->room.rows[i].playerId != players_[0]->room.rows[i].playerId)
                        return false;
            return true;
        }) && StepUntil([round = 0]() mutable { return round++ > 0; });
    }
    // Waits, without stepping, until every peer holds what the host sent last.
    bool HostPacketArrived(int32_t state) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        auto arrived = [&] {
            for (auto& p : players_)
                if (p->peer && p->session.GetHostState() != state) return false;
            return true;
        };
        while (!arrived() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
        return arrived();
    }
    // The cursor moved onto an item by up or down presses, each snapped by the room.
    void MoveTo(Player& p, int32_t item) {
        for (int tries = 0; tries < 24 && p.room.menu.GetCursor() != item; ++tries) Press(p, kKeyDown);
        ASSERT_EQ(p.room.menu.GetCursor(), item) << p.name;
    }
    // Steps until the player's own row shows what its packet carries.
    bool OwnRowShows(Player& p, int32_t machine, int32_t variant) {
        return StepUntil([&] {
            const CRaceSlot& own = p.room.rows[p.room.localSlot];
            return own.machine == machine && own.variant == variant;
        });
    }

    platform::MemoryNetwork network_;
    CNetworkConf conf_;
    COptionData options_{};
    COptionData* savedOptions_ = nullptr;
    CRaceSession* savedSession_ = nullptr;
    WorkingFolder folder_;  // "network.log"
    std::vector<std::unique_ptr<Player>> players_;
};

TEST(EntryRoomCursor, TheHostSkipsTheOtherPlayersRows) {
    const int32_t expected[kRoomItemCount] = {0, 1, 2, 10, 4, 5, 6, 7, 8, 2, 10, 11};
    for (bool classic : {false, true})
        for (int32_t item = 0; item < kRoomItemCount; ++item)
            EXPECT_EQ(EntryRoomSnapCursor(item, kRoomFirstRow, true, classic), expected[item])
                << "item " << item << (classic ? " classic" : "");
}

TEST(EntryRoomCursor, AGuestKeepsToItsOwnRowReadyAndExit) {
    // Row per own slot: where items 0..11 lead. The own row and exit stay; the rows next to
    // the own row lead to exit above and ready below before items 0 and 9 lead home.
    struct Case {
        int32_t slot;
        int32_t to[kRoomItemCount];
    };
    const Case room34[] = {
        {0, {2, 11, 2, 10, 4, 5, 6, 7, 8, 2, 10, 11}},  // no listing yet: no slot of its own
        {1, {3, 1, 11, 3, 10, 5, 6, 7, 8, 3, 10, 11}},
        {2, {4, 1, 2, 11, 4, 10, 6, 7, 8, 4, 10, 11}},
        {5, {7, 1, 2, 3, 4, 5, 11, 7, 10, 7, 10, 11}},
        {6, {8, 1, 2, 3, 4, 5, 6, 11, 8, 10, 10, 11}},
        {7, {9, 1, 2, 3, 4, 5, 6, 7, 11, 9, 10, 11}},
    };
    for (const Case& c : room34)
        for (int32_t item = 0; item < kRoomItemCount; ++item)
            EXPECT_EQ(EntryRoomSnapCursor(item, kRoomFirstRow + c.slot, false, false), c.to[item])
                << "slot " << c.slot << " item " << item;
    // Scene 33: no ready item; both neighbours and items 0 and 10 lead to the exit or home.
    const Case room33[] = {
        {1, {3, 1, 11, 3, 11, 5, 6, 7, 8, 9, 3, 11}},
        {4, {6, 1, 2, 3, 4, 11, 6, 11, 8, 9, 6, 11}},
        {7, {9, 1, 2, 3, 4, 5, 6, 7, 11, 9, 11, 11}},
    };
    for (const Case& c : room33)
        for (int32_t item = 0; item < kRoomItemCount; ++item)
            EXPECT_EQ(EntryRoomSnapCursor(item, kRoomFirstRow + c.slot, false, true), c.to[item])
                << "classic slot " << c.slot << " item " << item;
}

TEST_F(EntryRoomTest, ALiveGuestCursorNeverReachesTheCourseLapsOrOtherRows) {
    Player& host = Join("HOST", 1);
    Player& guest = Join("GUEST", 2);
    ASSERT_TRUE(Settled());
    // The first visit of the run starts on the own row.
    EXPECT_EQ(host.room.menu.GetCursor(), kRoomFirstRow);
    EXPECT_EQ(guest.room.menu.GetCursor(), kRoomFirstRow + 1);
    std::vector<int32_t> seen;
    for (uint8_t key : {kKeyDown, kKeyDown, kKeyDown, kKeyUp, kKeyUp, kKeyUp, kKeyUp}) {
        Press(guest, key);
        seen.push_back(guest.room.menu.GetCursor());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 11, 3, 11, 10, 3, 11}));
}

TEST_F(EntryRoomTest, GuestReadyThenTheHostStartsAndBothRaceTheSameCourseAndLaps) {
    Player& host = Join("HOST", 1);
    Player& guest = Join("GUEST", 2);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(host.PacketState(), 1);
    EXPECT_EQ(guest.PacketState(), 0);  // a guest keeps 0 in the room

    // The host picks course choice 1 and 3 laps (choice 0), then the guest its machine.
    Press(host, kKeyUp);
    Press(host, kKeyUp);
    ASSERT_EQ(host.room.menu.GetCursor(), kRoomCourse);
    Step(host, {kKeyRight});
    EXPECT_TRUE(Played(kSoundCarouselMove));
    Step(host);
    Step(guest, {kKeyRight});
    Step(guest);
    ASSERT_TRUE(OwnRowShows(guest, 1, 1));  // machine 1: automatic only
    EXPECT_STREQ(guest.room.rows[1].name, "GUEST");

    // Start refused while the guest is not ready.
    MoveTo(host, kRoomReady);
    ClearQueues();
    Press(host, kKeyReturn);
    EXPECT_EQ(host.room.startCountdown, 0);
    EXPECT_EQ(host.PacketState(), 1);
    EXPECT_FALSE(Played(kSoundReady));

    MoveTo(guest, kRoomReady);
    Press(guest, kKeyReturn);
    EXPECT_TRUE(Played(kSoundReady));
    ASSERT_TRUE(StepUntil([&] { return host.room.rows[1].ready == 1; }));
    ASSERT_TRUE(StepUntil([&] { return guest.room.courseChoice == 1; }));

    Press(host, kKeyReturn);
    EXPECT_TRUE(Played(kSoundReady));
    EXPECT_EQ(host.room.startCountdown, 2);  // set at the press, counted in the step after
    EXPECT_EQ(host.PacketState(), 2);
    // Rounds of one step each; between them every peer gets what the host sent.
    int hostRound = -1, guestRound = -1;
    for (int round = 0; round < 10 && (hostRound < 0 || guestRound < 0); ++round) {
        const int32_t sent = host.PacketState();
        for (auto [p, at] : {std::pair{&host, &hostRound}, std::pair{&guest, &guestRound}}) {
            if (!p->InRoom()) continue;
            Step(*p);
            if (p->game.scene == kSceneRace) *at = round;
        }
        ASSERT_TRUE(HostPacketArrived(sent));
    }
    ASSERT_EQ(host.game.scene, kSceneRace);
    ASSERT_EQ(guest.game.scene, kSceneRace);
    EXPECT_LE(std::abs(hostRound - guestRound), 1);
    EXPECT_LT(host.room.startCountdown, 60);  // the host's own packet started it, not the countdown
    EXPECT_EQ(host.game.raceKind, 2);
    EXPECT_EQ(guest.game.raceKind, 3);
    for (Player* p : {&host, &guest}) {
        EXPECT_EQ(p->game.raceMode, 3) << p->name;
        EXPECT_EQ(p->game.course, g_courseList[1]) << p->name;
        EXPECT_EQ(p->session.GetLapChoice(), 0) << p->name;
        EXPECT_NE(p->peer, nullptr) << p->name;  // the race sends through it
    }
    EXPECT_EQ(guest.game.machine, 1);
    EXPECT_EQ(guest.game.transmission, 1);
    EXPECT_EQ(host.game.machine, 0);
    EXPECT_EQ(host.session.GetSlot(0).state, 2);
}

TEST_F(EntryRoomTest, AVacatedRowBlocksTheStartUntilAListingFillsTheSlotsWithoutDuplicates) {
    Player& host = Join("HOST", 1);
    Player& leaver = Join("LEAVER", 2);
    Player& stayer = Join("STAYER", 2);
    ASSERT_TRUE(Settled());
    for (Player* guest : {&leaver, &stayer}) {
        MoveTo(*guest, kRoomReady);
        Press(*guest, kKeyReturn);
    }
    ASSERT_TRUE(StepUntil([&] { return host.room.rows[1].ready && host.room.rows[2].ready; }));
    ASSERT_TRUE(EntryRoomCanStart(host.room));

    // The leaver goes: its row keeps no player, and the start is refused.
    MoveTo(leaver, kRoomExit);
    Press(leaver, kKeyReturn);
    EXPECT_EQ(leaver.game.scene, kSceneMainMenu);
    EXPECT_EQ(leaver.peer, nullptr);
    ASSERT_TRUE(StepUntil([&] { return host.room.rows[1].playerId == 0; }));
    EXPECT_FALSE(EntryRoomCanStart(host.room));
    MoveTo(host, kRoomReady);
    Press(host, kKeyReturn);
    EXPECT_EQ(host.PacketState(), 1);

    // X lists the players again at once: the stayer moves up, no row is left twice.
    Press(host, kKeyX);
    const int32_t stayerId = stayer.session.GetLocalPlayer();
    ASSERT_TRUE(StepUntil([&] {
        const CRaceSlot& row = host.room.rows[1];
        return row.used && row.playerId == stayerId && row.ready == 1;
    }));
    EXPECT_STREQ(host.room.rows[1].name, "STAYER");
    EXPECT_EQ(host.room.rows[2].used, 0);
    for (int i = 0; i < kRaceSlotCount; ++i)
        for (int j = i + 1; j < kRaceSlotCount; ++j)
            if (host.room.rows[i].used && host.room.rows[j].used) {
                EXPECT_NE(host.room.rows[i].playerId, host.room.rows[j].playerId) << i << " " << j;
            }
    Press(host, kKeyReturn);
    EXPECT_EQ(host.PacketState(), 2);
}

TEST_F(EntryRoomTest, MachinesWrapThroughTheUnlockedListAndMachinesOneAndSixAreAutomatic) {
    Player& host = Join("HOST", 1);
    ASSERT_TRUE(Settled());
    ASSERT_EQ(host.room.unlockedCount, 11);  // the defaults: machines 0..10
    struct Move {
        uint8_t key;
        int32_t machine, variant;
    };
    host.session.SetVariant(0);
    ASSERT_TRUE(OwnRowShows(host, 0, 0));
    const Move moves[] = {{kKeyLeft, 10, 0}, {kKeyRight, 0, 0}, {kKeyRight, 1, 1},
                          {kKeyRight, 2, 1}, {kKeyRight, 3, 1}, {kKeyRight, 4, 1},
                          {kKeyRight, 5, 1}, {kKeyRight, 6, 1}};
    for (const Move& m : moves) {
        ClearQueues();
        Step(host, {m.key});
        EXPECT_TRUE(Played(kSoundCarouselMove));
        Step(host);
        ASSERT_TRUE(OwnRowShows(host, m.machine, m.variant)) << m.machine;
    }
    // On machine 6 the shift controls and a decide keep AT, silently.
    for (uint8_t key : {kKeyNumpad2, kKeyNumpad8, kKeyReturn}) {
        ClearQueues();
        Press(host, key);
        EXPECT_FALSE(Played(kSoundVariant));
        EXPECT_EQ(host.PacketWord() & race_packet::kVariantBit, race_packet::kVariantBit);
    }
    // Machine 7 can be manual: each control toggles.
    Step(host, {kKeyRight});
    Step(host);
    ASSERT_TRUE(OwnRowShows(host, 7, 1));
    ClearQueues();
    Press(host, kKeyNumpad8);
    EXPECT_TRUE(Played(kSoundVariant));
    ASSERT_TRUE(OwnRowShows(host, 7, 0));
    Press(host, kKeyNumpad2);
    ASSERT_TRUE(OwnRowShows(host, 7, 1));
    // A machine missing from the list starts from the first entry.
    host.session.SetMachine(12);
    ASSERT_TRUE(OwnRowShows(host, 12, 1));
    Step(host, {kKeyRight});
    Step(host);
    EXPECT_TRUE(OwnRowShows(host, 1, 1));
}

// On the own row the Down and Up arrows are shift controls as well as the cursor's: the press
// that moves the cursor onto the row or off it leaves the gears alone; Return, the keypad's
// shift keys and the controller's shift buttons there change them. The host's row is slot 0;
// the guest's is slot 7, the last row, which Up from READY reaches directly.
TEST_F(EntryRoomTest, OnlyAPressThatLeavesTheCursorOnTheOwnRowChangesTheGears) {
    Player& host = Join("HOST", 1);
    for (const char* name : {"G1", "G2", "G3", "G4", "G5", "G6", "G7"}) Join(name, 2);
    Player& guest = *players_.back();
    ASSERT_TRUE(Settled());
    ASSERT_EQ(guest.room.localSlot, 7);
    const int shiftUp = g_inputRecord.buttonMap[kButtonShiftUp];
    const int shiftDown = g_inputRecord.buttonMap[kButtonShiftDown];
    constexpr int32_t kGuestRow = kRoomFirstRow + 7;
    const struct {
        const char* what;
        Player* player;
        int32_t from;
        uint8_t key;  // or kKeyNone for the button
        int button;
        int32_t to;
        bool changes;
    } cases[] = {
        {"host: Down from LAPS onto the row", &host, kRoomLaps, kKeyDown, -1, kRoomFirstRow, false},
        {"host: Up from START onto the row", &host, kRoomReady, kKeyUp, -1, kRoomFirstRow, false},
        {"host: Down off the row", &host, kRoomFirstRow, kKeyDown, -1, kRoomReady, false},
        {"host: Up off the row", &host, kRoomFirstRow, kKeyUp, -1, kRoomLaps, false},
        {"host: Return", &host, kRoomFirstRow, kKeyReturn, -1, kRoomFirstRow, true},
        {"host: keypad 2", &host, kRoomFirstRow, kKeyNumpad2, -1, kRoomFirstRow, true},
        {"host: shift-up button", &host, kRoomFirstRow, kKeyNone, shiftUp, kRoomFirstRow, true},
        {"host: shift-down button", &host, kRoomFirstRow, kKeyNone, shiftDown, kRoomFirstRow, true},
        {"guest: Up from READY onto the row", &guest, kRoomReady, kKeyUp, -1, kGuestRow, false},
        {"guest: Down from EXIT onto the row", &guest, kRoomExit, kKeyDown, -1, kGuestRow, false},
        {"guest: Down off the row", &guest, kGuestRow, kKeyDown, -1, kRoomReady, false},
        {"guest: Up off the row", &guest, kGuestRow, kKeyUp, -1, kRoomExit, false},
        {"guest: Return", &guest, kGuestRow, kKeyReturn, -1, kGuestRow, true},
        {"guest: keypad 8", &guest, kGuestRow, kKeyNumpad8, -1, kGuestRow, true},
        {"guest: shift-up button", &guest, kGuestRow, kKeyNone, shiftUp, kGuestRow, true},
        {"guest: shift-down button", &guest, kGuestRow, kKeyNone, shiftDown, kGuestRow, true},
    };
    for (const auto& c : cases) {
        Player& p = *c.player;
        const auto variant = [&] { return (p.PacketWord() & race_packet::kVariantBit) ? 1 : 0; };
        // The row shows what the packet carries, so a change is made from the gears on show.
        const int before = variant();
        ASSERT_TRUE(OwnRowShows(p, 0, before)) << c.what;
        p.room.menu.SetCursor(c.from);
        Step(p);
        ASSERT_EQ(p.room.menu.GetCursor(), c.from) << c.what;
        if (c.key != kKeyNone) {
            Step(p, {c.key});
        } else {
            Step(p, {}, {c.button});
        }
        Step(p);
        EXPECT_EQ(p.room.menu.GetCursor(), c.to) << c.what;
        EXPECT_EQ(variant() != before, c.changes) << c.what;
        ASSERT_TRUE(OwnRowShows(p, 0, variant())) << c.what;
    }
}

TEST_F(EntryRoomTest, TheHostWrapsLapsAndCourses) {
    Player& host = Join("HOST", 1);
    ASSERT_TRUE(Settled());
    auto bits = [&](uint32_t mask, int shift) { return int32_t((host.PacketWord() & mask) >> shift); };
    Press(host, kKeyUp);
    ASSERT_EQ(host.room.menu.GetCursor(), kRoomLaps);
    const struct {
        uint8_t key;
        int32_t laps;
    } lapMoves[] = {{kKeyLeft, 5}, {kKeyRight, 0}, {kKeyRight, 1}, {kKeyLeft, 0}, {kKeyLeft, 5}};
    // Each change starts from the choice the session read back from the host's own packet.
    for (const auto& m : lapMoves) {
        ClearQueues();
        Press(host, m.key);
        EXPECT_TRUE(Played(kSoundCursorMove));
        EXPECT_EQ(bits(race_packet::kLapsMask, race_packet::kLapsShift), m.laps);
        ASSERT_TRUE(StepUntil([&] { return host.room.lapChoice == m.laps; }));
    }
    Press(host, kKeyUp);
    ASSERT_EQ(host.room.menu.GetCursor(), kRoomCourse);
    const struct {
        uint8_t key;
        int32_t course;
    } courseMoves[] = {{kKeyLeft, 8}, {kKeyRight, 0}, {kKeyRight, 1}, {kKeyLeft, 0}, {kKeyLeft, 8}};
    for (const auto& m : courseMoves) {
        ClearQueues();
        Press(host, m.key);
        EXPECT_TRUE(Played(kSoundCarouselMove));
        EXPECT_EQ(bits(race_packet::kCourseMask, race_packet::kCourseShift), m.course);
        ASSERT_TRUE(StepUntil([&] { return host.room.courseChoice == m.course; }));
    }
    // The chosen course's name fades in, the others out.
    for (int i = 0; i < 20; ++i) Step(host);
    EXPECT_EQ(Alpha(host.room.courseColours[g_courseList[8]]), 0xFFu);
    EXPECT_EQ(Alpha(host.room.courseColours[g_courseList[0]]), 0u);
    EXPECT_EQ(Alpha(host.room.lapColours[5]), 0xFFu);
}

TEST_F(EntryRoomTest, AGuestCannotChangeTheCourseOrTheLaps) {
    Player& host = Join("HOST", 1);
    Player& guest = Join("GUEST", 2);
    ASSERT_TRUE(Settled());
    const uint32_t before = guest.PacketWord();
    // Its own row is its only row: arrows there change only its machine.
    guest.room.menu.SetCursor(kRoomCourse);
    Step(guest, {kKeyRight});
    EXPECT_EQ(guest.PacketWord() & (race_packet::kCourseMask | race_packet::kLapsMask),
              before & (race_packet::kCourseMask | race_packet::kLapsMask));
    EXPECT_EQ(guest.room.menu.GetCursor(), kRoomFirstRow + 1);
    (void)host;
}

TEST_F(EntryRoomTest, WhenTheHostLeavesTheGuestGoesToTheMainMenuWithoutAPeer) {
    Player& host = Join("HOST", 1);
    Player& guest = Join("GUEST", 2);
    ASSERT_TRUE(Settled());
    MoveTo(host, kRoomExit);
    ClearQueues();
    Press(host, kKeyReturn);
    EXPECT_TRUE(Played(kSoundBack));
    EXPECT_EQ(host.game.scene, kSceneMainMenu);
    EXPECT_EQ(host.game.networkRole, 0);
    EXPECT_EQ(host.peer, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !guest.InRoom(); }));
    EXPECT_EQ(guest.game.scene, kSceneMainMenu);
    EXPECT_EQ(guest.game.networkRole, 0);
    EXPECT_EQ(guest.peer, nullptr);
    EXPECT_EQ(guest.session.GetLocalPlayer(), 0);
}

TEST_F(EntryRoomTest, AGuestFindingTheRaceUnderWayLeavesAtOnceButNotInTheOlderRoom) {
    for (bool classic : {false, true}) {
        players_.clear();
        Player& host = Join("HOST", 1, classic);
        Player& guest = Join("GUEST", 2, classic);
        ASSERT_EQ(guest.peer->EnumeratePlayers(), 0);
        host.session.SetLocalState(3);
        host.peer->SendState();
        ASSERT_TRUE(HostPacketArrived(3));
        for (int step = 0; step < 3; ++step) Step(guest);
        EXPECT_EQ(guest.InRoom(), classic);
        EXPECT_EQ(guest.game.scene, classic ? kSceneClassicEntryRoom : kSceneMainMenu);
    }
}

TEST_F(EntryRoomTest, TheOlderRoomsDifferences) {
    Player& host = Join("HOST", 1, true);
    Player& guest = Join("GUEST", 2, true);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(host.PacketState(), 0);  // the host's state stays unset
    EXPECT_EQ(host.room.fontGroups[0], -1);
    // Highlights move by 4 a step.
    const int32_t before = int32_t(Alpha(host.room.courseColours[g_courseList[0]]));
    Step(host);
    EXPECT_EQ(int32_t(Alpha(host.room.courseColours[g_courseList[0]])), std::min(before + 4, 255));
    // Every change sounds the same, the transmission on every press.
    Press(host, kKeyUp);
    for (uint8_t key : {kKeyRight, kKeyLeft}) {
        ClearQueues();
        Press(host, key);
        EXPECT_TRUE(Played(kSoundClassicChange));
        EXPECT_FALSE(Played(kSoundCursorMove));
    }
    Press(host, kKeyDown);
    ASSERT_EQ(host.room.menu.GetCursor(), kRoomFirstRow);
    host.session.SetMachine(1);
    ASSERT_TRUE(OwnRowShows(host, 1, (host.PacketWord() & race_packet::kVariantBit) ? 1 : 0));
    ClearQueues();
    Press(host, kKeyNumpad2);
    EXPECT_TRUE(Played(kSoundClassicChange));
    // A guest has no ready; the host starts with nobody ready, silently.
    Press(guest, kKeyDown);
    EXPECT_EQ(guest.room.menu.GetCursor(), kRoomExit);
    EXPECT_EQ(guest.PacketWord() & race_packet::kReadyBit, 0u);
    MoveTo(host, kRoomReady);
    ClearQueues();
    Press(host, kKeyReturn);
    EXPECT_FALSE(Played(kSoundReady));
    EXPECT_EQ(host.PacketState(), 2);
    // The guest leaves for the classic main menu.
    Press(guest, kKeyReturn);
    EXPECT_EQ(guest.game.scene, kSceneClassicMainMenu);
    EXPECT_EQ(guest.peer, nullptr);
}

TEST_F(EntryRoomTest, OnlyTheFirstVisitOfARunStartsOnTheOwnRow) {
    Player& host = Join("HOST", 1);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(host.room.menu.GetCursor(), kRoomFirstRow);
    // Back in the room later in the same run: the cursor starts on the first item.
    host.game.scene = kSceneEntryRoom;
    host.game.scenePhase = kPhaseInit;
    Step(host);
    Step(host);
    EXPECT_EQ(host.room.menu.GetCursor(), kRoomCourse);
}

TEST_F(EntryRoomTest, TheRowsAsDrawnForTheHost) {
    Player& host = Join("HOST", 1);
    Player& guest = Join("GUEST", 2);
    ASSERT_TRUE(Settled());
    MoveTo(guest, kRoomReady);
    Press(guest, kKeyReturn);
    ASSERT_TRUE(StepUntil([&] { return host.room.rows[1].ready == 1; }));
    for (int i = 0; i < 20; ++i) Step(host);
    g_spriteCount = 0;
    std::swap(host.room, g_entryRoomScene);
    EntryRoomSceneDraw();
    std::swap(host.room, g_entryRoomScene);
    const std::vector<PrintedString> names = Prints(host.room.fontGroups[1]);
    ASSERT_EQ(names.size(), 9u);  // eight rows and one ready mark
    EXPECT_EQ(names[0].text, "HOST");
    EXPECT_FLOAT_EQ(names[0].x, 200);
    EXPECT_FLOAT_EQ(names[0].y, 142);
    EXPECT_EQ(names[1].text, "GUEST");
    EXPECT_EQ(names[2].text, "OK");
    EXPECT_FLOAT_EQ(names[2].x, 12);
    EXPECT_FLOAT_EQ(names[2].y, 168);
    EXPECT_EQ(names[3].text, "---");
    EXPECT_FLOAT_EQ(names[8].y, 142 + 26 * 7);
    const std::vector<PrintedString> labels = Prints(host.room.fontGroups[0]);
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_FLOAT_EQ(labels[0].x, 560);
    EXPECT_EQ(labels[2].text, "--");
    const std::vector<PrintedString> course = Prints(host.room.fontGroups[2]);
    ASSERT_EQ(course.size(), 1u);
    EXPECT_EQ(course[0].text, "oval");  // course choice 0    EXPECT_FLOAT_EQ(course[0].x, 200);
    EXPECT_FLOAT_EQ(course[0].y, kEntryRoomItems[kRoomCourse].y);
    // Sprites: the lap picture, each used row's machine icon, the dash marks of the six empty
    // rows and the menu's 24 pictures.
    int icons = 0, dashes = 0, laps = 0;
    for (const CSpriteRecord& s : QueuedSprites()) {
        const int member = int(s.texture & 0xFFFFFF);
        if (member >= kRoomMachineIcons && member < kRoomMachineIcons + 15 && Alpha(s.colour)) {
            ++icons;
            EXPECT_FLOAT_EQ(s.x, 412);
        }
        if (member == kRoomDashMark) {
            ++dashes;
            EXPECT_TRUE(s.x == 412 || s.x == 434 || s.x == 456) << s.x;
        }
        if (member >= kRoomLapPictures && member < kRoomLapPictures + 6 && Alpha(s.colour)) {
            ++laps;
            EXPECT_FLOAT_EQ(s.x, 200);
            EXPECT_FLOAT_EQ(s.y, kEntryRoomItems[kRoomLaps].y);
        }
    }
    EXPECT_EQ(icons, 2);
    EXPECT_EQ(dashes, 18);
    EXPECT_EQ(laps, 1);
}

TEST_F(EntryRoomTest, TheOlderRoomSpellsNamesInGlyphPictures) {
    Player& host = Join("AB", 1, true);
    ASSERT_TRUE(Settled());
    for (int i = 0; i < 70; ++i) Step(host);
    g_spriteCount = 0;
    std::swap(host.room, g_classicEntryRoomScene);
    ClassicEntryRoomSceneDraw();
    std::swap(host.room, g_classicEntryRoomScene);
    std::vector<CSpriteRecord> glyphs, dashes;
    for (const CSpriteRecord& s : std::span(g_spriteQueue, size_t(g_spriteCount))) {
        if (s.texture >> 24 == 0) glyphs.push_back(s);
        if (s.texture == MakeTextureHandle(1, kRoomDashMark)) dashes.push_back(s);
    }
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].texture, MakeTextureHandle(0, 20));  // "A"
    EXPECT_EQ(glyphs[1].texture, MakeTextureHandle(0, 21));  // "B"
    EXPECT_FLOAT_EQ(glyphs[1].x - glyphs[0].x, 22);
    EXPECT_EQ(dashes.size(), 21u);  // three for each empty name
    EXPECT_FLOAT_EQ(dashes[3].y - dashes[0].y, 32);
    EXPECT_EQ(host.room.fontGroups[0], -1);
}

}  // namespace

/*
 * Feeds decoded lobby items straight into CLobbyData, with no socket or thread, and checks the
 * state a client would read from it. Players and races are lists changed by the action number of
 * each item, and the created and entered race ids follow from the same items. Those ids are
 * positive for a real race, -1 for none and below that for an error. The own player has to be
 * announced before the races, as it is in these tests.
 */
#include "net/lobby/lobby_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/working_folder.h"

namespace {

CLobbyPlayerItem Player(uint8_t action, int32_t id, const std::string& name = "") {
    CLobbyPlayerItem item;
    item.action = action;
    item.id = id;
    item.name = name;
    return item;
}

// Network byte order read on a little-endian machine: the lowest byte 0xc0 is 192, then 0xa8 is
// 168, 0 and 5.
constexpr uint32_t kHost = 0x0500a8c0;  // 192.168.0.5

// Names follow from the ids, so race 4 is "r4" and member 9 is "p9", and a test can tell where an
// entry came from.
CLobbyRaceItem Race(uint8_t action, int32_t id, int32_t owner, std::vector<int32_t> members,
                    uint32_t host = kHost, int32_t port = 28165) {
    CLobbyRaceItem item;
    item.action = action;
    item.id = id;
    item.hostAddress = host;
    item.hostPort = port;
    item.ownerId = owner;
    item.name = 'r' + std::to_string(id);
    for (int32_t m : members) item.members.push_back({m, 'p' + std::to_string(m)});
    return item;
}

// Action 0 adds a player, 1 adds one and settles the own id if there is none yet, 2 removes by id,
// and an unknown action such as 9 changes nothing. The list comes out ordered by id, not by
// arrival: 7, 3, 5 is read as 3, 5, 7.
TEST(LobbyData, PlayersByAction) {
    CLobbyData data;
    data.OnPlayer(Player(0, 7, "Seven"));
    data.OnPlayer(Player(1, 3, "Me"));
    data.OnPlayer(Player(1, 5, "Other"));  // only the first action 1 is this client
    data.OnPlayer(Player(0, 7, "Again"));  // a present id stays as it is
    data.OnPlayer(Player(9, 8, "Odd"));
    EXPECT_EQ(data.GetOwnId(), 3);
    EXPECT_EQ(data.GetPlayers(),
              (std::vector<CLobbyPlayer>{{3, "Me"}, {5, "Other"}, {7, "Seven"}}));
    data.OnPlayer(Player(2, 5));
    EXPECT_EQ(data.GetPlayers(), (std::vector<CLobbyPlayer>{{3, "Me"}, {7, "Seven"}}));
}

TEST(LobbyData, RaceActionsMoveTheRacesAndThisClientsIds) {
    WorkingFolder folder;  // for the log lines it writes
    struct Step {
        CLobbyRaceItem race;
        int32_t created, entered;
        std::vector<int32_t> raceIds;
        const char* what;
    };
    const Step steps[] = {
        {Race(0, 2, 9, {9}), -1, -1, {2}, "another player's race listed"},
        {Race(1, 1, 3, {3}), 1, -1, {1, 2}, "this client's race created"},
        {Race(0, 1, 4, {4}), 1, -1, {1, 2}, "a listed id stays as it is"},
        {Race(2, 2, 9, {9, 3}), 1, 2, {1, 2}, "this client entered race 2"},
        {Race(3, 1, 3, {3}), 1, 2, {1, 2}, "action 3 of another race leaves the entry"},
        {Race(5, 9, 9, {9}), 1, 2, {1, 2}, "an update of an unlisted race adds nothing"},
        {Race(4, 1, 3, {}), -1, 2, {2}, "the created race is gone"},
        {Race(3, 2, 9, {9}), -1, -1, {2}, "this client left race 2"},
        {Race(2, 2, 9, {9, 3}, 0x010000e0), -1, -6, {2}, "a multicast host is refused"},
        {Race(2, 2, 9, {9, 3}, kHost, 0), -1, -6, {2}, "port 0 is refused"},
        {Race(2, 2, 9, {9, 3}, 0xffffffff), -1, -6, {2}, "broadcast is refused"},
        {Race(2, 2, 9, {9, 3}), -1, 2, {2}, "entered again"},
        {Race(4, 2, 9, {}), -1, -1, {}, "the entered race is gone"},
    };
    CLobbyData data;
    data.OnPlayer(Player(1, 3, "Me"));
    for (const Step& step : steps) {
        data.OnRace(step.race);
        EXPECT_EQ(data.GetCreatedRace(), step.created) << step.what;
        EXPECT_EQ(data.GetEnteredRace(), step.entered) << step.what;
        std::vector<int32_t> ids;
        for (const CLobbyRace& race : data.GetRaces()) ids.push_back(race.id);
        EXPECT_EQ(ids, step.raceIds) << step.what;
        if (step.race.action == 2) {
            // Holds for the refused hosts as well: the listed race takes the new members although
            // the entry becomes -6. Race 2 is at the back because it has the highest id.
            EXPECT_EQ(data.GetRaces().back().members.size(), 2u) << "updated by action 2";
        }
        if (step.entered == 2 && step.race.action == 2) {
            EXPECT_EQ(data.GetHostAddress().address, kHost);
            EXPECT_EQ(data.GetHostAddress().port, 28165);
        }
    }
    // The last step has emptied the list, so race 4 is now at index 0 and action 5 has a listed
    // race to update.
    data.OnRace(Race(0, 4, 9, {9}));
    CLobbyRaceItem started = Race(5, 4, 9, {9});
    started.state = 1;
    data.OnRace(started);
    EXPECT_EQ(data.GetRaces()[0].state, 1);
    EXPECT_EQ(data.GetRaces()[0].name, "r4");
}

TEST(LobbyData, KeepsThe256NewestChatLinesNewestFirst) {
    CLobbyData data;
    for (int i = 0; i < 3; ++i) {
        CLobbyChatLineItem line;
        line.text = std::to_string(i);
        data.OnChat(line);
    }
    // Asking for more lines than there are returns just those present.
    EXPECT_EQ(data.GetChatLines(80).size(), 3u);
    EXPECT_EQ(data.GetChatLines(80)[0].text, "2");
    // Brings the total to 257, one over the limit, so only "0" is lost. Counting down from "256",
    // the 80th line is 256 - 79 = 177.
    for (int i = 3; i < 257; ++i) {
        CLobbyChatLineItem line;
        line.text = std::to_string(i);
        line.senderId = i;
        data.OnChat(line);
    }
    EXPECT_EQ(data.GetChatLines(1000).size(), 256u);
    EXPECT_EQ(data.GetChatLines(1000).back().text, "1") << "the oldest line went";
    const std::vector<CLobbyChatLine> newest = data.GetChatLines(80);
    ASSERT_EQ(newest.size(), 80u);
    EXPECT_EQ(newest.front().text, "256");
    EXPECT_EQ(newest.back().text, "177");
}

TEST(LobbyData, ClearingLeavesOnlyARealRace) {
    CLobbyData data;
    // An answer left at its defaults counts as a refusal with no known reason, hence -6 for both
    // requests.
    CLobbyAnswerItem refused;
    data.OnCreateResult(refused);
    data.OnEnterResult(refused);
    EXPECT_EQ(data.GetCreatedRace(), -6);
    EXPECT_EQ(data.GetEnteredRace(), -6);
    data.ClearCreateError();
    data.ClearEnterError();
    EXPECT_EQ(data.GetCreatedRace(), -1);
    EXPECT_EQ(data.GetEnteredRace(), -1);
    data.OnPlayer(Player(1, 3, "Me"));
    data.OnRace(Race(1, 5, 3, {3}));
    // With a real race in place the clearing must do nothing, or the client would lose track of
    // the race it owns.
    data.ClearCreateError();
    EXPECT_EQ(data.GetCreatedRace(), 5);
}

}  // namespace

// Race positions and standings from laps, sections and distances.
#include <gtest/gtest.h>

#include <array>

#include "app/game_state.h"
#include "net/race/race_session.h"
#include "race/course/race_positions.h"

namespace {

using Positions = std::array<int32_t, 8>;

// The inputs of the ranking for one car. The defaults describe a car on its first lap, past the
// start line and not finished, so a case sets just what it is about.
struct Racer {
    int32_t laps = 1, section = 10;
    float distance = 100;
    uint8_t startPassed = 1, finished = 0, latched = 0;
    int32_t position = 0;  // before ranking
};

// The ranking reads the global racers and, in a network race, the session. Each test fills all
// eight cars with Put(), calls the function under test and reads the places back with Ranked().
class RacePositions : public testing::Test {
protected:
    void SetUp() override {
        // The global pointer is made to point at the fixture's own session, which dies with the
        // fixture, so TearDown has to put the old one back.
        savedSession_ = g_raceSession;
        g_raceSession = &session_;
        session_.Reset();
        g_gameState.raceKind = 0;
        g_gameState.playerRacer = 0;
    }
    void TearDown() override { g_raceSession = savedSession_; }

    static void Put(const std::array<Racer, 8>& racers) {
        for (int i = 0; i < 8; ++i) {
            CCarState& car = g_gameState.racers[i].car;
            const Racer& r = racers[i];
            car.laps = r.laps;
            car.currentSection = r.section;
            car.nextSectionDistance = r.distance;
            car.startPassed = r.startPassed;
            car.finished = r.finished;
            car.finishedLatched = r.latched;
            car.racePosition = r.position;
            // A value that no ranking produces, so a test can tell whether the standing was
            // written.
            car.standing = -9;
        }
    }
    // Indexed by racer, with the place as value: {1, 0, ...} means that racer 1 leads racer 0.
    static Positions Ranked() {
        Positions out;
        for (int i = 0; i < 8; ++i) out[i] = g_gameState.racers[i].car.racePosition;
        return out;
    }

    CRaceSession session_;
    CRaceSession* savedSession_ = nullptr;
};

// Racer i a little further on than racer i + 1 unless a case says otherwise.
std::array<Racer, 8> Field() {
    std::array<Racer, 8> racers;
    // Sections run from 20 for racer 0 down to 13 for racer 7 with equal laps and distances, so
    // the untouched field ranks in index order.
    for (int i = 0; i < 8; ++i) racers[i].section = 20 - i;
    return racers;
}

TEST_F(RacePositions, RankingCases) {
    const struct {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*change)(std::array<Racer, 8>&);
        Positions expected;
    } cases[] = {
        {"by section", [](std::array<Racer, 8>&) {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"a lap outweighs any section",
         [](std::array<Racer, 8>& r) { r[7].laps = 2, r[7].section = 0; }, {1, 2, 3, 4, 5, 6, 7, 0}},
        {"passing the start line counts as a lap",
         [](std::array<Racer, 8>& r) { r[0].startPassed = 0; }, {7, 0, 1, 2, 3, 4, 5, 6}},
        {"equal score: the smaller distance is ahead",
         [](std::array<Racer, 8>& r) { r[1].section = r[0].section, r[1].distance = 50; },
         {1, 0, 2, 3, 4, 5, 6, 7}},
        {"equal score and distance: the lower index is ahead",
         [](std::array<Racer, 8>& r) {
             // With the default distance of 100 all round, nothing but the index is left to
             // decide.
             for (Racer& x : r) x.section = 5;
         },
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"a latched finish keeps its place however far the others get",
         [](std::array<Racer, 8>& r) {
             // Racers 0, 1 and 6 have finished with 3 laps and hold places 0 to 2. Racers 2 to 5
             // then reach 9 laps and still get only places 3 to 6; racer 7, on its first lap,
             // comes last.
             for (int i : {0, 1, 6}) r[i].latched = 1, r[i].laps = 3;
             r[0].position = 0, r[1].position = 1, r[6].position = 2;
             for (int i = 2; i < 6; ++i) r[i].laps = 9;
         },
         {0, 1, 3, 4, 5, 6, 2, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new field, so changes do not carry over to the next.
        std::array<Racer, 8> racers = Field();
        c.change(racers);
        Put(racers);
        RankRacers();
        EXPECT_EQ(Ranked(), c.expected);
    }
}

TEST_F(RacePositions, AFinishIsLatchedAndHeld) {
    std::array<Racer, 8> racers = Field();
    // Only finished is set, not latched. The first ranking puts racer 3 in front through its 4
    // laps and must set the latch itself.
    racers[3].finished = 1;
    racers[3].laps = 4;
    Put(racers);
    RankRacers();
    EXPECT_EQ(g_gameState.racers[3].car.racePosition, 0);
    EXPECT_EQ(g_gameState.racers[3].car.finishedLatched, 1);
    // The others lap it afterwards: it stays first.
    for (int i = 0; i < 8; ++i)
        if (i != 3) g_gameState.racers[i].car.laps = 20;
    // Racer 3 now has 4 laps against 20, so only the latch can keep it at place 0. The others
    // follow in section order from place 1.
    RankRacers();
    EXPECT_EQ(Ranked(), (Positions{1, 2, 3, 0, 4, 5, 6, 7}));
}

TEST_F(RacePositions, ARacerNotYetOnTheRouteBlocksTheWrite) {
    std::array<Racer, 8> racers = Field();
    // Places opposite to what the sections would give, so that any write by the ranking would
    // show.
    for (int i = 0; i < 8; ++i) racers[i].position = 7 - i;
    // One car with section -1 is enough to hold back everything: places, the latch of the finished
    // racer 2 and the standings must all stay as they were.
    racers[5].section = -1;
    racers[2].finished = 1;
    Put(racers);
    RankRacers();
    EXPECT_EQ(Ranked(), (Positions{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(g_gameState.racers[2].car.finishedLatched, 0);
    EXPECT_EQ(g_gameState.racers[1].car.standing, -9);
}

TEST_F(RacePositions, StandingsCountOnlyTheOtherRacers) {
    g_gameState.playerRacer = 3;
    Put(Field());
    RankRacers();
    // The others are numbered without a gap: racers 0 to 2 get 0 to 2, the player at index 3 is
    // passed over, and racer 4 goes on with 3.
    const int32_t expected[8] = {0, 1, 2, -9, 3, 4, 5, 6};  // the player's own is not written
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_gameState.racers[i].car.standing, expected[i]) << i;
}

TEST_F(RacePositions, ANetworkRaceRanksOnlyOccupiedSlots) {
    g_gameState.raceKind = 2;
    session_.SetSlotPlayer(0, 1001);
    session_.SetSlotPlayer(2, 1002);
    session_.SetSlotPlayer(5, 1003);
    std::array<Racer, 8> racers = Field();
    // Racer 5 leads with section 30, before racer 0 with 20 and racer 2 with 18. The unoccupied 1,
    // 3, 4, 6 and 7 fill places 3 to 7 by index, because their distances are equal.
    racers[5].section = 30;
    racers[1].section = -1;  // an empty slot's car does not hold the ranking back
    Put(racers);
    RankRacers();
    // Empty slots score 0 and fall behind, ordered by distance and index.
    EXPECT_EQ(Ranked(), (Positions{1, 3, 2, 4, 5, 0, 6, 7}));
}

TEST_F(RacePositions, StartingPositionsRunFromTheBackOfTheGrid) {
    Put(Field());
    SetStartingPositions();
    EXPECT_EQ(Ranked(), (Positions{7, 6, 5, 4, 3, 2, 1, 0}));
    g_gameState.raceKind = 3;
    session_.SetSlotPlayer(1, 7);
    session_.SetSlotPlayer(4, 8);
    session_.SetSlotPlayer(6, 9);
    SetStartingPositions();
    // What matters is how many players there are, not which slots they hold. Three players give
    // racers 0 to 2 the places 2, 1 and 0, and the rest are written as 0, replacing the values of
    // the first call.
    EXPECT_EQ(Ranked(), (Positions{2, 1, 0, 0, 0, 0, 0, 0}));
}

}  // namespace

// Series points, standings and the ending's script, without a window.
#include "race/scene/series.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "app/game_state.h"
#include "options/option_data.h"
#include "race/scene/race_state.h"
#include "sound/sound_manager.h"
#include "support/saved_game.h"

namespace {

// Swaps a local option record in behind g_optionData, so the unlocks and clear flags a test makes
// land in options_ and not in the record the program had.
class SeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        options_.SetDefaults();
        saved_ = g_optionData;
        g_optionData = &options_;
    }
    // The pointer goes back before options_ is destroyed with the fixture, or it would dangle. The
    // effects' mute is kept outside the option record, so it has to be lifted separately.
    void TearDown() override {
        g_optionData = saved_;
        UnmuteEffects();
    }

    // Checks the machines in a second loop, once all are locked, so a later lock that reopened an
    // earlier machine would show. A failed assertion only returns from this helper; the calling
    // test goes on.
    void Lock(std::initializer_list<int> machines) {
        for (int machine : machines) testing_support::LockMachine(options_, machine);
        for (int machine : machines) ASSERT_FALSE(options_.IsUnlocked(machine));
    }

    COptionData options_{};
    COptionData* saved_ = nullptr;
};

// A rank is the number of racers with strictly more points. In the second row 70 ranks 0, both 50s
// have one racer above them and rank 1, the three 40s have three above and rank 3, then 10 ranks 6
// and 0 ranks 7.
TEST_F(SeriesTest, RanksShareTiesAndCountOnlyStrictlyHigherPoints) {
    const struct {
        int32_t points[8];
        int32_t ranks[8];
    } cases[] = {
        {{90, 60, 40, 30, 20, 10, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 6}},
        {{50, 50, 40, 40, 40, 10, 0, 70}, {1, 1, 3, 3, 3, 6, 7, 0}},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{12, 30, 30, 1, 2, 3, 4, 5}, {2, 0, 0, 7, 6, 5, 4, 3}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 8; ++i) g_gameState.seriesPoints[i] = c.points[i];
        int32_t ranks[8];
        RankSeriesStandings(ranks);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(ranks[i], c.ranks[i]) << "racer " << i;
    }
}

TEST_F(SeriesTest, TheStandingsStepStoresTheResultAndASharedFirstWins) {
    const int32_t points[8] = {40, 40, 12, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) g_gameState.seriesPoints[i] = points[i];
    g_gameState.seriesRaceIndex = 8;
    StoreSeriesResult();
    EXPECT_EQ(g_gameState.playerStanding, 0);
    EXPECT_EQ(g_gameState.seriesResultRace, 8);
    // StartSeriesEnding judges the win by the stored standing, so StoreSeriesResult has to run
    // first whenever the points change.
    StartSeriesEnding();
    EXPECT_EQ(g_raceState.seriesWon, 1);
    // One point more for racer 1 pushes the player, racer 0, from rank 0 to 1. The second ending
    // must then overwrite the seriesWon of 1 left by the first.
    g_gameState.seriesPoints[1] = 41;
    StoreSeriesResult();
    EXPECT_EQ(g_gameState.playerStanding, 1);
    StartSeriesEnding();
    EXPECT_EQ(g_raceState.seriesWon, 0);
    EXPECT_EQ(g_raceState.endingFrame, 0);
    // White with a zero alpha byte: the credit starts invisible and fades in by its alpha.
    EXPECT_EQ(g_raceState.creditAlpha[0], 0x00FFFFFFu);
}

TEST_F(SeriesTest, AwardingAddsThePositionsPointsAndSkipsPositionsOffTheGrid) {
    // Positions count from 0. The values 0 to 4 earn 10, 6, 4, 3 and 2 points and 7 earns none,
    // while -1 and 8 lie outside the eight places and must not be looked up.
    const int32_t positions[8] = {3, 0, 7, 1, -1, 2, 8, 4};
    const int32_t expected[8] = {5 + 3, 5 + 10, 5 + 0, 5 + 6, 5, 5 + 4, 5, 5 + 2};
    for (int i = 0; i < 8; ++i) {
        // Starting from 5 tells adding from overwriting: racer 0 in position 3 must end at 8, not
        // 3.
        g_gameState.seriesPoints[i] = 5;
        g_gameState.racers[i].car.racePosition = positions[i];
    }
    AwardSeriesPoints();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_gameState.seriesPoints[i], expected[i]) << i;
    g_gameState.seriesRaceIndex = 4;
    ClearSeries();
    EXPECT_EQ(g_gameState.seriesRaceIndex, 0);
    for (int32_t p : g_gameState.seriesPoints) EXPECT_EQ(p, 0);
}

TEST_F(SeriesTest, SeriesCourseOrder) {
    const int32_t order[9] = {4, 9, 10, 8, 2, 7, 6, 5, 3};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(SeriesCourse(i), order[i]);
    // An index outside the nine races falls back to course 4, the same as race 0.
    EXPECT_EQ(SeriesCourse(9), 4);
    EXPECT_EQ(SeriesCourse(-1), 4);
}

// The ending from its first step to the title: the credit's fade, the white-out, the unlocks
// of a win and the clear flag of any ending.
TEST_F(SeriesTest, EndingScript) {
    // The fanfare belongs to a new unlock, not to the win: machine 3 opens only 9, so with 9
    // already open it stays silent. Winning with 9 opens 10 as well, and two machines opened
    // together still give one fanfare.
    const struct {
        bool won;
        int machine;
        bool nineLocked;
        std::vector<int> unlocked;  // machines unlocked at frame 2580
        int fanfares;  // steps in which effect 19 starts
    } cases[] = {
        {true, 3, true, {9}, 1},
        {true, 9, true, {9, 10}, 1},
        {true, 9, false, {9, 10}, 1},
        {true, 3, false, {9}, 0},
        {false, 9, true, {}, 0},
    };
    // The race set-up mutes the replay's effects; the fanfare sounds over them all the same.
    for (const bool muted : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "won " << c.won << " machine " << c.machine
                                            << " muted " << muted);
            if (muted)
                MuteEffects();
            else
                UnmuteEffects();
            options_.SetDefaults();
            Lock({9, 10});
            if (!c.nineLocked) options_.Unlock(9);
            g_gameState.machine = c.machine;
            // Standing 0 is first place. It must be set before StartSeriesEnding, which derives
            // the win from it.
            g_gameState.playerStanding = c.won ? 0 : 2;
            g_gameState.scenePhase = kPhaseUpdate;
            g_raceState.hudFade = 0;
            StartSeriesEnding();
            int fanfares = 0;
            int frame = 0;
            // The bound of 3000 only ends the loop if the script never reaches its exit; the frame
            // check after the loop then fails.
            for (; frame < 3000 && g_gameState.scenePhase != kPhaseExit; ++frame) {
                UpdateSoundFrame();
                UpdateSeriesEnding();
                // A count of 20 is taken as an effect started in this very step. The sound frame
                // runs before the script, so a fresh start is read before the next sound frame can
                // change it.
                if (GetRecentEffectFrames(19) == 20) {
                    ++fanfares;
                    EXPECT_EQ(frame, 2580);
                }
                // Holds from the first step on and for the lost series too, so the clear flag
                // waits for neither the win nor the end of the script.
                EXPECT_TRUE(options_.IsCourseCleared(c.machine));
                if (frame == 1300) {
                    EXPECT_EQ(g_raceState.creditAlpha[0], 0xFFFFFFFFu);
                }
                if (frame == 2572) {
                    EXPECT_EQ(g_raceState.hudFade, 0u);
                }
                // The fade adds 2 to the top byte each step. Frame 2700 is the 128th such step and
                // would reach 256, so the byte has to stop at 255 instead of wrapping to 0.
                if (frame == 2573) {
                    EXPECT_EQ(g_raceState.hudFade, 0x02000000u);
                }
                if (frame == 2650) {
                    EXPECT_EQ(g_raceState.creditAlpha[0], 0x00FFFFFFu);
                }
            }
            EXPECT_EQ(frame, 2702);  // the step of frame 2701 leaves
            EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
            EXPECT_EQ(fanfares, c.fanfares);
            EXPECT_EQ(options_.IsUnlocked(9), !c.unlocked.empty() || !c.nineLocked);
            EXPECT_EQ(options_.IsUnlocked(10), c.unlocked.size() == 2);
            // Fading by 2 a step from frame 2573 saturates into opaque white.
            EXPECT_EQ(g_raceState.hudFade, 0xFFFFFFFFu);
        }
    }
}

}  // namespace

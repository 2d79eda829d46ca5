// The race HUD's rules and pages, captured from the sprite queue and the draw layers without a
// window: the lap window, time left, best laps, the ghost's gate difference, the pages by
// phase, the menu rows, the points digits, the scenery records and the minimap's matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/car/car_state.h"
#include "race/course/course_scenery.h"
#include "race/course/minimap.h"
#include "race/scene/hud_sprites.h"
#include "race/scene/race_hud.h"
#include "race/scene/race_packs.h"
#include "race/scene/race_pages.h"
#include "race/scene/race_state.h"
#include "race/records/replay_store.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "sprites/sprite_queue.h"
#include "support/game_folder.h"

namespace {

using namespace hud_sprites;

// Pins the screen to 640 by 480, empties the sprite queue and zeroes the race state, so a test can
// compare exact sprite positions and has to set just the race fields it needs. TearDown puts the
// screen and race state back. g_gameState and g_racePhase are not part of the save, so a test that
// relies on them sets those fields itself.
struct ScreenSize : ::testing::Test {
    void SetUp() override {
        savedW_ = g_screenWidth;
        savedH_ = g_screenHeight;
        g_screenWidth = 640;
        g_screenHeight = 480;
        g_spriteCount = 0;
        savedState_ = g_raceState;
        std::memset(&g_raceState, 0, sizeof g_raceState);
        // The memset cleared the mask too, so every bit is set again and no HUD part is masked
        // out.
        g_raceState.hudMask = 0xFFFFFFFF;
    }
    void TearDown() override {
        g_screenWidth = savedW_;
        g_screenHeight = savedH_;
        g_spriteCount = 0;
        g_raceState = savedState_;
    }
    // The members queued from the HUD pack, in order.
    static std::vector<int> Members() {
        // A texture id holds the pack in its top byte and the member in the low 24 bits. Sprites
        // of other packs are skipped, so an index into this list need not match an index into
        // g_spriteQueue.
        std::vector<int> members;
        for (int i = 0; i < g_spriteCount; ++i)
            if (int(g_spriteQueue[i].texture >> 24) == kPack) members.push_back(int(g_spriteQueue[i].texture & 0xFFFFFF));
        return members;
    }
    int32_t savedW_ = 0, savedH_ = 0;
    CRaceState savedState_{};
};

TEST(RaceHud, LapWindowShowsTheLastEightLapsAndTheCounterUnderThem) {
    struct Case {
        int32_t currentLap, lapCount;
        LapWindow window;
    };
    // Each window is first lap, one past the last, counter row and shown lap. During the race
    // currentLap counts from 0: 20 of 32 gives end 21, first 21 - 8 = 13 and row 8. After the
    // finish it equals lapCount, where end and shownLap stop while first and the row still follow
    // currentLap + 1: 9 of 9 gives first 10 - 8 = 2, and 3 of 3 puts the counter on row 4.
    const Case cases[] = {
        {0, 9, {0, 1, 1, 1}},    {7, 9, {0, 8, 8, 8}},    {8, 9, {1, 9, 8, 9}},
        {9, 9, {2, 9, 8, 9}},    {0, 32, {0, 1, 1, 1}},   {20, 32, {13, 21, 8, 21}},
        {31, 32, {24, 32, 8, 32}}, {32, 32, {25, 32, 8, 32}}, {3, 3, {0, 3, 4, 3}},
    };
    for (const Case& c : cases) {
        const LapWindow w = LapWindowOf(c.currentLap, c.lapCount);
        EXPECT_EQ(w.first, c.window.first) << c.currentLap << "/" << c.lapCount;
        EXPECT_EQ(w.end, c.window.end) << c.currentLap << "/" << c.lapCount;
        EXPECT_EQ(w.counterRow, c.window.counterRow) << c.currentLap << "/" << c.lapCount;
        EXPECT_EQ(w.shownLap, c.window.shownLap) << c.currentLap << "/" << c.lapCount;
        // Never a row past the race's tables.
        EXPECT_LE(w.end, kMaxRaceLaps);
    }
}

TEST(RaceHud, TimeLeftIsWholeSecondsUpToNinetyNine) {
    // Sixty frames make a second and the remainder is dropped, so 59 gives 0. 6000 frames would be
    // 100 seconds and is held at 99, which fits two digits; a negative time gives 0.
    const int32_t cases[][2] = {{0, 0}, {59, 0}, {60, 1}, {5999, 99}, {6000, 99}, {600000, 99}, {-60, 0}};
    for (const auto& c : cases) EXPECT_EQ(TimeLeftSeconds(c[0]), c[1]) << c[0];
}

TEST(RaceHud, BestLapTakesFewestFramesThenTheSmallerOffset) {
    const int32_t frames[] = {3000, 2900, 2900, 2800};
    const int32_t ms[] = {0, 400, 100, 900};
    // With no lap completed the result is a very slow time, 32400 frames (nine minutes) plus 999
    // ms. A zero here would read as an unbeatable lap.
    const LapTime none = BestCompletedLap(frames, ms, 0);
    EXPECT_EQ(none.frames, 32400);
    EXPECT_EQ(none.msOffset, 999);
    // Laps 1 and 2 tie at 2900 frames, and the offset of 100 beats 400. The count of 3 keeps out
    // index 3, although its 2800 frames are faster.
    const LapTime tie = BestCompletedLap(frames, ms, 3);
    EXPECT_EQ(tie.frames, 2900);
    EXPECT_EQ(tie.msOffset, 100);
    // The lap in progress is not a completed one.
    EXPECT_EQ(BestCompletedLap(frames, ms, 4).frames, 2800);
}

TEST(RaceHud, HudTimesFollowTheTimeForm) {
    char text[24];
    FormatHudTime(text, sizeof text, 3723, 0);  // 62.05 s
    EXPECT_STREQ(text, "1.02.050");
    // 36000 frames are exactly ten minutes, which the single minute digit cannot show, so the text
    // stops at the largest time that fits.
    FormatHudTime(text, sizeof text, 36000, 0);
    EXPECT_STREQ(text, "9.59.999");
}

TEST(RacePages, PhaseChoosesItsPage) {
    const RacePage pages[14] = {kPageNone,       kPageCountdown, kPageRacing,     kPageNone,      kPageTimeOver,
                                kPageVeil,       kPageGoal,      kPageResults,    kPageRaceResult, kPageStandings,
                                kPageNetResult,  kPageReplaySave, kPageRetry,     kPageSeriesLost};
    for (int phase = 0; phase < 14; ++phase) EXPECT_EQ(RacePageOfPhase(phase), pages[phase]) << phase;
    // 14 is the first value past the phase table and -1 lies before it; both must give no page.
    EXPECT_EQ(RacePageOfPhase(14), kPageNone);
    EXPECT_EQ(RacePageOfPhase(-1), kPageNone);
}

TEST(RacePages, RowTextAlphaIsOneLessAndStopsAtZero) {
    // Only the alpha of the argument counts: its colour is replaced by F0F0F0, and 0xFF becomes
    // 0xFE.
    EXPECT_EQ(RowTextColour(0xFF123456), 0xFEF0F0F0u);
    EXPECT_EQ(RowTextColour(0x40FFFFFF), 0x3FF0F0F0u);
    EXPECT_EQ(RowTextColour(0x01FFFFFF), 0x00F0F0F0u);
    EXPECT_EQ(RowTextColour(0x00FFFFFF), 0x00F0F0F0u);  // never wraps to opaque
}

TEST(RacePages, ReplayRowsShowOnlyRepliesInRange) {
    CReplayListEntry entry{};
    std::memset(&entry, 0, sizeof entry);
    // Zero is a valid machine, course and kind, so a cleared entry is shown; one that must stay
    // hidden needs a value out of range, such as -1. The highest values accepted are 14, 11 and 2,
    // and the cases below go one past each of them in turn.
    EXPECT_TRUE(IsShownReplay(entry));
    const struct {
        int32_t machine, course, kind;
        bool shown;
    } cases[] = {{-1, -1, -1, false}, {14, 11, 2, true}, {15, 2, 0, false}, {0, 12, 0, false},
                 {0, 0, 3, false},    {3, -2, 1, false}, {9, 5, 1, true}};
    for (const auto& c : cases) {
        entry.machine = c.machine;
        entry.course = c.course;
        entry.raceKind = c.kind;
        EXPECT_EQ(IsShownReplay(entry), c.shown) << c.machine << " " << c.course << " " << c.kind;
    }
    EXPECT_STREQ(RaceKindLabel(0), "GP");
    EXPECT_STREQ(RaceKindLabel(1), "TA");
    EXPECT_STREQ(RaceKindLabel(2), "OL");
}

TEST(RacePages, StandingsRowsFollowRankThenRacerOrder) {
    const int32_t ranks[8] = {2, 0, 2, 0, 4, 5, 6, 7};
    int32_t order[8];
    // The input is a rank per racer, the output a racer per row. Tied racers share a rank and the
    // next rank is skipped, so ranks cannot serve directly as row numbers: racers 1 and 3 both
    // hold rank 0 and fill rows 0 and 1.
    StandingsOrder(ranks, order);
    const int32_t expected[8] = {1, 3, 0, 2, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(order[i], expected[i]) << i;
}

// The standings after a race: the rows by points, a tie in racer order, each with its place,
// its racer, the points before the race (above 99 as 99) and those the race gave.
TEST_F(ScreenSize, StandingsShowPointsAboveNinetyNineAsNinetyNine) {
    g_racePhase = {kRaceStandingsPage, kRaceStandingsPage};
    g_raceState.pageColour = 0xFFFFFFFF;
    g_raceState.pageWait = 0;
    // Racer i finished in place i, which gave 10, 6, 4, 3, 2, 1, 0, 0 points.
    const int32_t points[8] = {250, 10, 30, 30, 5, 20, 1, 0};
    // seriesPoints already includes the race just run, so the page gets the earlier points by
    // subtracting the award: racer 1 has 10 - 6 = 4.
    for (int i = 0; i < 8; ++i) {
        g_gameState.seriesPoints[i] = points[i];
        g_gameState.racers[i].car.racePosition = i;
        g_raceState.racerMachine[i] = i;
    }
    DrawRacePage();
    // Racer 0 had 250 - 10 = 240 points before the race. Without the limit its tens digit would be
    // 24, a member past the ten digit sprites.
    for (int m : Members()) EXPECT_FALSE(m > kPointDigit0 + 9 && m < kPointsLabel) << m;
    // Each row as drawn: "place racer before+gained", places and racers counted from 1.
    std::string rows[8];
    int place[8], racer[8], before[8] = {}, gained[8] = {};
    // With -1 as the start value, a place or racer sprite that was never drawn reads as 0 in the
    // row text and fails the comparison.
    std::fill(std::begin(place), std::end(place), -1);
    std::fill(std::begin(racer), std::end(racer), -1);
    for (int i = 0; i < g_spriteCount; ++i) {
        const CSpriteRecord& r = g_spriteQueue[i];
        // Rows start at y 110 and lie 41 apart. Rounding finds the nearest row, and the exact
        // comparison after it drops sprites that do not stand on one.
        const int row = int(std::lround((r.y - 110) / 41));
        if (int(r.texture >> 24) != kPack || row < 0 || row > 7 || r.y != 110 + 41.0f * row)
            continue;
        const int m = int(r.texture & 0xFFFFFF), digit = m - kPointDigit0;
        if (r.x == 59) place[row] = m - kPosition0;
        if (r.x == 96) racer[row] = m - kRacerNumber1;
        // The two digits of a number are added up by column, tens and then units 16 pixels to the
        // right, so the order in which they were queued does not matter.
        if (r.x == 424) before[row] += 10 * digit;
        if (r.x == 440) before[row] += digit;
        if (r.x == 476) gained[row] += 10 * digit;
        if (r.x == 492) gained[row] += digit;
    }
    for (int row = 0; row < 8; ++row)
        rows[row] = std::to_string(place[row] + 1) + " " + std::to_string(racer[row] + 1) + " " +
                    std::to_string(before[row]) + "+" + std::to_string(gained[row]);
    // Racers 2 and 3, printed as 3 and 4, both total 30: 26 + 4 and 27 + 3. They share place 2,
    // and the next row takes place 4.
    const char* const expected[8] = {"1 1 99+10", "2 3 26+4", "2 4 27+3", "4 6 19+1",
                                     "5 2 4+6",   "6 5 3+2",  "7 7 1+0",  "8 8 0+0"};
    for (int row = 0; row < 8; ++row) EXPECT_EQ(rows[row], expected[row]) << "row " << row;
}

TEST_F(ScreenSize, TimeLeftDigitsAndGateMessageWithLapBanner) {
    g_gameState.scene = kSceneRace;
    g_gameState.raceKind = 1;
    g_gameState.raceMode = 0;
    // 123 seconds is above the limit, so both digits must be nines. They stand 48 apart, the
    // second starting at the centre of the 640 wide screen.
    g_raceState.timeLeft = 60 * 123;
    DrawTimeLeft();
    ASSERT_EQ(Members(), (std::vector<int>{kTimeLeftDigit0 + 9, kTimeLeftDigit0 + 9}));
    EXPECT_FLOAT_EQ(g_spriteQueue[0].x, 320 - 48);
    EXPECT_FLOAT_EQ(g_spriteQueue[1].x, 320);
    g_spriteCount = 0;
    g_raceState.gateMessageTimer = 10;
    g_raceState.gateMessageKind = 1;
    g_raceState.currentLap = 1;
    g_raceState.lapTime[0] = 3723;  // 1'02"050
    g_raceState.lapBannerTimer = 2;
    DrawGateMessage();
    // The time digits are members 0 to 9 of the pack, so the plain numbers spell 1, 02 and 050.
    // With message kind 1 the time is that of the lap just ended, lapTime[currentLap - 1].
    const std::vector<int> expected = {kLapLabel, 1, kTimeSeparator, 0, 2, kTimeSeparator, 0, 5, 0, kLapBanner};
    EXPECT_EQ(Members(), expected);
    EXPECT_EQ(g_raceState.lapBannerTimer, 1);  // falls once per drawn frame
}

TEST_F(ScreenSize, GhostDifferenceAtACheckpointAndALap) {
    CReplayStore* saved = g_replayStore;
    g_replayStore = &g_replayStoreRecord;
    // BeginRecording gets a changed copy, so the race kind set here does not reach g_gameState.
    CGameState state = g_gameState;
    state.raceKind = 1;
    g_replayStore->BeginRecording(state, 0);
    g_replayStore->SetLapEntry(0, 3000, 0);
    g_replayStore->SetSectorEntry(0, 1500, 0);
    g_replayStore->SetSectorEntry(1, 1200, 0);
    // The playback block serves as the ghost. The recording is filled and marked valid before the
    // copy, so that the ghost has both the times and the mark.
    g_replayStore->MarkRecordingValid();
    g_replayStore->CopyRecordingToPlayback();
    CRaceState& s = g_raceState;
    // At the checkpoint of lap 0, 60 frames (1 s) behind the ghost.
    s.currentLap = 0;
    s.gateMessageKind = 0;
    s.splitTime[0] = 1560;
    EXPECT_EQ(GhostGateDifference(s), 1000);
    // After lap 0, 120 frames (2 s) ahead.
    s.currentLap = 1;
    // Kind 1 is the lap line, where currentLap has already moved on, so the lap compared is
    // currentLap - 1. A negative difference means ahead of the ghost.
    s.gateMessageKind = 1;
    s.lapTime[0] = 2880;
    EXPECT_EQ(GhostGateDifference(s), -2000);
    // At lap 1's checkpoint: 2880 + 1230 against 3000 + 1200.
    s.gateMessageKind = 0;
    s.splitTime[1] = 1230;
    // Splits count from the start of their lap, so past lap 0 both sides add the laps before: 4110
    // against 4200 frames is 90 fewer, or -1500 ms.
    EXPECT_EQ(GhostGateDifference(s), TimeInMs(2880 + 1230, 0) - TimeInMs(4200, 0));
    g_replayStore = saved;
}

TEST_F(ScreenSize, SeriesLostPageVeilsAndShowsItsSprite) {
    g_racePhase = {kRaceSeriesLost, kRaceSeriesLost};
    DrawRacePage();
    ASSERT_EQ(Members(), std::vector<int>{kSeriesLost});
    ASSERT_GE(g_spriteCount, 2);
    // The veil is half-transparent black and is queued before the page's sprite. It does not come
    // from the HUD pack, which is why Members lists one sprite while the queue holds at least two.
    EXPECT_EQ(g_spriteQueue[0].colour, 0x80000000u);
}

// The game folder's packs, with the options the glow list reads.
class SceneryLists : public InGameFolder {
protected:
    void SetUp() override {
        InGameFolder::SetUp();
        saved_ = g_optionData;
        g_optionData = &options_;
    }
    void TearDown() override {
        // options_ goes away with the fixture, so the global pointer must stop referring to it
        // first.
        g_optionData = saved_;
        InGameFolder::TearDown();
    }
    COptionData options_{};
    COptionData* saved_ = nullptr;
};

TEST_F(SceneryLists, EveryCourseHasItsRecordCountAndResolvableMeshes) {
    for (int course = 0; course < kSceneryCourses; ++course) {
        const SceneryList& list = g_sceneryLists[course];
        EXPECT_EQ(list.count, kSceneryRecordCounts[course]) << course;
        for (int i = 0; i < list.count; ++i) {
            const int pack = int(list.records[i].mesh >> 24);
            // The top byte of a mesh id is its pack. Courses can share packs, so one that is
            // already loaded is not loaded again.
            if (!g_mdlManager.GetGroup(pack)) {
                ASSERT_TRUE(LoadModelPack(pack)) << pack;
            }
            EXPECT_NE(LookupModel(list.records[i].mesh), nullptr) << course << ":" << i;
        }
    }
}

TEST_F(SceneryLists, RecordsAndFlagsFillTheirLayers) {
    for (int course : {2, 3, 6, 8, 10}) {
        for (int pack : {kCoursePacks[course][0], kCoursePacks[course][1], kCoursePacks[course][2]})
            if (!g_mdlManager.GetGroup(pack)) {
                ASSERT_TRUE(LoadModelPack(pack)) << pack;
            }
        if (!g_mdlManager.GetGroup(83)) {
            ASSERT_TRUE(LoadModelPack(83));
        }
        g_gameState.course = course;
        // Course 3's fly-over adds its own first frame.
        int expected[kDrawLayerCount] = {};
        // DrawCourseScenery also draws the fly-over on this course. Drawing it alone first gives
        // its share of each layer, saved before the queues are reset.
        if (course == 3) {
            InitFlyover();
            ResetDrawQueues();
            ResetMatrixStack();
            DrawFlyover();
            for (int layer = 0; layer < kDrawLayerCount; ++layer) expected[layer] = g_drawQueueCount[layer];
            // Each draw moves the fly-over on by a frame, so it starts again here and the scenery
            // pass draws the same first frame that was counted.
            InitFlyover();
        }
        ResetDrawQueues();
        ResetMatrixStack();
        DrawCourseScenery();
        for (int i = 0; i < g_sceneryLists[course].count; ++i) {
            const FlaggedMesh& r = g_sceneryLists[course].records[i];
            const MdlEntry* entry = LookupModel(r.mesh);
            // Flags 0 and 8 use the layer of the model's own category; the others name their
            // layers directly. Flags 8 and the animated alpha mode queue the mesh a second time in
            // the lit layer, so one record can add two.
            if (r.flags == 0) ++expected[entry->category];
            if (r.flags == 1) ++expected[kLayerUvScroll];
            if (r.flags == kAlphaModeAnimated) ++expected[kLayerAlpha], ++expected[kLayerLit];
            if (r.flags == 8) ++expected[entry->category], ++expected[kLayerLit];
            if (r.flags == 2) ++expected[kLayerCutOut];
        }
        // The airship of course 6 on its own layer.
        if (course == 6) ++expected[4];
        for (int layer = 0; layer < kDrawLayerCount; ++layer)
            EXPECT_EQ(g_drawQueueCount[layer], expected[layer]) << course << " layer " << layer;
    }
    ResetDrawQueues();
}

TEST_F(SceneryLists, FlyoverLightsItsLampsInTurnAndStopsAfterItsFrames) {
    ASSERT_TRUE(LoadModelPack(83));
    g_gameState.course = 3;
    InitFlyover();
    // frame counts the draws including the current one. The two draws past the end check that
    // nothing more is queued.
    for (int frame = 1; frame <= kFlyoverFrames + 2; ++frame) {
        ResetDrawQueues();
        ResetMatrixStack();
        DrawFlyover();
        if (frame > kFlyoverFrames) {
            EXPECT_EQ(g_drawQueueCount[4], 0) << frame;
            continue;
        }
        ASSERT_EQ(g_drawQueueCount[4], 2) << frame;
        // The second mesh is the lamp, and it changes every 60 frames: record 2 for frames 1 to
        // 59, record 1 for 60 to 119, then record 2 again.
        EXPECT_EQ(g_drawQueueMesh[4][1], g_flyoverRecords[(frame / 60) % 2 == 1 ? 1 : 2].mesh) << frame;
    }
    // The two extra draws must not move it: they would add about 8.5, well outside the tolerance
    // of 1, which is there for float rounding over the many small steps.
    EXPECT_NEAR(g_flyover.position[2], -3000 + 4.259259f * kFlyoverFrames, 1.0f);
    ResetDrawQueues();
}

TEST_F(SceneryLists, MinimapFollowsTheCameraWithMarkersOnTheCars) {
    ASSERT_TRUE(LoadModelPack(56));
    ASSERT_TRUE(LoadModelPack(123));
    ResetDrawQueues();
    ResetMatrixStack();
    g_camera.inverseView = platform::gfx::MatrixTranslation(100, 200, 300);
    g_gameState.course = 2;
    g_gameState.playerRacer = 0;
    // The last four racers have a kind that gets no marker, so only four markers join the map.
    int32_t kinds[8] = {kDriverLocal, kDriverCpu, kDriverRemote, kDriverReplay, 4, 4, 4, 4};
    for (int i = 0; i < 8; ++i) g_gameState.racers[i].car.position = {1000.0f * float(i), 0, 0};
    DrawMinimap(kinds);
    // Layer 15: the map and four markers.
    ASSERT_EQ(g_drawQueueCount[15], 5);
    EXPECT_EQ(g_drawQueueMesh[15][0], MakeMeshId(56, 0));
    EXPECT_EQ(g_drawQueueMesh[15][1], MakeMeshId(123, 0));
    EXPECT_EQ(g_drawQueueMesh[15][2], MakeMeshId(123, 1));
    EXPECT_EQ(g_drawQueueMesh[15][3], MakeMeshId(123, 2));
    // The replay-driven car shares its marker mesh with the CPU car.
    EXPECT_EQ(g_drawQueueMesh[15][4], MakeMeshId(123, 1));
    // By hand: world (1000, 0, 0) scaled by 0.5, turned 0.2 half turns about y, tipped a
    // quarter turn about x, moved by the offset and then by the camera.
    const float c = std::cos(0.2f * 3.14159265f), s = std::sin(0.2f * 3.14159265f);
    const platform::gfx::Vector3 p =
        platform::gfx::Vec3TransformCoord({1000, 0, 0}, g_drawQueueWorld[15][0]);
    // The turn about y splits the scaled 500 into x and z, and the quarter turn about x then
    // carries the z part into y. Nothing is left in z but the offset and the camera's 300.
    EXPECT_NEAR(p.x, 20700 + 500 * c + 100, 0.5f);
    EXPECT_NEAR(p.y, -5800 + 500 * s + 200, 0.5f);
    EXPECT_NEAR(p.z, -43600 + 300, 0.5f);
    // Racer 1's marker: its car at (1000, 0, 0), lifted 100, half size.
    const platform::gfx::Vector3 m = platform::gfx::Vec3TransformCoord({0, 0, 0}, g_drawQueueWorld[15][2]);
    EXPECT_NEAR(m.x, 20700 + 500 * c + 100, 0.5f);
    EXPECT_NEAR(m.y, -5800 + 500 * s + 200, 0.5f);
    // The marker goes through the map's matrix as well, so its lift of 100 is halved to 50, and
    // the quarter turn brings it out along z. Index 2 is racer 1, since the map itself is index 0.
    EXPECT_NEAR(m.z, -43600 + 300 + 50, 0.5f);
    // No map on courses 0, 1, 11 or outside the table.
    for (int course : {0, 1, 11, 12, -1}) {
        ResetDrawQueues();
        g_gameState.course = course;
        DrawMinimap(kinds);
        EXPECT_EQ(g_drawQueueCount[15], 0) << course;
    }
    // The camera and the draw queues are globals that this fixture does not restore, so the test
    // resets them for those that run after it.
    g_camera.inverseView = kCameraIdentity;
    ResetDrawQueues();
}

}  // namespace

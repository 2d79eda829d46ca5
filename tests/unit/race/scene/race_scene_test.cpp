// The race scene headless: countdown, a time attack on autopilot to the retry prompt, the time
// limit, the pause menu, the series flow and the list the menus share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/frame_timer.h"
#include "app/game_random.h"
#include "app/game_state.h"
#include "frontend/title_menu_scene.h"
#include "net/race/race_session.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "race/camera/camera.h"
#include "race/machine/instrument_tables.h"
#include "race/machine/machine_tables.h"
#include "race/scene/hud_sprites.h"
#include "race/scene/race_draw.h"
#include "race/scene/race_hud.h"
#include "race/scene/race_packs.h"
#include "race/scene/race_pages.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "race/records/replay_store.h"
#include "race/scene/select_list.h"
#include "race/scene/series.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "sprites/sprite_queue.h"
#include "support/game_folder.h"
#include "support/menu_fixture.h"
#include "support/working_folder.h"

namespace {

// The car stands where the playback block's track put it in this frame.
bool OnRecordedPose(const CCarState& car, int track, int32_t frame) {
    const ReplayFrame& f = g_replayStore->GetPlayback().tracks[track].frames[frame];
    return car.position.x == f.position[0] && car.position.z == f.position[2] &&
           car.attitude.y == f.heading;
}

class RaceSceneTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        options_.SetDefaults();
        savedOptions_ = g_optionData;
        g_optionData = &options_;
        savedReplays_ = g_replayStore;
        g_replayStore = &g_replayStoreRecord;
        ResetGameState();
        GameSrand(1);
        unsetenv("VLMR_TEST_AUTOPILOT");
    }
    void TearDown() override {
        unsetenv("VLMR_TEST_AUTOPILOT");
        g_replayStore = savedReplays_;
        g_optionData = savedOptions_;
        MenuFixture::TearDown();
    }

    static void Enter(int scene, int raceKind, int raceMode) {
        g_gameState.scene = scene;
        g_gameState.raceKind = raceKind;
        g_gameState.raceMode = raceMode;
        g_gameState.scenePhase = kPhaseInit;
        RaceSceneInit();
        ASSERT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    }
    // One step with these keys held; the effects of the step read as recent for 20 frames.
    static void Step(std::initializer_list<uint8_t> keys = {}) {
        UpdateSoundFrame();
        Hold(keys);
        MapGameControls();
        RaceSceneUpdate();
    }
    static void PressStep(std::initializer_list<uint8_t> keys) {
        Step();
        Step(keys);
    }
    static bool PlayedThisStep(int effect) { return GetRecentEffectFrames(effect) == 20; }
    static int StepsUntil(int phase, int limit) {
        for (int step = 1; step <= limit; ++step) {
            Step();
            if (g_racePhase.current == phase) return step;
            if (g_gameState.scenePhase == kPhaseExit) return -1;
        }
        return -1;
    }
    // What the page of the phase shows, in words.
    static std::string Status() {
        const CRaceState& s = g_raceState;
        char text[32];
        switch (RacePageOfPhase(g_racePhase.current)) {
            case kPageCountdown:
            case kPageRacing:
                if (s.countdownSign < 0) return "RACING";
                return s.countdownSign == 0 ? "GO" : std::to_string(s.countdownSign);
            case kPageGoal: return "GOAL";
            case kPageTimeOver: return "TIME OVER";
            case kPageReplaySave:
                if (GetSelectCursor() == 0)
                    std::snprintf(text, sizeof text, "%02d NO SAVE", s.slotPage);
                else
                    std::snprintf(text, sizeof text, "%02d DATA%02d", s.slotPage, s.slotPage * 10 + GetSelectCursor() - 1);
                return text;
            case kPageRetry: return GetSelectCursor() == 1 ? "RETRY YES" : "RETRY NO";
            default: return "PAGE " + std::to_string(g_racePhase.current);
        }
    }

    WorkingFolder folder_;
    COptionData options_{};
    COptionData* savedOptions_ = nullptr;
    CReplayStore* savedReplays_ = nullptr;
};

TEST_F(RaceSceneTest, CountdownSignsEffectsAndTheGridHold) {
    Enter(kSceneRace, 0, 1);
    EXPECT_EQ(g_raceState.countdownSign, -1);
    EXPECT_EQ(g_raceState.lapCount, 3);
    struct Mark {
        int step, effect, sign;
    };
    const Mark marks[] = {{60, 72, 3}, {120, 72, 2}, {180, 72, 1}, {240, 71, 0}, {330, -1, -1}};
    int next = 0;
    for (int step = 1; step <= 330; ++step) {
        g_gameState.racers[0].car.throttle = 1;
        Step({kKeyZ});
        const bool marked = next < 5 && marks[next].step == step;
        EXPECT_EQ(PlayedThisStep(72), marked && marks[next].effect == 72) << step;
        EXPECT_EQ(PlayedThisStep(71), marked && marks[next].effect == 71) << step;
        if (marked) {
            EXPECT_EQ(g_raceState.countdownSign, marks[next].sign) << step;
            ++next;
        }
        EXPECT_EQ(g_racePhase.current, step < 241 ? kRaceCountdown : kRaceRacing) << step;
        if (step < 241)
            for (int i = 0; i < kGridSlots; ++i) {
                const CCarState& car = g_gameState.racers[i].car;
                EXPECT_FLOAT_EQ(car.position.x, g_raceState.gridPosition[i][0]) << step;
                EXPECT_FLOAT_EQ(car.position.z, g_raceState.gridPosition[i][2]) << step;
            }
        if (step == 60) {
            EXPECT_EQ(Status(), "3");
        }
    }
    EXPECT_EQ(next, 5);
    EXPECT_GT(g_raceState.raceTime, 0);
    const CCarState& car = g_gameState.racers[0].car;
    EXPECT_GT(std::hypot(car.position.x - g_raceState.gridPosition[0][0],
                         car.position.z - g_raceState.gridPosition[0][2]),
              10.0f);
}

// The cluster floats in front of the camera in every race view, the two chase views as well as
// the cockpit; a replay shows it but in the television view.
TEST_F(RaceSceneTest, InstrumentsShowInEveryRaceViewAndInReplaysButTheTelevisionView) {
    Enter(kSceneRace, 0, 1);
    const GameFolderVisit visit;
    ASSERT_TRUE(visit.Entered());
    for (const InstrumentTables& t : kInstrumentTables) ASSERT_TRUE(LoadModelPack(t.pack)) << t.pack;
    struct Case {
        int scene, view;
        bool instruments;
    };
    const Case cases[] = {{kSceneRace, kCameraChase, true},           {kSceneRace, kCameraSpeedChase, true},
                          {kSceneRace, kCameraCockpit, true},         {kSceneReplayPlayback, kCameraReplay, false},
                          {kSceneReplayPlayback, kCameraSpeedChase, true}, {kSceneReplayPlayback, kCameraCockpit, true}};
    for (const Case& c : cases) {
        g_gameState.scene = c.scene;
        SetCameraMode(c.view);
        ResetDrawQueues();
        ResetMatrixStack();
        RaceSceneDraw();
        EXPECT_EQ(g_drawQueueCount[kLayerInstruments] > 0, c.instruments) << c.scene << " view " << c.view;
    }
    g_gameState.scene = kSceneRace;
    ResetDrawQueues();
}

// Course 9 over two laps with the CPU driving the player's car.
class TimeAttackTest : public RaceSceneTest {
protected:
    void SetUp() override {
        RaceSceneTest::SetUp();
        setenv("VLMR_TEST_AUTOPILOT", "1,9,2", 1);
    }
    // Runs a time attack to the goal; the step of the goal.
    int RaceToGoal(int32_t lapCount = 2) {
        Enter(kSceneRace, 1, 3);
        EXPECT_EQ(g_gameState.course, 9);
        EXPECT_EQ(g_raceState.lapCount, lapCount);
        EXPECT_EQ(g_raceState.racerKind[1], kRacerAbsent);
        int laps = 0, checkpoints = 0;
        for (int step = 1; step <= 60 * 60 * 6; ++step) {
            const int32_t before = g_raceState.timeLeft;
            Step();
            if (PlayedThisStep(68)) {
                ++laps;
                EXPECT_EQ(g_raceState.timeLeft, before - 1 + g_raceState.lapBonus);
            }
            if (PlayedThisStep(70)) {
                ++checkpoints;
                EXPECT_EQ(g_raceState.timeLeft, before - 1 + g_raceState.checkpointBonus);
            }
            if (g_racePhase.current == kRaceGoal) {
                EXPECT_EQ(laps, lapCount);
                EXPECT_GT(checkpoints, 0);
                EXPECT_GT(step, 241 + 60 * 10 * lapCount);
                return step;
            }
        }
        ADD_FAILURE() << "no goal";
        return -1;
    }
};

TEST_F(TimeAttackTest, GoalResultsReplaySaveAndRetry) {
    ASSERT_GT(RaceToGoal(), 0);
    const CRaceState& s = g_raceState;
    EXPECT_EQ(s.currentLap, 2);
    EXPECT_EQ(s.raceTime, s.lapTime[0] + s.lapTime[1]);
    EXPECT_EQ(s.raceTimeMs, s.lapTimeMs[0] + s.lapTimeMs[1]);
    EXPECT_GT(s.splitTime[0], 0);
    EXPECT_LT(s.splitTime[0], s.lapTime[0]);
    EXPECT_EQ(s.lapTime[2], 0);
    EXPECT_EQ(Status().substr(0, 4), "GOAL");
    // The goal wait, then the results until a confirm press.
    ASSERT_EQ(StepsUntil(kRaceResults, 200), 181);
    for (int step = 0; step < 20; ++step) Step();
    EXPECT_EQ(s.hudFade >> 24, 40u);
    PressStep({kKeyReturn});
    ASSERT_EQ(g_racePhase.current, kRaceReplaySave);
    EXPECT_EQ(Status(), "00 NO SAVE");
    PressStep({kKeyReturn});
    EXPECT_EQ(s.slotChoice, 0);
    ASSERT_EQ(StepsUntil(kRaceRetry, 60), 46);
    EXPECT_EQ(s.hudFade, 0xB0000000u);
    PressStep({kKeyDown});
    EXPECT_EQ(Status(), "RETRY YES");
    PressStep({kKeyReturn});
    for (int step = 0; step < 46 && g_gameState.scenePhase != kPhaseExit; ++step) Step();
    ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
    EXPECT_EQ(g_gameState.nextScene, kSceneRace);
    EXPECT_EQ(s.keepResources, 1);
}

// The goal falls between two steps, so the race time has a millisecond offset; the HUD's race
// time over the results page reads as the page's.
TEST_F(TimeAttackTest, AfterTheGoalTheHudShowsTheResultsPagesRaceTime) {
    constexpr int kHudGroup = 3;
    const int savedGroup = g_stdFontGroup[kHudGroup];
    g_stdFontGroup[kHudGroup] = fonts_.CreateGroup(2, 256, 32);
    ASSERT_GT(RaceToGoal(), 0);
    ASSERT_NE(g_raceState.raceTimeMs, 0);
    ASSERT_GT(StepsUntil(kRaceResults, 200), 0);
    g_spriteCount = 0;
    ASSERT_TRUE(BeginHudText());
    DrawRaceTimeAndLaps();
    DrawRacePage();
    // The HUD prints "T", then the race time.
    const std::vector<PrintedString> hud = Prints(g_stdFontGroup[kHudGroup]);
    g_stdFontGroup[kHudGroup] = savedGroup;
    ASSERT_GE(hud.size(), 2u);
    // The page's eight big places follow its race time label.
    std::string page;
    for (int i = 0; i < g_spriteCount && page.empty(); ++i) {
        if ((g_spriteQueue[i].texture & 0xFFFFFF) != hud_sprites::kRaceTimeLabel) continue;
        for (int place = i + 1; place <= i + 8 && place < g_spriteCount; ++place) {
            const int member = int(g_spriteQueue[place].texture & 0xFFFFFF);
            page += member == hud_sprites::kTimeSeparator ? '.' : char('0' + member - hud_sprites::kBigDigit0);
        }
    }
    EXPECT_EQ(page.size(), 8u);
    EXPECT_EQ(hud[1].text, page);
}

// The lap counter's group shows in every race scene, but only the race and its replay print
// into it: set-up empties it, so the series ending after a race shows no count of its laps.
TEST_F(TimeAttackTest, SetUpEmptiesTheLapCounterTheRaceBeforeLeft) {
    constexpr int kLapCounterGroup = 6;
    const int savedGroup = g_stdFontGroup[kLapCounterGroup];
    const int group = g_stdFontGroup[kLapCounterGroup] = fonts_.CreateGroup(0, 8, 2);
    Enter(kSceneRace, 1, 3);
    Step();
    DrawRaceTimeAndLaps();
    const std::vector<PrintedString> counter = Prints(group);
    Enter(kSceneSeriesEnding, 0, 3);
    Step();
    const std::vector<PrintedString> ending = Prints(group);
    const bool shown = fonts_.Group(group)->visible;
    g_stdFontGroup[kLapCounterGroup] = savedGroup;
    ASSERT_EQ(counter.size(), 1u);
    EXPECT_EQ(counter[0].text, "01/02");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ending.empty()) << ending[0].text;
}

TEST_F(TimeAttackTest, RetryNoGoesToTheTitleAndWritesTheSaveFile) {
    ASSERT_GT(RaceToGoal(), 0);
    g_raceState.goalWait = 481;
    g_racePhase.current = kRaceResults;
    Step();
    ASSERT_EQ(g_racePhase.current, kRaceReplaySave);
    PressStep({kKeyReturn});
    ASSERT_EQ(StepsUntil(kRaceRetry, 60), 46);
    PressStep({kKeyReturn});
    for (int step = 0; step < 46 && g_gameState.scenePhase != kPhaseExit; ++step) Step();
    ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
    EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
    EXPECT_EQ(g_raceState.keepResources, 0);
    EXPECT_FALSE(WorkingFolder::Exists("save.dat"));
    RaceSceneExit();
    EXPECT_TRUE(WorkingFolder::Exists("save.dat"));
}

// A one-lap time attack saved to slot 0 from the replay-save menu; the steps it recorded, or -1.
class RecordedRaceTest : public TimeAttackTest {
protected:
    int RaceAndSave() {
        setenv("VLMR_TEST_AUTOPILOT", "1,9,1", 1);
        int steps = RaceToGoal(1);
        if (steps < 0) return -1;
        goalStep_ = steps;
        const CRaceState& s = g_raceState;
        for (int step = 0; step < 1000 && g_racePhase.current != kRaceReplaySave; ++step) {
            if (g_racePhase.current == kRaceResults && s.goalWait > 20)
                Step({kKeyReturn});
            else
                Step();
            ++steps;
        }
        EXPECT_EQ(g_racePhase.current, kRaceReplaySave);
        EXPECT_EQ(s.frame, steps);
        PressStep({kKeyDown});
        PressStep({kKeyReturn});
        EXPECT_EQ(s.slotChoice, 1);
        EXPECT_EQ(StepsUntil(kRaceRetry, 60), 46);
        EXPECT_TRUE(WorkingFolder::Exists("replay00.dat"));
        PressStep({kKeyReturn});
        for (int step = 0; step < 46 && g_gameState.scenePhase != kPhaseExit; ++step) Step();
        EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
        return steps;
    }
    // The race above, left and its file loaded into the playback block; the steps, or -1.
    int RaceSaveAndLoad() {
        const int steps = RaceAndSave();
        if (steps < 0) return -1;
        RaceSceneExit();
        if (g_replayStore->LoadFile(0, false, kReplayPlayback)) return steps;
        ADD_FAILURE() << g_replayStore->GetLoadError();
        return -1;
    }

    int goalStep_ = -1;
};

TEST_F(RecordedRaceTest, TheRaceRecordsEveryStepAndTheMenuSavesTheReplay) {
    const int steps = RaceAndSave();
    ASSERT_GT(steps, 0);
    const CRaceState& s = g_raceState;
    // The recording is complete once the scene has left.
    CReplayStore& store = *g_replayStore;
    store.CopyRecordingToPlayback();
    EXPECT_FALSE(store.IsLoaded());
    RaceSceneExit();
    store.CopyRecordingToPlayback();
    ASSERT_TRUE(store.IsLoaded());
    EXPECT_EQ(store.GetFrameCount(), steps - 1);
    const ReplayFrame last = store.GetPlayback().tracks[0].frames[steps - 1];
    EXPECT_EQ(last.position[0], g_gameState.racers[0].car.position.x);
    EXPECT_EQ(last.heading, g_gameState.racers[0].car.attitude.y);

    ASSERT_TRUE(store.LoadFile(0, false, kReplayPlayback)) << store.GetLoadError();
    EXPECT_EQ(store.GetFrameCount(), steps - 1);
    const ReplayHeader& h = store.GetPlayback().header;
    EXPECT_EQ(h.raceKind, 1);
    EXPECT_EQ(h.trackCount, 1);
    EXPECT_EQ(h.course, 9);
    EXPECT_EQ(h.roundIndex, options_.GetRoundIndex());
    EXPECT_EQ(h.raceFrames, s.raceTime);
    EXPECT_EQ(h.raceMsOffset, s.raceTimeMs);
    EXPECT_EQ(h.lapFrames[0], s.lapTime[0]);
    EXPECT_EQ(h.lapMsOffset[0], s.lapTimeMs[0]);
    EXPECT_EQ(h.splitFrames[0], s.splitTime[0]);
    EXPECT_EQ(h.lapFrames[1], 0);
    const ReplayTrack& track = store.GetPlayback().tracks[0];
    EXPECT_EQ(track.header.machine, g_gameState.machine);
    EXPECT_STREQ(track.header.name, options_.GetPlayerName());
    EXPECT_EQ(track.frames[steps - 1].position[2], last.position[2]);
    // On the grid through the countdown, then away from it.
    EXPECT_FLOAT_EQ(track.frames[0].position[0], s.gridPosition[0][0]);
    EXPECT_GT(std::hypot(track.frames[steps - 1].position[0] - s.gridPosition[0][0],
                         track.frames[steps - 1].position[2] - s.gridPosition[0][2]),
              10.0f);
}

// The one-lap race of the test switch plays back over its one lap, to its goal at the step the
// race reached it, in a later run without the switch and with the switch asking for another.
TEST_F(RecordedRaceTest, PlaybackOfTheSavedReplayDrivesThePlayersCarAsRecorded) {
    const int steps = RaceSaveAndLoad();
    ASSERT_GT(steps, 0);
    CReplayStore& store = *g_replayStore;
    const ReplayBlock& replay = store.GetPlayback();
    EXPECT_EQ(replay.header.ownLapCount, 1);
    for (const char* autopilot : {"", "1,2,3"}) {
        SCOPED_TRACE(autopilot);
        setenv("VLMR_TEST_AUTOPILOT", autopilot, 1);
        // Entered as the replay menu does: course, kind and machine of the replay.
        g_gameState.course = replay.header.course;
        g_gameState.machine = store.GetTrackMachine();
        options_.SetRoundIndex(2);
        Enter(kSceneReplayPlayback, replay.header.raceKind, 3);
        // The lap count is the replay's, not the option's nor the switch's.
        EXPECT_EQ(g_raceState.lapCount, 1);
        EXPECT_EQ(g_gameState.course, 9);
        const CCarState& car = g_gameState.racers[0].car;
        EXPECT_STREQ(car.name, options_.GetPlayerName());
        EXPECT_FALSE(car.autopilot);
        int frame = 0, goalStep = -1;
        for (; frame < steps && g_gameState.scenePhase != kPhaseExit; ++frame) {
            Step();
            if (goalStep < 0 && g_racePhase.current == kRaceGoal) goalStep = frame + 1;
            if (g_gameState.scenePhase == kPhaseExit) break;
            ASSERT_TRUE(OnRecordedPose(car, 0, frame)) << frame;
        }
        EXPECT_EQ(goalStep, goalStep_);
        EXPECT_EQ(g_raceState.currentLap, 1);
        // The frames run out at the largest index recorded: the title follows.
        EXPECT_EQ(frame, steps - 1);
        EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
        EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
    }
}

TEST_F(RecordedRaceTest, TheGhostDrivesTheReplayThenTheCpuDriver) {
    const int steps = RaceSaveAndLoad();
    ASSERT_GT(steps, 0);
    CReplayStore& store = *g_replayStore;
    const ReplayBlock& replay = store.GetPlayback();
    g_gameState.machine = (store.GetTrackMachine() + 1) % kMachineTypeCount;
    Enter(kSceneRace, 1, 2);
    ASSERT_EQ(g_raceState.racerKind[kGhostRacer], kDriverReplay);
    const CCarState& ghost = g_gameState.racers[kGhostRacer].car;
    EXPECT_EQ(ghost.machineType, store.GetTrackMachine());
    EXPECT_EQ(g_raceState.racerMachine[kGhostRacer], store.GetTrackMachine());
    EXPECT_STREQ(ghost.name, replay.tracks[0].header.name);
    EXPECT_FALSE(ghost.IsCpuDriven()) << "the ghost retraces the player";
    const int32_t last = store.GetFrameCount();
    for (int frame = 0; frame < last + 5 && g_gameState.scenePhase != kPhaseExit; ++frame) {
        Step();
        if (frame < last) {
            ASSERT_TRUE(OnRecordedPose(ghost, 0, frame)) << frame;
            ASSERT_FALSE(ghost.autopilot) << frame;
        }
    }
    EXPECT_TRUE(ghost.autopilot);
}

TEST_F(RaceSceneTest, TheDemonstrationPlaysTheSavedEightCarReplay) {
    // Nothing saved: straight back to the title.
    g_gameState.scene = kSceneSavedReplayPlayback;
    RaceSceneInit();
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);

    g_gameState.course = 9;
    g_gameState.machine = 3;
    Enter(kSceneRace, 0, 1);
    ASSERT_EQ(StepsUntil(kRaceRacing, 300), 241);
    for (int step = 0; step < 100; ++step) Step();
    RaceSceneExit();
    ASSERT_TRUE(g_replayStore->SaveFile(7));
    g_gameState.course = 2;
    g_gameState.machine = 0;
    Enter(kSceneSavedReplayPlayback, 1, 3);
    EXPECT_EQ(g_gameState.raceKind, 0);
    EXPECT_EQ(g_gameState.course, 9);
    EXPECT_EQ(g_gameState.machine, 3);
    // Every car but the player's retraces a CPU driver, and handles as one.
    for (int i = 0; i < kGridSlots; ++i)
        EXPECT_EQ(g_gameState.racers[i].car.IsCpuDriven(), i != 0) << "car " << i;
    int frame = 0;
    for (; frame < 400 && g_gameState.scenePhase != kPhaseExit; ++frame) {
        Step();
        if (g_gameState.scenePhase == kPhaseExit) break;
        for (int i = 0; i < kGridSlots; ++i) {
            ASSERT_TRUE(OnRecordedPose(g_gameState.racers[i].car, i, frame))
                << frame << " car " << i;
        }
    }
    EXPECT_EQ(frame, 340);
    EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
}

TEST_F(TimeAttackTest, FinishingInTheStepTheTimeRunsOutReachesTheGoal) {
    const int goal = RaceToGoal();
    ASSERT_GT(goal, 0);
    GameSrand(1);
    Enter(kSceneRace, 1, 3);
    for (int step = 1; step < goal; ++step) Step();
    ASSERT_EQ(g_racePhase.current, kRaceRacing);
    g_raceState.timeLeft = 1;
    Step();
    EXPECT_EQ(g_racePhase.current, kRaceGoal);
    EXPECT_EQ(g_raceState.timeLeft, g_raceState.lapBonus);
}

TEST_F(RaceSceneTest, TimeOverLeadsToTheTitleOrEndsTheSeries) {
    for (int raceKind : {1, 0}) {
        Enter(kSceneRace, raceKind, 3);
        g_gameState.seriesPoints[3] = 7;
        ASSERT_EQ(StepsUntil(kRaceRacing, 300), 241);
        g_raceState.timeLeft = 1;
        Step();
        ASSERT_EQ(g_racePhase.current, kRaceTimeOver);
        EXPECT_EQ(Status(), "TIME OVER");
        for (int step = 0; step < 241 && g_racePhase.current == kRaceTimeOver; ++step) Step();
        if (raceKind == 1) {
            EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
            EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
            continue;
        }
        ASSERT_EQ(g_racePhase.current, kRaceSeriesLost);
        EXPECT_TRUE(PlayedThisStep(55));
        EXPECT_EQ(g_gameState.seriesPoints[3], 0);
        PressStep({kKeyReturn});
        EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
        EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
    }
}

// The low-frame-rate marker: on the race, one slow frame holds it for the next 180 race steps
// however fast the frames after it; the countdown clears it at every step, so there it shows
// only after a slow frame.
TEST_F(RaceSceneTest, OneSlowFrameHoldsTheLowFrameRateMarker180StepsOfTheRace) {
    static uint32_t fakeMs = 0;
    CFrameTimer timer([] { return fakeMs; });
    timer.Init();
    struct TimerInUse {
        CFrameTimer* saved = g_frameTimer;
        ~TimerInUse() { g_frameTimer = saved; }
    } inUse;
    g_frameTimer = &timer;
    const auto frameOf = [&](uint32_t ms) {
        timer.BeginFrame();
        fakeMs += ms;
        timer.EndFrame();
        timer.ComputeSteps();
    };
    Enter(kSceneRace, 1, 3);
    frameOf(100);  // 10 frames a second
    Step();
    EXPECT_EQ(g_racePhase.current, kRaceCountdown);
    EXPECT_TRUE(timer.IsSlow());
    frameOf(10);
    Step();
    EXPECT_FALSE(timer.IsSlow()) << "the countdown clears it";
    ASSERT_EQ(StepsUntil(kRaceRacing, 300), 239);
    frameOf(100);
    Step();
    frameOf(10);
    for (int step = 1; step < 180; ++step) {
        Step();
        ASSERT_TRUE(timer.IsSlow()) << step << " steps after the slow one";
    }
    Step();
    EXPECT_FALSE(timer.IsSlow());
    EXPECT_EQ(g_racePhase.current, kRaceRacing);
}

TEST_F(RaceSceneTest, PauseMenuLayoutsAndActions) {
    struct Case {
        int raceKind, raceMode, downs;
        int phase, nextScene;  // after the confirm: the phase, or the scene it leaves for
        bool seriesCleared;
    };
    const Case cases[] = {
        {1, 3, 0, kRaceRacing, -1, false},          // continue
        {1, 3, 1, -1, kSceneRace, false},           // retry
        {1, 3, 2, -1, kSceneTitleMenu, false},      // exit
        {1, 3, 3, kRaceRacing, -1, false},          // wraps to continue
        {0, 1, 1, -1, kSceneRace, false},           // a single eight-machine race can retry
        {0, 3, 1, -1, kSceneTitleMenu, true},       // a series race: continue, exit
        {0, 3, 2, kRaceRacing, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raceKind << "/" << c.raceMode << " downs " << c.downs);
        Enter(kSceneRace, c.raceKind, c.raceMode);
        g_gameState.seriesPoints[0] = 5;
        ASSERT_EQ(StepsUntil(kRaceRacing, 300), 241);
        PressStep({kKeyEscape});
        ASSERT_EQ(g_racePhase.current, kRacePause);
        EXPECT_TRUE(PlayedThisStep(3));
        const int32_t raceTime = g_raceState.raceTime;
        for (int i = 0; i < c.downs; ++i) PressStep({kKeyDown});
        EXPECT_EQ(g_raceState.raceTime, raceTime);
        PressStep({kKeyZ});
        if (c.phase >= 0) {
            EXPECT_EQ(g_racePhase.current, c.phase);
            EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
        } else {
            EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
            EXPECT_EQ(g_gameState.nextScene, c.nextScene);
            EXPECT_EQ(g_raceState.keepResources, c.nextScene == kSceneRace ? 1 : 0);
        }
        EXPECT_EQ(g_gameState.seriesPoints[0], c.seriesCleared ? 0 : 5);
    }
}

TEST_F(RaceSceneTest, SeriesFlowFromResultsToTheNextRaceAndTheEnding) {
    struct Case {
        int raceMode, raceIndex;
        std::vector<int> pages;
        int nextScene;
    };
    const Case cases[] = {
        {3, 0, {kRaceResultPage, kRaceStandingsPage, kRaceReplaySave}, kSceneRace},
        {1, 0, {kRaceResultPage, kRaceReplaySave}, kSceneTitleMenu},
        {3, 8, {kRaceResultPage, kRaceStandingsPage, kRaceReplaySave}, kSceneSeriesEnding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.raceMode << " race " << c.raceIndex);
        for (int32_t& points : g_gameState.seriesPoints) points = 0;
        g_gameState.seriesRaceIndex = c.raceIndex;
        Enter(kSceneRace, 0, c.raceMode);
        if (c.raceMode == 3) {
            EXPECT_EQ(g_gameState.course, c.raceIndex == 0 ? 4 : 3);
        }
        for (int i = 0; i < kGridSlots; ++i) g_gameState.racers[i].car.racePosition = i;
        g_racePhase.current = kRaceResults;
        g_raceState.goalWait = 481;
        Step();
        EXPECT_EQ(g_gameState.seriesPoints[0], 10);
        EXPECT_EQ(g_gameState.seriesPoints[7], 0);
        for (size_t page = 0; page < c.pages.size(); ++page) {
            ASSERT_EQ(g_racePhase.current, c.pages[page]) << page;
            if (c.pages[page] == kRaceReplaySave) break;
            for (int step = 0; step < 70; ++step) Step();
            PressStep({kKeyReturn});
            for (int step = 0; step < 70 && g_racePhase.current == c.pages[page]; ++step) Step();
        }
        PressStep({kKeyReturn});
        for (int step = 0; step < 50 && g_gameState.scenePhase != kPhaseExit; ++step) Step();
        ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
        EXPECT_EQ(g_gameState.nextScene, c.nextScene);
        EXPECT_EQ(g_gameState.seriesRaceIndex,
                  c.nextScene == kSceneRace ? c.raceIndex + 1 : 0);
        EXPECT_EQ(g_raceState.keepResources, c.nextScene == kSceneSeriesEnding ? 1 : 0);
        if (c.nextScene == kSceneSeriesEnding) {
            const ReplayBlock& ending = g_replayStore->GetPlayback();
            EXPECT_EQ(ending.header.raceKind, 0);
            EXPECT_EQ(ending.header.trackCount, kGridSlots);
            EXPECT_EQ(ending.header.course, g_gameState.course);
            EXPECT_EQ(ending.tracks[5].header.machine, g_raceState.racerMachine[5]);
        }
    }
}

// A series race draws all eight machines and loads their bodies; a time attack draws the
// player's alone and leaves the rival row's machines unloaded.
TEST_F(RaceSceneTest, ARaceLoadsTheBodiesOfTheMachinesItDraws) {
    // The packs come from the game's own data folder.
    const GameFolderVisit folder;
    ASSERT_TRUE(folder.Entered());
    const auto bodiesLoaded = [](int32_t type) {
        const MachineMeshes* meshes = MeshesOfMachine(type);
        if (!meshes) return false;
        for (MeshId body : meshes->bodies)
            if (body != 0 && !LookupModel(body)) return false;
        return true;
    };
    for (const int raceKind : {1, 0}) {
        SCOPED_TRACE(raceKind == 1 ? "time attack" : "series");
        for (int32_t type = 0; type < kRaceMachineCount; ++type)
            if (const MachineMeshes* meshes = MeshesOfMachine(type))
                for (MeshId body : meshes->bodies)
                    if (body != 0) UnloadModelPack(int(body >> 24));
        g_gameState.seriesRaceIndex = 0;
        Enter(kSceneRace, raceKind, 3);
        std::set<int32_t> types;
        for (int i = 0; i < kGridSlots; ++i) {
            const int32_t type = g_raceState.racerMachine[i];
            types.insert(type);
            if (raceKind == 0 || type == g_gameState.machine)
                EXPECT_TRUE(bodiesLoaded(type)) << "racer " << i << " type " << type;
            else
                EXPECT_FALSE(bodiesLoaded(type)) << "racer " << i << " type " << type;
        }
        EXPECT_GT(types.size(), 4u);
        RaceSceneExit();
    }
}

TEST_F(RaceSceneTest, CrowdLevelFollowsTheCheerTimer) {
    Enter(kSceneRace, 1, 3);
    g_raceState.cheerTimer = 21;
    Step();  // 20 left: +3
    EXPECT_EQ(g_raceState.cheerLevel, 3);
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(g_raceState.cheerTimer, 0);
    const int32_t level = g_raceState.cheerLevel;
    EXPECT_GT(level, 20);
    Step();
    EXPECT_EQ(g_raceState.cheerLevel, level - 4);
    for (int i = 0; i < 100; ++i) Step();
    EXPECT_EQ(g_raceState.cheerLevel, 0);
}

TEST_F(RaceSceneTest, ThirtyTwoLapsFitTheTables) {
    options_.SetRoundIndex(5);
    Enter(kSceneRace, 1, 3);
    EXPECT_EQ(g_raceState.lapCount, 32);
    ASSERT_EQ(StepsUntil(kRaceRacing, 300), 241);
    // The last lap's entry is the 32nd.
    g_raceState.currentLap = 31;
    for (int i = 0; i < 40000; ++i) {
        g_raceState.timeLeft = 60;
        Step();
        if (g_racePhase.current != kRaceRacing) break;
    }
    EXPECT_EQ(g_raceState.lapTime[31], kMaxRaceFrames);
    EXPECT_EQ(g_raceState.raceTime, kMaxRaceFrames);
}

TEST_F(RaceSceneTest, SelectListWrapsMovesOncePerPressAndConfirmsTheMovedCursor) {
    const SelectListRow rows[3] = {{80, 74, -1, -1}, {80, 108, -1, -1}, {80, 142, -1, -1}};
    struct Case {
        std::vector<std::vector<uint8_t>> steps;
        int cursor, result;  // after the last step
    };
    const Case cases[] = {
        {{{}, {kKeyUp}}, 2, -1},                            // up from row 0 wraps to the last
        {{{}, {kKeyDown}, {}, {kKeyDown}, {}, {kKeyDown}}, 0, -1},  // down from the last wraps
        {{{}, {kKeyDown}, {kKeyDown}, {kKeyDown}}, 1, -1},  // a held key moves once
        {{{}, {kKeyDown, kKeyReturn}}, 1, 1},               // confirm with a move
        {{{kKeyReturn}, {kKeyReturn}}, 0, -1},              // a held confirm is no new press
    };
    for (const Case& c : cases) {
        InitSelectList(3, rows);
        int result = -1;
        for (const auto& keys : c.steps) {
            LatchInputState();
            std::memset(g_keyState, 0, sizeof g_keyState);
            for (uint8_t key : keys) g_keyState[key] = 0x80;
            result = UpdateSelectList();
        }
        EXPECT_EQ(GetSelectCursor(), c.cursor);
        EXPECT_EQ(result, c.result);
    }
    SelectListRow many[40] = {};
    InitSelectList(40, many);
    LatchInputState();
    std::memset(g_keyState, 0, sizeof g_keyState);
    g_keyState[kKeyUp] = 0x80;
    UpdateSelectList();
    EXPECT_EQ(GetSelectCursor(), kSelectListCapacity - 1);
}

}  // namespace

// A whole series with the CPU at the player's wheel and every page confirmed, "NO SAVE" in the
// replay-save menu: points by position after each race, the standings stored by their page,
// then the ending that replays the ninth race and the title after it.
class SeriesRunTest : public RaceSceneTest {};

TEST_F(SeriesRunTest, NineRacesToTheEndingAndTheTitle) {
    setenv("VLMR_TEST_AUTOPILOT", "1", 1);
    const int32_t points[8] = {10, 6, 4, 3, 2, 1, 0, 0};
    for (int race = 0; race < 9; ++race) {
        SCOPED_TRACE(race);
        Enter(kSceneRace, 0, 3);
        ASSERT_EQ(g_gameState.seriesRaceIndex, race);
        int32_t before[8];
        std::memcpy(before, g_gameState.seriesPoints, sizeof before);
        float pose[2][3] = {};
        for (int step = 0; step < 30000 && g_racePhase.current != kRaceResults; ++step) {
            Step();
            for (int k = 0; k < 2; ++k)
                if (race == 8 && g_raceState.frame == 400 * (k + 1)) {
                    const CCarState& car = g_gameState.racers[0].car;
                    pose[k][0] = car.position.x;
                    pose[k][1] = car.position.z;
                    pose[k][2] = car.attitude.y;
                }
        }
        ASSERT_EQ(g_racePhase.current, kRaceResults);
        int32_t positions[8];
        for (int i = 0; i < 8; ++i) positions[i] = g_gameState.racers[i].car.racePosition;
        bool standingsSeen = false;
        for (int step = 0; step < 4000 && g_gameState.scenePhase != kPhaseExit; ++step) {
            const int32_t phase = g_racePhase.current;
            if (phase == kRaceStandingsPage && !standingsSeen) {
                Step();
                standingsSeen = true;
                int32_t ranks[8];
                RankSeriesStandings(ranks);
                EXPECT_EQ(g_gameState.playerStanding, ranks[0]);
                EXPECT_EQ(g_gameState.seriesResultRace, race);
                continue;
            }
            if (phase == kRaceResultPage && g_raceState.pageWait == 1) {
                for (int i = 0; i < 8; ++i)
                    EXPECT_EQ(g_gameState.seriesPoints[i], before[i] + points[positions[i]]) << i;
            }
            if (phase == kRaceReplaySave) {
                EXPECT_EQ(GetSelectCursor(), 0);  // "NO SAVE"
            }
            if (phase == kRaceResults || phase == kRaceResultPage || phase == kRaceStandingsPage ||
                phase == kRaceReplaySave)
                PressStep({kKeyReturn});
            else
                Step();
        }
        EXPECT_TRUE(standingsSeen);
        ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
        const int32_t next = race < 8 ? kSceneRace : kSceneSeriesEnding;
        ASSERT_EQ(g_gameState.nextScene, next);
        RaceSceneExit();
        if (next == kSceneSeriesEnding) {
            const ReplayBlock& ending = g_replayStore->GetPlayback();
            EXPECT_EQ(ending.header.course, 3);
            EXPECT_EQ(ending.header.trackCount, 8);
            for (int k = 0; k < 2; ++k) {
                // The step that ends with `frame` at 400 recorded frame 399.
                const ReplayFrame& f = ending.tracks[0].frames[400 * (k + 1) - 1];
                EXPECT_EQ(f.position[0], pose[k][0]);
                EXPECT_EQ(f.position[2], pose[k][1]);
                EXPECT_EQ(f.heading, pose[k][2]);
            }
        }
    }
    unsetenv("VLMR_TEST_AUTOPILOT");
    Enter(kSceneSeriesEnding, 0, 3);
    int steps = 0;
    for (; steps < 6000 && g_gameState.scenePhase != kPhaseExit; ++steps) Step();
    EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
    EXPECT_TRUE(options_.IsCourseCleared(g_gameState.machine));
}

TEST_F(SeriesRunTest, APlayerWhoStopsInTheSecondRaceLosesTheSeries) {
    g_gameState.seriesRaceIndex = 1;
    g_gameState.seriesPoints[0] = 10;
    Enter(kSceneRace, 0, 3);
    int steps = 0;
    for (; steps < 20000 && g_racePhase.current != kRaceSeriesLost; ++steps) Step();
    ASSERT_EQ(g_racePhase.current, kRaceSeriesLost);
    EXPECT_EQ(g_gameState.seriesPoints[0], 0);
    for (int step = 0; step < 300 && g_gameState.scenePhase != kPhaseExit; ++step) Step();
    EXPECT_EQ(g_gameState.nextScene, kSceneTitleMenu);
}

// Eight CPU cars on every course with the television director filming the leading racer:
// while a course camera films, the followed car stands in its picture.
TEST_F(RaceSceneTest, TheDirectorsCourseCamerasKeepTheFollowedCarInThePicture) {
    setenv("VLMR_TEST_AUTOPILOT", "1", 1);
    for (int course = 0; course < kCourseCount; ++course) {
        SCOPED_TRACE(course);
        g_gameState.course = course;
        Enter(kSceneRace, 0, 1);
        g_raceState.viewMode = kCameraReplay;
        int filmed = 0, inPicture = 0, dollied = 0, dollyInPicture = 0;
        for (int step = 0; step < 241 + 2400; ++step) {
            Step();
            UpdateCamera();  // as the main loop does after the scene's step
            const CRaceCamera& tv = g_camera.raceCamera;
            if (tv.mode < kTvTracking) continue;
            const CCarState& car = g_gameState.racers[0].car;
            const platform::gfx::Matrix projection = platform::gfx::MatrixPerspectiveFovRH(
                g_camera.fov * 3.14159265f / 180.0f, 4.0f / 3.0f, 5, 45000);
            const platform::gfx::Vector4 clip = platform::gfx::Vec3Transform(
                car.position, platform::gfx::MatrixMultiply(g_camera.view, projection));
            const bool seen = clip.w > 0 && std::fabs(clip.x) <= clip.w && std::fabs(clip.y) <= clip.w;
            ++filmed;
            inPicture += seen;
            if (tv.mode != kTvDolly) continue;
            ++dollied;
            dollyInPicture += seen;
        }
        ASSERT_GT(filmed, 300);
        const double share = double(inPicture) / filmed;
        std::printf("course %2d: followed car in the picture in %.1f %% of %d course-camera steps "
                    "(%d of %d dolly steps)\n",
                    course, 100 * share, filmed, dollyInPicture, dollied);
        // Dollies move on their own clock whatever the car's pace, so they film the zone
        // head-on from beyond its end; a car loses the picture only where it leaves the road.
        EXPECT_GT(share, 0.98);
        EXPECT_GE(dollyInPicture, dollied * 95 / 100);
    }
    unsetenv("VLMR_TEST_AUTOPILOT");
}

// A network race headless, as the guest: the session filled as the peer fills it, the guest
// hearing its own packets and the host's made here.
class NetworkSceneTest : public RaceSceneTest {
protected:
    static constexpr int32_t kHostId = 1, kGuestId = 2;
    static constexpr int kHostSlot = 0, kGuestSlot = 1;

    void SetUp() override {
        RaceSceneTest::SetUp();
        savedSession_ = g_raceSession;
        g_raceSession = &session_;
        JoinSession();
    }
    // The two players listed and connected, as the peer leaves the session for the race; a
    // race's exit empties it again.
    void JoinSession() {
        const CRaceSession::ListedPlayer players[] = {{kHostId, "HOSTA", false}, {kGuestId, "GUESTB", true}};
        session_.ApplyListing(players, 2);
        session_.SetConnected(1);
    }
    void TearDown() override {
        g_raceSession = savedSession_;
        RaceSceneTest::TearDown();
    }
    // The guest's own packet back to it, as the peer delivers it; its car word.
    uint32_t HearOwnPacket() {
        const CRacePacket own = session_.GetPacket();
        session_.ReceivePacket(kGuestId, own.bytes, sizeof own.bytes);
        return own.Word(race_packet::kCarWord);
    }
    static int Sign(float value) { return (value > 0) - (value < 0); }
    static int32_t SteeringCode(uint32_t carWord) {
        return int32_t(carWord >> race_packet::kSteeringShift & 3);
    }

    CRaceSession session_;
    CRaceSession* savedSession_ = nullptr;
};

// Every machine steered full left and full right by the guest's player sends codes 1 and 2,
// and the host's copy of the same machine, driven by that code, steers the same way.
TEST_F(NetworkSceneTest, TheSteeringCodeTurnsTheRemoteCopyTheWayTheSenderTurns) {
    struct Turn {
        uint8_t key;
        int32_t code;
    };
    const Turn turns[] = {{kKeyLeft, 1}, {kKeyRight, 2}, {0, 0}};
    for (int32_t type = 0; type < kRaceMachineCount; ++type) {
        JoinSession();
        // The host enters the race in the same machine.
        CRacePacket host = {};
        host.SetLocalState(2);
        host.SetMachine(type);
        session_.ReceivePacket(kHostId, host.bytes, sizeof host.bytes);
        host.SetLocalState(4);
        g_gameState.machine = type;
        Enter(kSceneRace, 3, 3);
        for (int step = 0; step < 5 && g_racePhase.current != kRaceCountdown; ++step) {
            Step();
            HearOwnPacket();
            session_.ReceivePacket(kHostId, host.bytes, sizeof host.bytes);
        }
        ASSERT_EQ(g_racePhase.current, kRaceCountdown) << "machine " << type;
        const CCarState& sender = g_gameState.racers[kGuestSlot].car;
        const CCarState& copy = g_gameState.racers[kHostSlot].car;
        ASSERT_EQ(copy.machineType, type);
        for (const Turn& turn : turns) {
            turn.key ? Step({turn.key}) : Step();
            EXPECT_EQ(SteeringCode(HearOwnPacket()), turn.code) << "machine " << type;
            // The host's packet carries the guest's code to the copy in the next step.
            CRaceSlot car = {};
            car.steeringDirection = turn.code;
            car.positionX = copy.position.x;
            car.positionZ = copy.position.z;
            car.heading = copy.attitude.y;
            host.PackCarState(car);
            session_.ReceivePacket(kHostId, host.bytes, sizeof host.bytes);
            turn.key ? Step({turn.key}) : Step();
            HearOwnPacket();
            EXPECT_EQ(Sign(copy.steeringInput), Sign(sender.steeringInput))
                << "machine " << type << " code " << turn.code;
        }
        ASSERT_EQ(g_racePhase.current, kRaceCountdown) << "machine " << type;
        RaceSceneExit();
    }
}

// The guest in each machine meets the host in each machine: whatever the guest's rival row, the
// host's copy has its body, its reflection and its in-between frames once the race is set up.
TEST_F(NetworkSceneTest, EveryRemoteMachineHasItsMeshesWhateverTheLocalMachine) {
    const GameFolderVisit folder;
    ASSERT_TRUE(folder.Entered());
    options_.SetTransformAnimationActive(true);
    const auto meshesOf = [](int32_t type) {
        std::vector<MeshId> ids;
        const MachineMeshes& m = *MeshesOfMachine(type);
        for (int form = 0; form < 4; ++form) ids.insert(ids.end(), {m.bodies[form], m.reflections[form]});
        for (int t = 0; t < m.frameTableCount; ++t)
            ids.insert(ids.end(), std::begin(m.frameTables[t].frames), std::end(m.frameTables[t].frames));
        std::erase(ids, MeshId{0});
        return ids;
    };
    std::vector<std::string> missing;
    for (int32_t local = 0; local < kMachineTypesWithBodies; ++local) {
        for (int32_t remote = 0; remote < kMachineTypesWithBodies; ++remote) {
            // Nothing of the remote machine left over from a race before.
            for (MeshId id : meshesOf(remote)) UnloadModelPack(int(id >> 24));
            JoinSession();
            CRacePacket host = {};
            host.SetLocalState(2);
            host.SetMachine(remote);
            session_.ReceivePacket(kHostId, host.bytes, sizeof host.bytes);
            g_gameState.machine = local;
            Enter(kSceneRace, 3, 3);
            ASSERT_EQ(g_raceState.racerKind[kHostSlot], kDriverRemote);
            ASSERT_EQ(g_gameState.racers[kHostSlot].car.machineType, remote);
            for (MeshId id : meshesOf(remote))
                if (!LookupModel(id)) {
                    missing.push_back(std::to_string(local) + "/" + std::to_string(remote));
                    break;
                }
            // The course stays loaded for the next pair, as a retry keeps it.
            g_raceState.keepResources = 1;
            RaceSceneExit();
        }
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " pairs (local/remote) miss meshes: "
                                 << testing::PrintToString(missing);
}

// The title's "Time Attack" after each kind of race: a race alone against the clock, in the
// machine and on the course the race before left, with no label of that race standing in it.
// A network race leaves no player, connection or role behind.
TEST_F(NetworkSceneTest, TheTitlesTimeAttackRacesAloneAfterEveryKindOfRace) {
    const int savedLabels = g_stdFontGroup[1];
    CFontGroupManager* savedMirror = g_mirrorFontGroups;
    CFontGroupManager mirror;
    ASSERT_EQ(mirror.Init(16), 1);
    ASSERT_EQ(mirror.CreateGroup(0, 128, 8), 0);
    g_mirrorFontGroups = &mirror;
    const int labels = g_stdFontGroup[1] = fonts_.CreateGroup(0, 128, 8);
    const auto labelStrings = [&] { return fonts_.Group(labels)->stringsUsed + mirror.Group(0)->stringsUsed; };
    // Leaves the race for the title, as every race ends, and takes "Time Attack" there.
    const auto timeAttackAfter = [&](const char* race) {
        SCOPED_TRACE(race);
        const int32_t course = g_gameState.course, machine = g_gameState.machine;
        RaceSceneExit();
        const auto titleSteps = [](int steps) {
            for (int step = 0; step < steps && g_gameState.scenePhase != kPhaseExit; ++step) {
                Hold({});
                TitleMenuSceneUpdate();
            }
        };
        TitleMenuSceneInit();
        titleSteps(40);
        Press({kKeyReturn});
        TitleMenuSceneUpdate();
        titleSteps(15);
        Press({kKeyReturn});
        TitleMenuSceneUpdate();
        titleSteps(40);
        ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
        TitleMenuSceneExit();
        ASSERT_EQ(g_gameState.nextScene, kSceneRace);
        Enter(kSceneRace, g_gameState.raceKind, g_gameState.raceMode);
        EXPECT_EQ(g_gameState.raceKind, 1);
        EXPECT_EQ(g_gameState.raceMode, 3);
        EXPECT_EQ(g_racePhase.current, kRaceCountdown) << "not a network race's wait for its players";
        EXPECT_EQ(g_gameState.playerRacer, 0);
        EXPECT_EQ(g_raceState.racerKind[0], kDriverLocal);
        for (int i = 1; i < kGridSlots; ++i) EXPECT_EQ(g_raceState.racerKind[i], kRacerAbsent) << "racer " << i;
        EXPECT_EQ(g_gameState.course, course);
        EXPECT_EQ(g_gameState.machine, machine);
        EXPECT_EQ(labelStrings(), 0);
    };

    g_gameState.course = 4;
    g_gameState.machine = 2;
    g_gameState.networkRole = 2;
    Enter(kSceneRace, 3, 3);
    ASSERT_EQ(g_raceState.racerKind[kHostSlot], kDriverRemote);
    ASSERT_EQ(labelStrings(), 2) << "the host's label, and in the mirror";
    ASSERT_NO_FATAL_FAILURE(timeAttackAfter("a network race"));
    EXPECT_EQ(g_gameState.networkRole, 0);
    EXPECT_FALSE(session_.IsConnected());
    for (int i = 0; i < kRaceSlotCount; ++i) EXPECT_EQ(session_.GetSlot(i).used, 0) << "slot " << i;
    RaceSceneExit();

    g_gameState.seriesRaceIndex = 3;
    Enter(kSceneRace, 0, 3);
    EXPECT_EQ(g_gameState.course, SeriesCourse(3));
    ASSERT_NO_FATAL_FAILURE(timeAttackAfter("a series race"));
    RaceSceneExit();

    g_gameState.course = 5;
    g_gameState.machine = 3;
    Enter(kSceneRace, 0, 1);
    ASSERT_NO_FATAL_FAILURE(timeAttackAfter("a free race"));
    // This time attack's replay is the ghost's.
    for (int step = 0; step < 20; ++step) Step();
    RaceSceneExit();
    g_replayStore->CopyRecordingToPlayback();
    ASSERT_TRUE(g_replayStore->IsLoaded());
    g_gameState.machine = 8;
    Enter(kSceneRace, 1, 2);
    ASSERT_EQ(g_raceState.racerKind[kGhostRacer], kDriverReplay);
    ASSERT_NO_FATAL_FAILURE(timeAttackAfter("a ghost race"));
    RaceSceneExit();

    g_stdFontGroup[1] = savedLabels;
    g_mirrorFontGroups = savedMirror;
    mirror.Destroy();
}

// Course 9, one lap, the CPU driving.
class NetworkGuestTest : public NetworkSceneTest {
protected:
    using Positions = std::array<int32_t, kRaceSlotCount>;
    // What the host reports: its state, how far it is and the order it gives.
    struct Report {
        int32_t state, lap, section;
        bool finished;
        Positions positions;
    };

    void SetUp() override {
        NetworkSceneTest::SetUp();
        setenv("VLMR_TEST_AUTOPILOT", "1,9,1", 1);
        Enter(kSceneRace, 3, 3);
    }
    // One step, then the guest's own packet and the host's, as the peer delivers them.
    void NetStep(const Report& host) {
        Step();
        HearOwnPacket();
        CRacePacket packet = {};
        packet.SetLocalState(host.state);
        packet.PackRaceStatus(3000, host.positions.data());
        CRaceSlot car = {};
        car.lap = host.lap;
        car.courseSection = host.section;
        car.sectionZeroReached = 1;
        car.finished = host.finished;
        car.positionX = g_raceState.gridPosition[0][0];
        car.positionZ = g_raceState.gridPosition[0][2];
        car.heading = g_raceState.gridHeading[0];
        car.nextSectionDistance = 10;
        packet.PackCarState(car);
        session_.ReceivePacket(kHostId, packet.bytes, sizeof packet.bytes);
    }
    static std::vector<int32_t> HostAndGuestPositions() {
        return {g_gameState.racers[0].car.racePosition, g_gameState.racers[1].car.racePosition};
    }
};

// With the CPU at the wheel the packet carries the CPU driver's steering: code 1 (the remote
// copy at +lock) only while it steers the car beyond half the lock to positive angles, 2 beyond
// it to negative ones; over a lap it does both.
TEST_F(NetworkGuestTest, TheCpuAtTheWheelSendsTheWayItSteers) {
    const Report racing{4, 0, 5, false, {1, 0, 2, 3, 4, 5, 6, 7}};
    const CCarState& car = g_gameState.racers[kGuestSlot].car;
    const float halfLock = car.Spec().steeringLockDegrees * 3.14159265f / 360;
    std::set<int32_t> codes;
    for (int step = 0; step < 6000 && g_racePhase.current != kRaceGoal; ++step) {
        NetStep(racing);
        if (g_racePhase.current != kRaceRacing) continue;
        const int32_t code = session_.GetSlot(kGuestSlot).steeringDirection;
        const int32_t expected = car.steeringInput > halfLock ? 1 : car.steeringInput < -halfLock ? 2 : 0;
        ASSERT_EQ(code, expected) << "step " << step << ", steering " << car.steeringInput;
        codes.insert(code);
    }
    EXPECT_EQ(codes, (std::set<int32_t>{0, 1, 2}));
}

// The host decides the order. Its word on a close finish can come a few steps after the guest
// crossed the line; the guest's results and network result page show it all the same.
TEST_F(NetworkGuestTest, TheHostsOrderDecidedAfterTheGuestsGoalReachesItsPages) {
    const Report racing{4, 0, 5, false, {1, 0, 2, 3, 4, 5, 6, 7}};
    const Report finished{6, 1, 2, true, {0, 1, 2, 3, 4, 5, 6, 7}};
    for (int step = 0; step < 6000 && g_racePhase.current != kRaceGoal; ++step) NetStep(racing);
    ASSERT_EQ(g_racePhase.current, kRaceGoal);
    EXPECT_EQ(HostAndGuestPositions(), (std::vector<int32_t>{1, 0}));
    for (int step = 0; step < 3; ++step) NetStep(finished);
    EXPECT_EQ(HostAndGuestPositions(), (std::vector<int32_t>{0, 1}));
    for (int step = 0; step < 400 && g_racePhase.current != kRaceResults; ++step) NetStep(finished);
    ASSERT_EQ(g_racePhase.current, kRaceResults);
    PressStep({kKeyReturn});
    ASSERT_EQ(g_racePhase.current, kRaceNetResultPage);
    Step();
    EXPECT_EQ(HostAndGuestPositions(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(g_raceState.netResultSlots[0], 1);
    EXPECT_EQ(g_raceState.netResultSlots[1], 1);
}

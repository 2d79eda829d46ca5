// The race scene's step: the prologue, then the work of the driving phases (wait, countdown,
// racing, time over, goal, results); the menus and pages are in race_menus.cpp.
#include <cmath>

#include "app/frame_timer.h"
#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/widgets/menu_input.h"
#include "input/control_mapping.h"
#include "input/input_devices.h"
#include "net/race/race_peer.h"
#include "net/race/race_session.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/machine/machine_drawing.h"
#include "race/course/course_lighting.h"
#include "race/effects/streak_overlay.h"
#include "race/course/race_positions.h"
#include "race/scene/race_menus.h"
#include "race/scene/race_scene.h"
#include "race/records/course_records.h"
#include "race/effects/particle_pools.h"
#include "race/records/record_code.h"
#include "race/records/replay_store.h"
#include "race/scene/race_state.h"
#include "race/scene/series.h"
#include "render/draw_queues.h"
#include "render/ex_render.h"
#include "render/frame_dump.h"
#include "render/frame_render.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr int kCrowdLoop = 4;
constexpr int kCountEffect = 72;
constexpr int kStartEffect = 71;
constexpr int kLapEffect = 68;
constexpr int kCheckpointEffect = 70;
constexpr int kPauseEffect = 3;
constexpr int kSeriesLostEffect = 55;
constexpr int kGoalMusic = 115;
constexpr int kMusicFromSilence = -9600;
constexpr float kSecondStageBlur = 224.0f;
constexpr float kBoostBlur = 180.0f;
constexpr int32_t kSceneViews[3] = {5, 4, 3};
constexpr int32_t kPlaybackViews[3] = {9, 4, 5};

CRacer& Player() { return g_gameState.racers[g_gameState.playerRacer]; }

// The level climbs while cheerTimer runs and falls by 4 a step once it is 0. The climb shrinks
// with the timer: a timer of 64 drops to 63 and adds 63 / 10 + 1 = 7, while its last steps add 1
// each. Events add to the timer rather than set it, so cheers that overlap last longer.
void UpdateCrowd() {
    CRaceState& s = g_raceState;
    if (s.cheerTimer > 0) --s.cheerTimer;
    if (s.cheerTimer == 0)
        s.cheerLevel -= 4;
    else
        s.cheerLevel += s.cheerTimer / 10 + 1;
    if (s.cheerLevel < 0) s.cheerLevel = 0;
    SetLoopSoundValue(kCrowdLoop, s.cheerLevel);
}

// The boost's second stage streams the overlay; any boost leaves a ghost trail while racing.
void DriveScreenEffects() {
    const CCarState& car = Player().car;
    if (g_mirrorFontGroups) {
        g_mirrorFontGroups->SelectGroup(0);
        g_mirrorFontGroups->SetVisible(IsMirrorVisible());
    }
    if (g_streakOverlay && g_streakOverlay->IsOn()) {
        g_streakOverlay->Update();
        if (car.secondStageCounter > 0)
            g_streakOverlay->EmitSix();
        else
            g_streakOverlay->Stop();
    }
    if (!g_exRender) return;
    const int32_t phase = g_racePhase.current;
    const bool blurPhase = phase == kRaceRacing || phase == kRacePause;
    // The second stage is tested first, so its stronger value wins when both counters run. Pause
    // counts as a blur phase to keep the trail under the menu; any other phase stops it.
    if (blurPhase && car.secondStageCounter > 0)
        g_exRender->StartMotionBlur(kSecondStageBlur);
    else if (blurPhase && car.boostCounter > 0)
        g_exRender->StartMotionBlur(kBoostBlur);
    else
        g_exRender->StopMotionBlur();
}

// Runs before the phase switch in RaceSceneUpdate, so a phase changed here already decides which
// step function runs this frame.
void Prologue() {
    if (g_frameTimer) g_frameTimer->StartLap();
    UpdateLoopSounds();
    UpdateCrowd();
    if (g_racePeer) g_racePeer->SendState();
    UpdateCourseLights();
    SetStandardGroupVisible(1, g_racePhase.current != kRaceWaitPeers);
    SetStandardGroupVisible(3, true);
    SetStandardGroupVisible(6, true);
    DriveScreenEffects();
    // Only the countdown, racing and goal phases react to a lost session. The new phase is handled
    // by TimeOverStep, which later leads to the title menu.
    if (IsNetworkRace() && g_raceSession && !g_raceSession->IsConnected()) {
        const int32_t phase = g_racePhase.current;
        if (phase == kRaceCountdown || phase == kRaceRacing || phase == kRaceGoal) {
            g_racePhase.current = kRaceConnectionLost;
            PauseLoopSounds();
            StopMusic();
            // With the frame dump on the veil's first frame is kept: it stands only 240 steps.
            RequestFrameDump("connection_lost");
        }
    }
    // DrivingStep sets this back to 1 at its end, so a step of another phase leaves it cleared.
    g_mirrorAllowed = 0;
}

// Packs the local car and the race status, then steps the remote cars from what they sent.
void NetworkStep() {
    // Called at the end of StepCars, so the packed car state and positions are those after the
    // local car has moved.
    if (!IsNetworkRace() || !g_raceSession) return;
    g_raceSession->PackCarState(Player().PacketState());
    int32_t positions[kRaceSlotCount];
    for (int i = 0; i < kRaceSlotCount; ++i) positions[i] = g_gameState.racers[i].car.racePosition;
    g_raceSession->PackRaceStatus(g_raceState.timeLeft, positions);
    for (int i = 0; i < kGridSlots; ++i) {
        if (g_raceState.racerKind[i] != kDriverRemote) continue;
        // One copy of the slot serves both calls: the car steps on the received input first, and
        // SmoothRemoteState then works on the result of that step.
        const CRaceSlot remote = g_raceSession->GetSlot(i);
        g_gameState.racers[i].ApplyRemoteInput(remote);
        g_gameState.racers[i].Step();
        g_gameState.racers[i].SmoothRemoteState(remote);
    }
}

// True only with a replay store present, so callers use g_replayStore without testing it again.
bool PlaysBack() { return IsPlaybackScene() && !IsNetworkRace() && g_replayStore; }

// The ghost drives the replay's track 0 to its last frame, then on by the CPU driver.
void GhostStep() {
    if (!IsGhostRace() || g_raceState.racerKind[kGhostRacer] != kDriverReplay) return;
    CRacer& ghost = g_gameState.racers[kGhostRacer];
    const int32_t frame = g_raceState.frame;
    // With 3000 recorded frames, frames 0 to 2999 come from the track and the autopilot takes over
    // from frame 3000. The inputs must be set before Step, and the pose after it, or the step
    // would move the car off its recorded place.
    const bool recorded = frame < g_replayStore->GetFrameCount();
    if (recorded)
        g_replayStore->PlayFrameInput(frame, 0, ghost.car);
    else
        ghost.SetAutopilot(1);
    ghost.Step();
    if (!recorded) return;
    g_replayStore->PlayFramePose(frame, 0, ghost.car);
    g_replayStore->PlayFrameExtra(frame, 0, ghost.car);
}

// Each present car steps once. The ghost is also kDriverReplay, but its race is not a playback
// scene, so the loop passes over it and only GhostStep moves it. Remote cars are left to
// NetworkStep.
void StepCars() {
    Player().Step();
    GhostStep();
    const bool playback = PlaysBack();
    for (int i = 0; i < kGridSlots; ++i) {
        const int32_t kind = g_raceState.racerKind[i];
        if (i != g_gameState.playerRacer &&
            (kind == kDriverCpu || (kind == kDriverReplay && playback)))
            g_gameState.racers[i].Step();
    }
    NetworkStep();
}

// The replay scenes drive their cars by the recorded inputs before the step...
void PlaybackInputs() {
    if (!PlaysBack()) return;
    for (int32_t t = 0; t < ReplayTrackCount(); ++t)
        g_replayStore->PlayFrameInput(g_raceState.frame, t, ReplayTrackCar(t));
}

// ...and put them on the recorded pose after it; a race records this step's frame.
void EndReplayFrame() {
    // Must run before the caller advances the frame number, so that the pose and the inputs of
    // PlaybackInputs come from the same frame. Playback and recording exclude each other, as
    // recording needs kSceneRace.
    const bool playback = PlaysBack();
    const bool recording = IsRecordingRace();
    for (int32_t t = 0; t < ReplayTrackCount(); ++t) {
        CCarState& car = ReplayTrackCar(t);
        if (playback) {
            g_replayStore->PlayFramePose(g_raceState.frame, t, car);
            g_replayStore->PlayFrameExtra(g_raceState.frame, t, car);
        }
        if (recording) g_replayStore->RecordFrame(g_raceState.frame, t, car);
    }
}

// Follows StepCars in the countdown: the cars are stepped as usual, then put back on their grid
// place and heading, so throttle before the start gains no ground.
void HoldOnGrid() {
    for (int i = 0; i < kGridSlots; ++i) {
        if (g_raceState.racerKind[i] == kRacerAbsent) continue;
        CCarState& car = g_gameState.racers[i].car;
        // The ghost is racer 1 but starts from grid slot 0, the same slot AddGhost gives it.
        const int slot = i == kGhostRacer && IsGhostRace() ? 0 : i;
        car.SetPosition(g_raceState.gridPosition[slot]);
        car.attitude.y = g_raceState.gridHeading[slot];
    }
}

// Steps to the entry after the current view and wraps round: 5, 4, 3, then 5 again. A view that is
// not in the list leaves next at 0 and so goes to the first entry.
void CycleView(const int32_t (&views)[3]) {
    int next = 0;
    for (int k = 0; k < 3; ++k)
        if (views[k] == g_raceState.viewMode) next = (k + 1) % 3;
    g_raceState.viewMode = views[next];
}

void UpdateView() {
    if (g_inputRecord.viewChangeEvent) {
        // Only a race stores the choice in the options; the playback list holds a view that
        // ChooseView would not accept for a race.
        if (g_gameState.scene == kSceneRace) {
            CycleView(kSceneViews);
            g_optionData->SetViewMode(g_raceState.viewMode);
        } else {
            CycleView(kPlaybackViews);
        }
    }
    SetCameraMode(g_raceState.viewMode);
}

void ReachGoal() {
    CRaceState& s = g_raceState;
    g_racePhase.current = kRaceGoal;
    // The race time is the sum of the lap times, so its offset is the sum of the lap offsets.
    s.raceTimeMs = 0;
    // Stops at kMaxRaceLaps as well, since lapTimeMs has no entries beyond it.
    for (int i = 0; i < s.lapCount && i < kMaxRaceLaps; ++i) s.raceTimeMs += s.lapTimeMs[i];
    if (IsRecordingRace()) {
        g_replayStore->SetRaceTotals(s.raceTime, s.raceTimeMs);
        for (int i = 0; i < kReplayTimeEntries; ++i) {
            g_replayStore->SetLapEntry(i, s.lapTime[i], s.lapTimeMs[i]);
            g_replayStore->SetSectorEntry(i, s.splitTime[i], s.splitTimeMs[i]);
        }
    }
    if (g_gameState.scene == kSceneRace) {
        // A negative slot means the time made no record. The first slot adds 256 to the cheer, 384
        // with the 128 that every goal adds below.
        const int32_t slot =
            AddRaceRecord(s.raceTime, s.raceTimeMs, Player().car.boostsUsed, s.currentLap);
        if (slot == 0) s.cheerTimer += 256;
        if (slot >= 0) s.raceRecordFlag = 1;
        ExportRecordText();
    }
    PauseLoopSounds();
    StopMusic();
    s.cheerTimer += 128;
    PlayMusic(kGoalMusic, 0, kMusicFromSilence);
    MuteEffects();
}

// Counts on below 0 after the start, so it is called while racing too. From 240 the sign shows 3
// at 180, 2 at 120, 1 at 60 and 0 at the start, and is taken away at -90, 90 steps into the race.
void CountdownAndGoalCheck() {
    CRaceState& s = g_raceState;
    --s.countdown;
    if (s.countdown == 180 || s.countdown == 120 || s.countdown == 60) {
        PlayEffect(kCountEffect);
        s.countdownSign = s.countdown / 60;
    } else if (s.countdown == 0) {
        PlayEffect(kStartEffect);
        s.countdownSign = 0;
    } else if (s.countdown == -90) {
        s.countdownSign = -1;
    }
    if (s.currentLap == s.lapCount) ReachGoal();
    // CrossGates has run by now, so outside network races the bonus of a gate crossed in this very
    // step is already in timeLeft and can keep the race going.
    if (s.timeLeft <= 0) {
        g_racePhase.current = kRaceTimeOver;
        PauseLoopSounds();
        StopMusic();
    }
}

void PauseCheck() {
    if (IsNetworkRace() || g_gameState.scene == kSceneSeriesEnding) return;
    // Follows the phase on each call until the pause begins, so previous holds the phase that was
    // interrupted.
    if (g_racePhase.current != kRacePause) g_racePhase.previous = g_racePhase.current;
    if (!g_inputRecord.pauseEvent) return;
    g_racePhase.current = kRacePause;
    PauseLoopSounds();
    PlayEffect(kPauseEffect);
    OpenPauseMenu();
}

void CountRaceTime() {
    CRaceState& s = g_raceState;
    // Also guards the index: currentLap equals lapCount once the last lap is done, which may be
    // past the end of lapTime.
    if (s.currentLap >= s.lapCount || s.currentLap >= kMaxRaceLaps) return;
    if (s.raceTime < kMaxRaceFrames) ++s.raceTime;
    if (s.lapTime[s.currentLap] < kMaxRaceFrames) ++s.lapTime[s.currentLap];
    // Network races get their time in CrossGates, and a replay playback does not run down, so it
    // cannot end by time over here.
    if (s.timeLeft > 0 && !IsNetworkRace() && g_gameState.scene != kSceneReplayPlayback)
        --s.timeLeft;
}

// Runs after CountRaceTime, so the lap's frame count already includes this step. The index is
// taken before currentLap goes up, which keeps the times, the offset and the record mark on the
// lap just finished.
void CrossGates() {
    CRaceState& s = g_raceState;
    const CCarState& car = Player().car;
    if (car.checkpointEvent && s.currentLap < kMaxRaceLaps) {
        const int32_t lap = s.currentLap;
        const int32_t subStep = static_cast<int32_t>(car.subStepTime);
        if (car.lapEvent) {
            s.lapTimeMs[lap] = subStep;
            if (g_gameState.scene == kSceneRace &&
                AddLapRecord(s.lapTime[lap], s.lapTimeMs[lap]) >= 0) {
                s.cheerTimer += 64;
                // One mark at most stays set: a later lap that enters the records takes it from
                // the earlier one.
                for (uint8_t& mark : s.lapRecordMark) mark = 0;
                s.lapRecordMark[lap] = 1;
            }
            ++s.currentLap;
            if (!IsNetworkRace()) s.timeLeft += s.lapBonus;
            PlayEffect(kLapEffect);
            s.cheerTimer += 64;
            s.gateMessageKind = 1;
            s.lapBannerTimer = 45;
        } else {
            // A split is the lap's time so far, as lapTime starts from 0 for each lap.
            s.splitTime[lap] = s.lapTime[lap];
            s.splitTimeMs[lap] = subStep;
            if (!IsNetworkRace()) s.timeLeft += s.checkpointBonus;
            PlayEffect(kCheckpointEffect);
            s.gateMessageKind = 0;
        }
        s.gateMessageTimer = 90;
    }
    if (IsNetworkRace() && g_raceSession) {
        if (g_gameState.raceKind == 2) {
            // The seen counters rise with each bonus, so a lap or checkpoint pays once and not
            // again for every racer who reaches it. Checkpoints are counted within a lap, hence
            // the reset to 0.
            if (g_raceSession->AnyLapAbove(s.hostLapsSeen)) {
                s.timeLeft += s.lapBonus;
                ++s.hostLapsSeen;
                s.hostCheckpointsSeen = 0;
            }
            if (g_raceSession->AnyCheckpointAbove(s.hostLapsSeen, s.hostCheckpointsSeen)) {
                s.timeLeft += s.checkpointBonus;
                ++s.hostCheckpointsSeen;
            }
        } else {
            const int32_t hostTime = g_raceSession->GetTimeLeft();
            // Values of 50 or less are not taken, so a guest's clock does not reach 0 by itself.
            // State 5, which TimeOverStep sets, brings it to 0, and CountdownAndGoalCheck then
            // ends the race in the same step.
            if (hostTime > 50) s.timeLeft = hostTime;
            if (g_raceSession->GetHostState() == 5) s.timeLeft = 0;
        }
    }
}

// A guest shows the host's order, on past its own goal until the results: which of two close
// finishes came first is the host's to say, and its word can come a few steps after the guest
// crossed the line.
void TakeHostPositions() {
    if (g_gameState.raceKind != 3 || !g_raceSession) return;
    for (int i = 0; i < kGridSlots; ++i)
        g_gameState.racers[i].car.racePosition = g_raceSession->GetRacePosition(i);
}

// The order matters: inputs, cars, ranking, times and gates, then the goal check that reads them.
// The replay frame is closed before s.frame moves on. Frames count from the countdown, so a replay
// includes the wait on the grid.
void DrivingStep(bool racing) {
    CRaceState& s = g_raceState;
    // The countdown's frames follow the loading; once racing, a slow frame holds the marker.
    if (!racing && g_frameTimer) g_frameTimer->ClearSlowFlag();
    PlaybackInputs();
    StepCars();
    if (!racing) HoldOnGrid();
    if (racing && (g_gameState.raceKind == 0 || g_gameState.raceKind == 2)) RankRacers();
    if (racing) {
        CountRaceTime();
        CrossGates();
        TakeHostPositions();
    }
    CountdownAndGoalCheck();
    if (racing && s.gateMessageTimer > 0) --s.gateMessageTimer;
    PauseCheck();
    // The phase is tested again because the calls above may have set pause or time over, which
    // must stand. The countdown stays below 0, so after such a pause the race starts on the next
    // countdown step.
    if (g_racePhase.current == kRaceCountdown && s.countdown < 0) {
        g_racePhase.current = kRaceRacing;
        if (!IsPlaybackScene()) PlayMusic(kCourseMusicId, 0, 0);
    }
    UpdateView();
    UpdateRaceParticles();
    EndReplayFrame();
    ++s.frame;
    g_mirrorAllowed = 1;
}

// Leaves s.frame alone, so waiting adds nothing to the frame count. Without a session the
// countdown starts at once.
void WaitForPeers() {
    if (g_frameTimer) g_frameTimer->ClearSlowFlag();
    SetStartingPositions();
    if (!g_raceSession || g_raceSession->AllInRace()) {
        SetSessionState(4);
        g_racePhase.current = kRaceCountdown;
    }
}

// Serves time over and a lost connection alike. It lasts until a decide press or the 241st step,
// then a series race goes to its lost page and any other race to the title menu.
void TimeOverStep() {
    CRaceState& s = g_raceState;
    SetSessionState(5);
    PlaybackInputs();
    SetCameraMode(kCameraNone);
    ++s.timeOverWait;
    UpdateRaceParticles();
    EndReplayFrame();
    ++s.frame;
    if (s.timeOverWait <= 240 && !IsDecidePress()) return;
    StopAllSound();
    if (g_gameState.raceKind == 0 && g_gameState.raceMode != 1) {
        g_racePhase.current = kRaceSeriesLost;
        PlayEffect(kSeriesLostEffect);
        StopMusic();
        ClearSeries();
    } else {
        EndRaceScene(kSceneTitleMenu);
    }
}

// The player's car drives on by the CPU after the goal.
void FinishedStep() {
    CRaceState& s = g_raceState;
    PlaybackInputs();
    StepCars();
    // Set after StepCars, so the CPU driver first has the car in the following step.
    Player().SetAutopilot(1);
    if (s.viewMode != kCameraReplay) SetCameraMode(kCameraNone);
    UpdateRaceParticles();
    EndReplayFrame();
    ++s.frame;
}

void GoalStep() {
    CRaceState& s = g_raceState;
    SetSessionState(6);
    FinishedStep();
    TakeHostPositions();
    // In a network race the wait starts only when all have finished, so nobody is taken to the
    // results while others still drive.
    if (!IsNetworkRace() || !g_raceSession || g_raceSession->AllFinished()) ++s.goalWait;
    if (s.goalWait > 180) {
        if (g_gameState.scene == kSceneSavedReplayPlayback) {
            // Entering the same scene again makes RaceSceneInit load the next saved replay.
            EndRaceScene(kSceneSavedReplayPlayback);
        } else {
            g_racePhase.current = kRaceResults;
            // ResultsStep times its fades with the same counter and needs it to start from 0.
            s.goalWait = 0;
        }
    }
    // Skipped once the phase has moved to the results, which a pause would otherwise replace.
    if (g_racePhase.current == kRaceGoal) PauseCheck();
}

void ResultsStep() {
    CRaceState& s = g_raceState;
    SetSessionState(7);
    FinishedStep();
    TakeHostPositions();
    ++s.goalWait;
    // Steps 1 to 64 fade in: 64 * 4 = 256 brings the page to full alpha, and 64 * 2 = 128 brings
    // the veil to 0x80. Steps 417 to 480 take the page out again at the same rate.
    if (s.goalWait < 65) {
        StepColorAlpha(s.hudFade, 2);
        StepColorAlpha(s.pageColour, 4);
    }
    if (s.goalWait > 416) StepColorAlpha(s.pageColour, -4);
    if (s.goalWait <= 480 && !IsDecidePress()) return;
    // A decide press can come in the middle of a fade, so both colours are set to their end
    // values: the half veil and a clear page.
    s.hudFade = 0x80000000;
    s.pageColour = 0x00FFFFFF;
    StopAllSound();
    if (g_gameState.scene == kSceneReplayPlayback) {
        EndRaceScene(kSceneTitleMenu);
    } else if (g_gameState.raceKind == 0) {
        AwardSeriesPoints();
        StopMusic();
        g_racePhase.current = kRaceResultPage;
    } else if (IsNetworkRace()) {
        g_racePhase.current = kRaceNetResultPage;
    } else {
        OpenReplaySaveMenu();
    }
}

// Has a side effect: when the recorded frames are used up it ends the scene, and the caller must
// skip its step. A missing store counts as 0 frames and ends it at once.
bool PlaybackFramesLeft() {
    if (!IsPlaybackScene() || IsNetworkRace()) return true;
    const int32_t frames = g_replayStore ? g_replayStore->GetFrameCount() : 0;
    if (g_raceState.frame < frames) return true;
    EndRaceScene(kSceneTitleMenu);
    return false;
}

}  // namespace

// Only requests the change; the rest of the current step still runs after the call.
void EndRaceScene(int32_t nextScene) {
    g_gameState.nextScene = nextScene;
    g_gameState.scenePhase = kPhaseExit;
}

void HandleNameTagKey() {
    // The high bit means the key is down. Comparing with the previous state toggles once per
    // press, however long the key is held.
    if ((g_keyState[kKeyF5] & 0x80) && !(g_prevKeyState[kKeyF5] & 0x80)) ToggleNameTags();
}

void RaceSceneUpdate() {
    Prologue();
    switch (g_racePhase.current) {
        case kRaceWaitPeers: WaitForPeers(); break;
        case kRaceCountdown:
        case kRaceRacing:
            if (PlaybackFramesLeft()) DrivingStep(g_racePhase.current == kRaceRacing);
            break;
        case kRaceTimeOver:
        case kRaceConnectionLost:
            if (PlaybackFramesLeft()) TimeOverStep();
            break;
        case kRaceGoal:
            if (PlaybackFramesLeft()) GoalStep();
            break;
        case kRaceResults:
            if (PlaybackFramesLeft()) ResultsStep();
            break;
        default: StepRaceMenus(); break;
    }
    if (g_gameState.scene == kSceneRace && g_frameTimer) g_frameTimer->UpdateSlowFlag();
    if (g_gameState.scene == kSceneSeriesEnding) UpdateSeriesEnding();
    HandleNameTagKey();
    // Taken last, so it reflects this step's fade: no veil gives 0xFFFFFFFF, and the half veil
    // 0x80000000 gives 0x7FFFFFFF.
    g_raceState.hudMask = ~g_raceState.hudFade;
}

// The race set-up: settings from the game state, resources, the race state, the course's lines
// and grid, the racers, the cameras and the music.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "net/race/race_session.h"
#include "options/gamma_control.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "race/course/course_collision.h"
#include "race/course/course_cpu_tables.h"
#include "race/course/course_gates.h"
#include "race/course/course_lighting.h"
#include "race/effects/smoke_trails.h"
#include "race/effects/spark_trails.h"
#include "race/effects/streak_overlay.h"
#include "race/scene/race_packs.h"
#include "race/scene/race_scene.h"
#include "race/machine/cockpit_instruments.h"
#include "race/scene/race_state.h"
#include "race/course/course_scenery.h"
#include "race/scene/race_pages.h"
#include "race/scene/race_hud.h"
#include "race/scene/race_menus.h"
#include "race/records/replay_store.h"
#include "race/scene/series.h"
#include "sound/sound_manager.h"
#include "sprites/overlay.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr int32_t kLapsByRound[6] = {3, 5, 8, 12, 16, 32};
static_assert(kReplayMostLaps == kMaxRaceLaps, "a replay keeps any race's laps");
constexpr int kLoadingPicturePack = 4;
constexpr int kFirstRaceNumber = 26;  // the series races' numbers, over the course's picture
constexpr int kInstrumentSharedPack = 123;
constexpr int kCommonPack = 48;
constexpr int kCrowdLoop = 4;
constexpr int kSeriesEndingMusic = 140;
constexpr int kRaceStartEffect = 27;
constexpr int kMusicFromSilence = -9600;
constexpr int32_t kLastRaceViews[3] = {5, 4, 3};

int32_t ValidCourse(int32_t course) { return course >= 0 && course < kCourseCount ? course : 0; }
int32_t ValidMachine(int32_t m) { return m >= 0 && m < kRaceMachineCount ? m : 0; }

// The racer a replay's track drives: each its own in an eight-machine race, else the player.
int32_t ReplayTrackSlot(int32_t track) {
    return g_gameState.raceKind == 0 ? track : g_gameState.playerRacer;
}

int32_t ReplayTrackMachine(int32_t track) {
    return ValidMachine(g_replayStore->GetPlayback().tracks[track].header.machine);
}

// The members of the loading pictures' pack that the course's picture shows: its two halves,
// and in a series race the race's number over them.
struct LoadingPictureMembers {
    int halves[2];
    int raceNumber;  // -1 for none
};

LoadingPictureMembers LoadingPictureOf(int32_t course) {
    const int32_t race = g_gameState.seriesRaceIndex;
    const bool numbered =
        g_gameState.scene == kSceneRace && IsSeriesRace() && race >= 0 && race < kSeriesRaceCount;
    return {{2 + 2 * course, 3 + 2 * course}, numbered ? kFirstRaceNumber + race : -1};
}

}  // namespace

void QueueLoadingPicture(int32_t course) {
    const LoadingPictureMembers picture = LoadingPictureOf(course);
    FillScreen(0xFF000000);
    const TextureHandle pair[2] = {MakeTextureHandle(kLoadingPicturePack, picture.halves[0]),
                                   MakeTextureHandle(kLoadingPicturePack, picture.halves[1])};
    DrawBackground(pair, 0xFFFFFFFF);
    if (picture.raceNumber >= 0) {
        const float w = static_cast<float>(g_screenWidth), h = static_cast<float>(g_screenHeight);
        QueueSprite(MakeTextureHandle(kLoadingPicturePack, picture.raceNumber), 197 * w / 640,
                    182 * h / 480, w / 640, h / 480, 0, 0, 0, 0xFFFFFFFF);
    }
}

// Only the images shown are decoded: the pack holds every course's picture, and the race's
// loading waits on this before anything is on screen.
void LoadLoadingPicture(int32_t course) {
    const LoadingPictureMembers picture = LoadingPictureOf(course);
    const int members[3] = {picture.halves[0], picture.halves[1], picture.raceNumber};
    LoadTexturePackMembers(kLoadingPicturePack, members);
}

namespace {

void ShowLoadingPicture(int32_t course) {
    if (!IsTexturePackLoaded(kLoadingPicturePack)) LoadLoadingPicture(course);
    QueueLoadingPicture(course);
    PresentSprites();
    UnloadTexturePack(kLoadingPicturePack);
}

void LoadIfMissing(int pack) {
    if (!IsModelPackLoaded(pack)) LoadModelPack(pack);
}

// Every racer's machine is drawn from the race's first frame. A machine that only stands in an
// empty slot, as the rival row's do in a time attack, is not loaded: its packs (the in-between
// frames above all) would keep the loading picture up for nothing.
void LoadPacks(int32_t course, int32_t machine) {
    LoadRaceResources();
    LoadIfMissing(kInstrumentPacks[machine]);
    RestoreModelPack(kInstrumentPacks[machine]);
    LoadIfMissing(kInstrumentSharedPack);
    RestoreModelPack(kInstrumentSharedPack);
    for (int pack : kCoursePacks[course]) {
        LoadIfMissing(pack);
        RestoreModelPack(pack);
    }
    for (int i = 0; i < kGridSlots; ++i) {
        if (g_raceState.racerKind[i] == kRacerAbsent) continue;
        LoadMachinePacks(g_raceState.racerMachine[i]);
        RestoreMachinePacks(g_raceState.racerMachine[i]);
    }
    RestoreModelPack(kCommonPack);
}

void ResetRaceState(int32_t course) {
    CRaceState& s = g_raceState;
    const CourseCollisionRow& row = g_courseCollision[course];
    s.timeLeft = row.timeLimit;
    s.lapBonus = row.lapBonus;
    s.checkpointBonus = row.checkpointBonus;
    s.countdown = 240;
    s.goalWait = s.timeOverWait = s.seriesLostWait = s.pageWait = s.pageLeave = 0;
    s.slotChoiceWait = s.retryChoiceWait = 0;
    s.pageColour = 0x00FFFFFF;
    s.hudFade = 0;
    s.hudMask = 0xFFFFFFFF;
    s.raceTime = s.raceTimeMs = 0;
    s.raceRecordFlag = 0;
    for (int i = 0; i < kMaxRaceLaps; ++i) {
        s.lapTime[i] = s.lapTimeMs[i] = s.splitTime[i] = s.splitTimeMs[i] = 0;
        s.lapRecordMark[i] = 0;
    }
    s.currentLap = 0;
    s.hostLapsSeen = s.hostCheckpointsSeen = 0;
    std::memset(s.netResultSlots, 0, sizeof s.netResultSlots);
}

bool ShowsReplayTracks(int32_t scene) {
    return (scene == kSceneReplayPlayback || scene == kSceneSavedReplayPlayback) && g_replayStore;
}

// Who takes each slot and in which machine, known before anything is loaded: the player, the
// CPU drivers of an eight-machine race, the network session's players, the ghost, and a shown
// replay's tracks with the machines they were recorded with. The player's rival row, from its
// last entry, fills the slots that no one's machine names.
void ChooseRacers(int32_t scene, int32_t machine, int32_t player) {
    CRaceState& s = g_raceState;
    const bool playback = scene != kSceneRace;
    int entry = kRivalMachineCount - 1;
    for (int i = 0; i < kGridSlots; ++i) {
        s.racerKind[i] = kRacerAbsent;
        if (i != player) s.racerMachine[i] = g_rivalMachines[machine][entry--];
    }
    s.racerMachine[player] = machine;
    s.racerKind[player] = playback ? kDriverReplay : kDriverLocal;
    for (int i = 0; i < kGridSlots && g_gameState.raceKind == 0; ++i)
        if (i != player) s.racerKind[i] = playback ? kDriverReplay : kDriverCpu;
    for (int i = 0; i < kGridSlots && IsNetworkRace() && g_raceSession; ++i) {
        const CRaceSlot slot = g_raceSession->GetSlot(i);
        if (i == player || !slot.used) continue;
        s.racerKind[i] = kDriverRemote;
        s.racerMachine[i] = ValidMachine(slot.machine);
    }
    if (IsGhostRace()) {
        s.racerKind[kGhostRacer] = kDriverReplay;
        s.racerMachine[kGhostRacer] = ReplayTrackMachine(0);
    }
    if (ShowsReplayTracks(scene))
        for (int32_t t = 0; t < ReplayTrackCount(); ++t)
            s.racerMachine[ReplayTrackSlot(t)] = ReplayTrackMachine(t);
}

void InitRacer(int i, const char* name, CCarState* linked) {
    CRaceState& s = g_raceState;
    const int32_t kind = s.racerKind[i];
    g_gameState.racers[i].Init(s.racerMachine[i], i, name, kind, s.lapCount, s.gridPosition[i],
                               s.gridHeading[i], linked, s.checkpoints, s.checkpointCount,
                               s.sections, s.sectionCount);
}

void InitRacers(int32_t scene, int32_t player) {
    CRaceState& s = g_raceState;
    const bool playback = scene != kSceneRace;
    CRacer& me = g_gameState.racers[player];
    InitRacer(player, g_optionData->GetPlayerName(), nullptr);
    if (scene != kSceneSeriesEnding) me.GetCar().StartSounds();
    if (g_gameState.raceKind == 0) {
        for (int i = 0; i < kGridSlots; ++i) {
            if (i == player) continue;
            InitRacer(i, g_cpuDriverNames[s.racerMachine[i]], &me.car);
            // Only eight-car races record CPU drivers, on every track but the player's.
            g_gameState.racers[i].car.replaysCpuDriver = playback;
            me.car.AddRival(&g_gameState.racers[i].car);
        }
    }
    if (IsNetworkRace() && g_raceSession) {
        for (int i = 0; i < kGridSlots; ++i) {
            if (s.racerKind[i] != kDriverRemote) continue;
            // The slot as set-up found it chose the machine; its name is the one it has now.
            const CRaceSlot slot = g_raceSession->GetSlot(i);
            InitRacer(i, slot.name, &me.car);
            me.car.AddRival(&g_gameState.racers[i].car);
            g_gameState.racers[i].CreateNameLabels(slot.name);
        }
        SetSessionState(3);
    }
}

// The ghost starts from the player's grid slot; it takes no part in car contact.
void AddGhost() {
    CRaceState& s = g_raceState;
    CRacer& ghost = g_gameState.racers[kGhostRacer];
    ghost.Init(s.racerMachine[kGhostRacer], kGhostRacer,
               g_replayStore->GetPlayback().tracks[0].header.name, kDriverReplay, s.lapCount,
               s.gridPosition[0], s.gridHeading[0], nullptr, s.checkpoints, s.checkpointCount,
               s.sections, s.sectionCount);
    g_replayStore->GetTrackInfo(0, ghost.car);
    ghost.car.machineType = s.racerMachine[kGhostRacer];
}

// The demonstration plays the saved replays in turn, each on its own course and machine.
bool TakeNextDemonstration() {
    if (!g_replayStore || !g_replayStore->LoadNextFile()) return false;
    const ReplayHeader& h = g_replayStore->GetPlayback().header;
    g_gameState.raceKind = h.raceKind;
    g_gameState.course = h.course;
    g_gameState.machine = g_replayStore->GetTrackMachine();
    g_gameState.transmission = g_replayStore->GetTrackColor();
    return true;
}

// A replay shown drives its cars under the names and transmissions they were recorded with.
void TakePlaybackTracks() {
    for (int32_t t = 0; t < ReplayTrackCount(); ++t) {
        CCarState& car = ReplayTrackCar(t);
        g_replayStore->GetTrackInfo(t, car);
        car.machineType = g_raceState.racerMachine[ReplayTrackSlot(t)];
    }
}

void StartRecording() {
    if (!IsRecordingRace()) return;
    // A ghost race keeps the ghost's ROUND so that the two replays match.
    const int32_t roundIndex = g_gameState.raceMode == 2
                                   ? g_replayStore->GetPlayback().header.roundIndex
                                   : g_optionData->GetRoundIndex();
    g_replayStore->BeginRecording(g_gameState, roundIndex);
    if (g_raceState.lapCount != LapCountOfRound(roundIndex))
        g_replayStore->SetOwnLapCount(g_raceState.lapCount);
    for (int32_t t = 0; t < ReplayTrackCount(); ++t)
        g_replayStore->SetTrackInfo(t, ReplayTrackCar(t));
}

int32_t ChooseView(int32_t scene) {
    if (scene == kSceneReplayPlayback || scene == kSceneSeriesEnding) return kCameraReplay;
    if (scene == kSceneSavedReplayPlayback) return kCameraReplayAlternate;
    const int32_t last = g_optionData->GetViewMode();
    for (int32_t v : kLastRaceViews)
        if (v == last) return v;
    return kCameraSpeedChase;
}

}  // namespace

int32_t LapCountOfRound(int32_t roundIndex) {
    return kLapsByRound[roundIndex >= 0 && roundIndex < 6 ? roundIndex : 0];
}

int32_t ReplayLapCount(const ReplayHeader& header) {
    return header.ownLapCount > 0 ? header.ownLapCount : LapCountOfRound(header.roundIndex);
}

AutopilotSwitch ReadAutopilotSwitch() {
    AutopilotSwitch result = {false, -1, 0};
    const char* text = std::getenv("VLMR_TEST_AUTOPILOT");
    if (!text || text[0] != '1') return result;
    result.on = true;
    int course = -1, laps = 0;
    if (std::sscanf(text, "1,%d,%d", &course, &laps) == 2 && course >= 0 && course < kCourseCount &&
        laps >= 1 && laps <= kMaxRaceLaps) {
        result.course = course;
        result.laps = laps;
    }
    return result;
}

void ResetStreakOverlay() {
    if (!g_streakOverlay) return;
    g_streakOverlay->Reset();
    if (g_streakOverlay->IsOn() && g_gammaControl) g_gammaControl->Reapply();
}

namespace {

// VLMR_TEST_FREE_RACE=1 or 1,m: the race is a free race of eight machines, the player's in
// machine m (0..10).
void ApplyFreeRaceSwitch() {
    const char* text = std::getenv("VLMR_TEST_FREE_RACE");
    if (!text || text[0] != '1' || g_gameState.scene != kSceneRace) return;
    g_gameState.raceKind = 0;
    g_gameState.raceMode = 1;
    int machine = -1;
    if (std::sscanf(text, "1,%d", &machine) == 1 && machine >= 0 && machine <= 10)
        g_gameState.machine = machine;
}

// VLMR_TEST_LAST_SERIES_RACE=1: a series starts at its last race, the standings as after eight
// races that every racer finished in its grid slot's place: the player first.
void ApplyLastSeriesRaceSwitch() {
    const char* text = std::getenv("VLMR_TEST_LAST_SERIES_RACE");
    if (!text || text[0] != '1' || g_gameState.scene != kSceneRace || !IsSeriesRace() ||
        g_gameState.seriesRaceIndex != 0)
        return;
    g_gameState.seriesRaceIndex = kSeriesRaceCount - 1;
    for (int i = 0; i < kSeriesRacers; ++i)
        g_gameState.seriesPoints[i] = (kSeriesRaceCount - 1) * SeriesPointsOfPosition(i);
}

}  // namespace

void SetStandardGroupVisible(int group, bool visible) {
    if (!g_fontGroups || g_stdFontGroup[group] < 0) return;
    g_fontGroups->SelectGroup(g_stdFontGroup[group]);
    g_fontGroups->SetVisible(visible);
}

void SetSessionState(int state) {
    if (IsNetworkRace() && g_raceSession) g_raceSession->SetLocalState(state);
}

bool IsNetworkRace() { return g_gameState.raceKind == 2 || g_gameState.raceKind == 3; }
bool IsSeriesRace() { return g_gameState.raceKind == 0 && g_gameState.raceMode != 1; }
bool IsRecordingRace() {
    return g_gameState.scene == kSceneRace && !IsNetworkRace() && g_replayStore;
}

int32_t ReplayTrackCount() { return g_gameState.raceKind == 0 ? kGridSlots : 1; }

CCarState& ReplayTrackCar(int32_t track) { return g_gameState.racers[ReplayTrackSlot(track)].car; }

bool IsGhostRace() {
    return g_gameState.scene == kSceneRace && g_gameState.raceKind == 1 &&
           g_gameState.raceMode == 2 && g_replayStore && g_replayStore->IsLoaded();
}

bool IsPlaybackScene() {
    const int32_t scene = g_gameState.scene;
    return scene == kSceneReplayPlayback || scene == kSceneSeriesEnding ||
           scene == kSceneSavedReplayPlayback;
}

void RaceSceneInit() {
    CRaceState& s = g_raceState;
    const int32_t scene = g_gameState.scene;
    for (int group : {1, 3, 4, 5, 6}) SetStandardGroupVisible(group, false);
    ClearLapCounter();
    CRacer::ClearNameLabels();
    ResetStreakOverlay();
    if (g_sparkTrails) {
        g_sparkTrails->Reset();
        g_sparkTrails->Arm(true);
    }
    // The cars take their booster trails again as they are set up.
    GetSmokeManager().ResetAll();
    GetSmokeManager().StopAll();

    if (scene == kSceneSavedReplayPlayback && !TakeNextDemonstration()) {
        EndRaceScene(kSceneTitleMenu);
        return;
    }
    // A replay plays back as it was recorded, whatever the switch asks of races.
    const AutopilotSwitch autopilot =
        scene == kSceneRace ? ReadAutopilotSwitch() : AutopilotSwitch{false, -1, 0};
    ApplyFreeRaceSwitch();
    ApplyLastSeriesRaceSwitch();
    if (autopilot.course >= 0) g_gameState.course = autopilot.course;
    int32_t player = 0;
    if (scene == kSceneRace && IsSeriesRace())
        g_gameState.course = SeriesCourse(g_gameState.seriesRaceIndex);
    else if (IsNetworkRace() && g_raceSession)
        player = g_raceSession->GetLocalSlot();
    if (player < 0 || player >= kGridSlots) player = 0;
    g_gameState.playerRacer = player;
    g_gameState.course = ValidCourse(g_gameState.course);
    g_gameState.machine = ValidMachine(g_gameState.machine);
    const int32_t course = g_gameState.course;
    const int32_t machine = g_gameState.machine;

    if (scene != kSceneSeriesEnding && scene != kSceneSavedReplayPlayback) ShowLoadingPicture(course);
    ChooseRacers(scene, machine, player);
    LoadPacks(course, machine);
    ResetRaceState(course);

    if (IsNetworkRace() && g_raceSession)
        s.lapCount = LapCountOfRound(g_raceSession->GetLapChoice());
    else if (scene == kSceneReplayPlayback || IsGhostRace())
        s.lapCount = g_replayStore ? ReplayLapCount(g_replayStore->GetPlayback().header)
                                   : LapCountOfRound(g_optionData->GetRoundIndex());
    else
        s.lapCount = LapCountOfRound(g_optionData->GetRoundIndex());
    if (autopilot.laps > 0) s.lapCount = autopilot.laps;

    BuildGatesAndSections();
    SetCourseFog();
    InitCourseLights();
    s.countdownSign = -1;
    SetSoundCourse(course);
    ResetLoopSounds();
    s.cheerTimer = s.cheerLevel = 0;
    StartLoopSound(kCrowdLoop);
    PlaceGrid();
    InitRacers(scene, player);
    if (IsNetworkRace()) InitNetworkStandings();
    if (IsGhostRace()) AddGhost();
    if (ShowsReplayTracks(scene)) TakePlaybackTracks();
    StartRecording();
    CCarState& car = g_gameState.racers[player].car;
    if (autopilot.on) g_gameState.racers[player].SetAutopilot(1);

    InitGearLamps(car);
    ResetCamera();
    s.pauseCursor = 0;
    s.pausePanelColour = 0x00FFFFFF;
    for (uint32_t& c : s.pauseItemColour) c = 0x00FFFFFF;
    s.viewMode = ChooseView(scene);
    SetCameraMode(s.viewMode);
    g_racePhase = {kRaceCountdown, kRaceCountdown};
    s.keepResources = 0;
    if (IsNetworkRace()) g_racePhase = {kRaceWaitPeers, kRaceWaitPeers};
    s.frame = 0;
    if (g_replayStore) g_replayStore->BuildList();
    InitRetryList();
    SetStandardGroupVisible(7, false);

    if (scene == kSceneSeriesEnding) {
        StartSeriesEnding();
        PlayMusic(kSeriesEndingMusic, 0, kMusicFromSilence);
        MuteEffects();
    } else if (scene == kSceneSavedReplayPlayback) {
        PlayMusic(kCourseMusicId, 0, 0);
    } else {
        PlayEffect(kRaceStartEffect);
    }
    InitFlyover();
    g_gameState.scenePhase = kPhaseUpdate;
}

/*
 * Holds game-wide settings and starts and stops the services that outlive a scene. StartSystems
 * creates the frame timer and race session, loads the save or its defaults through InitGameData,
 * and takes the screen size from the resulting options; StopSystems deletes both objects and ends
 * the timer period. LoadMenuResources and LoadRaceResources swap the packs of menus and race,
 * unloading one set before loading the other.
 */
#include "app/game_state.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/frame_timer.h"
#include "app/game_random.h"
#include "input/input_devices.h"
#include "net/race/race_peer.h"
#include "net/race/race_session.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "options/effect_options.h"
#include "platform/file/replace_file.h"
#include "platform/window/clock.h"
#include "race/camera/camera.h"
#include "race/records/record_code.h"
#include "race/records/replay_store.h"
#include "save/save_file.h"
#include "save/save_record.h"
#include "sound/sound_manager.h"
#include "sprites/sprite_queue.h"

int32_t g_screenWidth = 640;
int32_t g_screenHeight = 480;
int32_t g_quitRequested = 0;

namespace {

constexpr int kMenuTexturePacks[] = {1};
constexpr int kRaceModelPacks[] = {81, 120};
constexpr int kRaceTexturePacks[] = {3, 107};

struct Resolution {
    int32_t width, height;
};
constexpr Resolution kResolutions[] = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1600, 1200}};

// Kept because TimeEndPeriod must be given the same value as TimeBeginPeriod.
uint32_t g_timerPeriod = 1;

// The files the game replaces whole, and so the only ones whose temporaries it clears.
bool IsReplacedGameFile(const std::string& name) {
    if (name == kSaveFileName || name == kEffectOptionsFileName || name == kRecordFileName)
        return true;
    for (int32_t slot = 0; slot < kReplaySlots; ++slot)
        if (name == CReplayStore::MakeFileName(slot)) return true;
    return false;
}

}  // namespace

// Start-up calls this after the save is loaded, so it sets single fields; clearing the whole
// struct would wipe allTimeRecords.
void ResetGameState() {
    CGameState& s = g_gameState;
    s.tickCounter = 0;
    s.course = 2;
    s.machine = 0;
    s.transmission = 1;
    s.playerRacer = 0;
    s.raceKind = 1;
    s.raceMode = 3;
    s.networkRole = 0;
    s.seriesRaceIndex = 0;
    std::memset(s.seriesPoints, 0, sizeof s.seriesPoints);
    s.playerStanding = 0;
    s.seriesResultRace = 0;
    s.scene = kSceneLogo;
    s.nextScene = kSceneLogo;
    s.scenePhase = kPhaseInit;
    s.phaseAtStepStart = kPhaseInit;
    s.escapeFromLastScene = 0;
}

void StartSystems() {
    platform::RemoveStaleTemporaries(".", IsReplacedGameFile);
    g_frameTimer = new CFrameTimer;
    g_frameTimer->Init();
    g_replayStore = &g_replayStoreRecord;
    // Must be set before InitGameData, which reads the options through this pointer.
    g_optionData = &g_optionRecord;
    g_raceSession = new CRaceSession;
    g_raceSession->Reset();
    g_racePeer = nullptr;
    InitGameData();

    platform::TimerCaps caps;
    g_timerPeriod = platform::TimeGetDevCaps(&caps) == 0 ? caps.periodMin : 1;
    platform::TimeBeginPeriod(g_timerPeriod);

    // A test pins the seed so that what the draws choose (the replays' camera cuts) repeats.
    GameSrand(StartSeed(std::getenv("VLMR_TEST_SEED"), platform::TimeGetTime()));

    // An option outside the table falls back to entry 0, 640 x 480.
    int resolution = g_optionData->GetResolution();
    if (resolution < 0 || resolution > 4) resolution = 0;
    g_screenWidth = kResolutions[resolution].width;
    g_screenHeight = kResolutions[resolution].height;

    g_stepCount = 1;
    g_quitRequested = 0;
    g_viewFovDegrees = 45.0f;
}

void StopSystems() {
    DeleteRacePeer();
    delete g_raceSession;
    g_raceSession = nullptr;
    delete g_frameTimer;
    g_frameTimer = nullptr;
    platform::TimeEndPeriod(g_timerPeriod);
}

// Without a loadable save, the records, buttons, music level and options all get defaults. The
// music level is then set from the options in both cases.
void InitGameData() {
    if (!LoadGame()) {
        std::memcpy(g_gameState.allTimeRecords, kDefaultCourseRecords,
                    sizeof kDefaultCourseRecords);
        ResetWeeklyRecords();
        SetDefaultButtonMap();
        ResetBgmLevel();
        g_optionData->SetDefaults();
    }
    SetBgmLevel(g_optionData->GetBgmVolume());
}

bool SaveAtExit() { return SaveGame(); }

void LoadMenuResources() {
    for (int pack : kRaceTexturePacks)
        if (IsTexturePackLoaded(pack)) UnloadTexturePack(pack);
    for (int pack : kRaceModelPacks)
        if (IsModelPackLoaded(pack)) UnloadModelPack(pack);
    // The loading notice is drawn at most once, and not at all when the menu packs are already in
    // memory.
    bool shownLoading = false;
    for (int pack : kMenuTexturePacks) {
        if (IsTexturePackLoaded(pack)) continue;
        if (!shownLoading) {
            DrawNowLoading();
            shownLoading = true;
        }
        LoadTexturePack(pack);
    }
}

// Packs already loaded are kept, so a repeated call loads only what is absent.
void LoadRaceResources() {
    for (int pack : kMenuTexturePacks)
        if (IsTexturePackLoaded(pack)) UnloadTexturePack(pack);
    for (int pack : kRaceTexturePacks)
        if (!IsTexturePackLoaded(pack)) LoadTexturePack(pack);
    for (int pack : kRaceModelPacks)
        if (!IsModelPackLoaded(pack)) LoadModelPack(pack);
}

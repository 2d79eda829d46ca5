// The race scene's tear-down: effects, the network peer and session, sounds, fog and lights, the
// packs of the race (unless a retry or the series ending keeps them) and "save.dat".
#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "net/race/race_peer.h"
#include "net/race/race_session.h"
#include "packs/model_manager.h"
#include "race/course/course_lighting.h"
#include "race/effects/particle_pools.h"
#include "race/effects/smoke_trails.h"
#include "race/effects/spark_trails.h"
#include "race/effects/streak_overlay.h"
#include "race/scene/race_packs.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "race/records/replay_store.h"
#include "render/ex_render.h"
#include "render/fog_state.h"
#include "save/save_file.h"
#include "sound/sound_manager.h"

void RaceSceneExit() {
    for (int group : {1, 3, 4, 5, 6, 8}) SetStandardGroupVisible(group, false);
    if (g_mirrorFontGroups) {
        g_mirrorFontGroups->SelectGroup(0);
        g_mirrorFontGroups->SetVisible(false);
    }
    ResetStreakOverlay();
    if (g_sparkTrails) {
        g_sparkTrails->Reset();
        g_sparkTrails->Arm(false);
    }
    GetSmokeManager().ResetAll();
    if (g_streakOverlay) g_streakOverlay->Stop();
    if (g_exRender) g_exRender->ResetMotionBlur();
    // A network race ends for good however it is left: whatever is set up next finds no
    // player, no connection and no role of it.
    if (g_racePeer || IsNetworkRace()) {
        DeleteRacePeer();
        g_gameState.networkRole = 0;
        if (g_raceSession) g_raceSession->Reset();
    }
    ClearRaceParticles();
    StopLoopSounds();
    StopAllSound();
    UnmuteEffects();
    if (g_replayStore) g_replayStore->MarkRecordingValid();
    FogOff();
    ResetLights();
    if (!g_raceState.keepResources) {
        const int32_t course = g_gameState.course >= 0 && g_gameState.course < kRaceCourseCount
                                   ? g_gameState.course
                                   : 0;
        const int32_t machine = g_gameState.machine >= 0 && g_gameState.machine < kRaceMachineCount
                                    ? g_gameState.machine
                                    : 0;
        for (int pack : {kInstrumentPacks[machine], kCoursePacks[course][0], kCoursePacks[course][1]})
            if (IsModelPackLoaded(pack)) UnloadModelPack(pack);
    }
    SaveGame();
}

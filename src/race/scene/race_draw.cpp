/*
 * Issues one frame's draw calls for the race scene in a fixed order, and decides which racers
 * appear as machines. The scene number, the network flag and the camera mode select the steps, so
 * a replay, a network race and an ordinary race share one path. The text steps run only when
 * BeginHudText has selected their font group.
 */
#include "race/scene/race_draw.h"

#include "app/frame_timer.h"
#include "app/game_state.h"
#include "net/race/race_session.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/machine/machine_drawing.h"
#include "race/machine/cockpit_instruments.h"
#include "race/course/course_scenery.h"
#include "race/course/minimap.h"
#include "race/effects/particle_pools.h"
#include "race/scene/race_hud.h"
#include "race/scene/race_pages.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "race/scene/series.h"

// The player's own racer is tested before the general rules; otherwise race kind 0, which shows
// every racer present, would also draw that machine in the cockpit view. Outside kind 0 only the
// ghost, or remote drivers in a network race, remain.
bool IsRacerDrawn(int32_t racer) {
    const int32_t kind = g_raceState.racerKind[racer];
    if (kind == kRacerAbsent) return false;
    if (racer == g_gameState.playerRacer) return GetCameraMode() != kCameraCockpit;
    if (racer == kGhostRacer && g_gameState.raceMode == 2 && g_gameState.raceKind == 1) return true;
    if (g_gameState.raceKind == 0) return true;
    return IsNetworkRace() && kind == kDriverRemote;
}

void RaceSceneDraw() {
    const int32_t scene = g_gameState.scene;
    const bool network = IsNetworkRace();
    // 1. A network race shows nothing until every player is in it.
    if (network && (!g_raceSession || !g_raceSession->AllInRace())) return;
    // 2. Machines.
    for (int32_t i = 0; i < kGridSlots; ++i)
        if (IsRacerDrawn(i)) DrawMachine(g_gameState.racers[i].car);
    // 3. Cockpit instruments.
    const bool instruments = scene == kSceneRace || (scene == kSceneReplayPlayback && GetCameraMode() != kCameraReplay);
    CCarState& player = g_gameState.racers[g_gameState.playerRacer].car;
    if (instruments) {
        UpdateGearLamps(player);
        DrawCockpit(player);
    }
    // 4. Scenery and the course prop.
    DrawCourseScenery();
    DrawCourseProp(g_raceState.countdownSign);
    // 5. Minimap.
    if (instruments && g_optionData && g_optionData->GetShowMinimap()) DrawMinimap(g_raceState.racerKind);
    // 6, 7. Times, records, position, lap list.
    if (BeginHudText()) {
        if (scene == kSceneRace && !network) {
            DrawTimeLeft();
            DrawCourseBestTimes();
            if (g_gameState.raceKind == 0) DrawRacePosition();
        }
        // Must stay last in this block: it ends with the lap counter's font group selected, and
        // the texts above need the group BeginHudText chose.
        if (scene == kSceneRace || scene == kSceneReplayPlayback) DrawRaceTimeAndLaps();
    }
    if (scene == kSceneRace && network) DrawNetworkStandings();
    // 8, 9. Pause menu and the phase's page.
    if (g_racePhase.current == kRacePause) DrawPauseMenu();
    DrawRacePage();
    // 10. Particles.
    DrawRaceParticles();
    // 11, 12. The series ending's overlay and the low-frame-rate marker.
    if (scene == kSceneSeriesEnding) DrawSeriesEndingOverlay();
    DrawSlowMarker();
}

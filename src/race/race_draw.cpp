/*
 * Draws one frame of the race scene and its status line. RaceSceneDraw sets the camera, then draws
 * scenery, machines, cockpit, particles and any ending overlay, and prints the text last.
 * FormatRaceStatus chooses that text from the race phase, reading the shared race state and the
 * menu cursors without changing the race state.
 */
#include "race/race_draw.h"

#include <cstdio>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "race/camera/camera.h"
#include "race/car/machine_drawing.h"
#include "race/cockpit_instruments.h"
#include "race/effects/particle_pools.h"
#include "race/race_menus.h"
#include "race/race_scene.h"
#include "race/race_state.h"
#include "race/scenery.h"
#include "race/select_list.h"
#include "race/series.h"

namespace {

// A front-end font group the race hides at set-up and exit.
constexpr int kStatusGroup = 4;
constexpr float kStatusX = 16, kStatusY = 16;

// "%d.%02d.%03d": minutes modulo 10, seconds, milliseconds of a frame count less an offset.
int FormatTime(char* text, size_t size, int frames, int msOffset) {
    // 90 frames make 1500 ms; an offset of 4 leaves 1496, shown as 0.01.496. The product must fit
    // an int, which holds up to 2147483 frames. An offset larger than the time shows zero.
    const int ms = frames * 1000 / 60 - msOffset;
    const int total = ms < 0 ? 0 : ms;
    return std::snprintf(text, size, "%d.%02d.%03d", total / 60000 % 10, total / 1000 % 60,
                         total % 1000);
}

// The instruments belong to the player's own race and to its replay, not the replay camera.
bool CockpitShown() {
    const int32_t scene = g_gameState.scene;
    return scene == kSceneRace || (scene == kSceneReplayPlayback && g_raceState.viewMode != kCameraReplay);
}

}  // namespace

void FormatRaceStatus(char* text, size_t size) {
    const CRaceState& s = g_raceState;
    char time[16];
    switch (g_racePhase.current) {
        case kRaceWaitPeers: std::snprintf(text, size, "WAITING"); break;
        case kRaceCountdown:
        case kRaceRacing: {
            // currentLap counts from 0, so the display adds 1 and stops at lapCount: in a
            // three-lap race, values 2 and 3 both show 03.
            const int lap = s.currentLap + 1 < s.lapCount ? s.currentLap + 1 : s.lapCount;
            FormatTime(time, sizeof time, s.raceTime, 0);
            // The sign runs the start: above 0 it is the number shown, 0 is GO, and below 0 the
            // running race line appears.
            if (s.countdownSign > 0)
                std::snprintf(text, size, "%d", s.countdownSign);
            else if (s.countdownSign == 0)
                std::snprintf(text, size, "GO");
            else
                std::snprintf(text, size, "TIME %d  LAP %02d/%02d  %s", s.timeLeft / 60, lap,
                              s.lapCount, time);
            break;
        }
        case kRacePause:
            // Both formats take three markers. In the two-item menu the second marks EXIT and the
            // third lands after the text, empty while the cursor is on 0 or 1.
            std::snprintf(text, size, PauseItemCount() == 3 ? "%sCONTINUE %sRETRY %sEXIT"
                                                            : "%sCONTINUE %sEXIT %s",
                          s.pauseCursor == 0 ? ">" : "", s.pauseCursor == 1 ? ">" : "",
                          s.pauseCursor == 2 ? ">" : "");
            break;
        case kRaceTimeOver: std::snprintf(text, size, "TIME OVER"); break;
        case kRaceConnectionLost: std::snprintf(text, size, "CONNECTION LOST"); break;
        case kRaceGoal:
        case kRaceResults:
        case kRaceResultPage:
        case kRaceStandingsPage:
        case kRaceNetResultPage:
            FormatTime(time, sizeof time, s.raceTime, s.raceTimeMs);
            std::snprintf(text, size, "%s %s", g_racePhase.current == kRaceGoal ? "GOAL" : "TIME",
                          time);
            break;
        case kRaceReplaySave: {
            const int row = GetSelectCursor();
            // Row 0 declines; the other rows number the slots of the page from 0, so page 2, row 3
            // reads "02 DATA22".
            if (row == 0)
                std::snprintf(text, size, "%02d NO SAVE", s.slotPage);
            else
                std::snprintf(text, size, "%02d DATA%02d", s.slotPage, s.slotPage * 10 + row - 1);
            break;
        }
        case kRaceRetry:
            std::snprintf(text, size, "RETRY %s", GetSelectCursor() == 1 ? "YES" : "NO");
            break;
        default: std::snprintf(text, size, "SERIES OVER"); break;
    }
}

void RaceSceneDraw() {
    ApplyCameraTransforms();
    DrawCourseScenery();
    const int32_t player = g_gameState.playerRacer;
    for (int i = 0; i < kGridSlots; ++i) {
        if (g_raceState.racerKind[i] == kRacerAbsent) continue;
        // From the cockpit camera the player's own body is left out, while the other machines are
        // still drawn.
        if (i == player && GetCameraMode() == kCameraCockpit) continue;
        DrawMachine(g_gameState.racers[i].car);
    }
    if (CockpitShown()) {
        // The lamps are brought up to date before the cockpit is drawn, so they show this frame's
        // gear.
        UpdateGearLamps(g_gameState.racers[player].car);
        DrawCockpit(g_gameState.racers[player].car);
    }
    DrawRaceParticles();
    if (g_gameState.scene == kSceneSeriesEnding) DrawSeriesEndingOverlay();
    // Only a result of 1 counts as selected; otherwise the frame ends without text and no font
    // setting is touched.
    if (!g_fontGroups || g_fontGroups->SelectGroup(g_stdFontGroup[kStatusGroup]) != 1) return;
    char text[96];
    FormatRaceStatus(text, sizeof text);
    g_fontGroups->SetVisible(true);
    g_fontGroups->ResetStyle();
    g_fontGroups->SetPosCentred(kStatusX, kStatusY);
    g_fontGroups->SetScale(0.6f, 0.6f);
    g_fontGroups->SetSpacing(-12);
    // The constant has all bits set, so the colour is the mask itself.
    g_fontGroups->SetColor(0xFFFFFFFF & g_raceState.hudMask);
    g_fontGroups->Print(text);
}

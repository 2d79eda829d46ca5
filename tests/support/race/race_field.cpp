/*
 * Builds a race in the global game and race state without going through the game's own menus or
 * loading. Setup loads the packs, chooses the course, places the grid, puts a machine on each slot
 * and lets the camera settle; queuing then draws from that state without advancing it. Setup must
 * succeed before a frame is queued, and teardown comes after the last one.
 */
#include "support/race/race_field.h"

#include "app/game_state.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "race/course/course_gates.h"
#include "race/course/course_lighting.h"
#include "race/scene/hud_sprites.h"
#include "race/scene/race_packs.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "render/fog_state.h"
#include "render/matrix_stack.h"
#include "sprites/sprite_queue.h"

namespace testing_support {

namespace {

constexpr int kCourseObjectPack = 83;
constexpr int kModelPacks = 256;

}  // namespace

bool SetUpRaceField(int course) {
    if (CreateSpriteLayer() != 0) return false;
    for (int pack : kCoursePacks[course])
        if (!LoadModelPack(pack)) return false;
    if (!LoadModelPack(kCourseObjectPack) || !LoadTexturePack(hud_sprites::kPack)) return false;
    g_gameState.course = course;
    g_gameState.raceKind = 0;
    g_gameState.raceMode = 3;
    g_gameState.scene = kSceneRace;
    g_gameState.playerRacer = 0;
    BuildGatesAndSections();
    // Has to come before the loop below, which reads each car's position and heading from the
    // grid.
    PlaceGrid();
    SetCourseFog();
    InitCourseLights();
    for (int i = 0; i < kGridSlots; ++i) {
        // Steps of 3 modulo 11 give 0, 3, 6, 9, 1, 4, 7, 10 for the first eight slots, so no type
        // repeats among them.
        const int type = (i * 3) % 11;
        LoadMachinePacks(type);
        g_raceState.racerMachine[i] = type;
        g_raceState.racerKind[i] = i == 0 ? 0 : 1;
        g_gameState.racers[i].car.Reset(i, type, nullptr, i == 0 ? 0 : 1, g_raceState.gridPosition[i],
                                        g_raceState.gridHeading[i]);
    }
    g_raceState.lapCount = 3;
    g_raceState.timeLeft = 60 * 60;
    g_raceState.hudMask = 0xFFFFFFFF;
    g_racePhase = {kRaceRacing, kRaceRacing};
    ResetCamera();
    SetCameraMode(kCameraChase);
    for (int step = 0; step < 60; ++step) UpdateCamera();
    return true;
}

void QueueRaceField() {
    ApplyCameraTransforms();
    ResetMatrixStack();
    RaceSceneDraw();
}

void TearDownRaceField() {
    // Walks every slot rather than a list, so the machines' packs go too, along with any model
    // pack loaded elsewhere.
    for (int pack = 0; pack < kModelPacks; ++pack)
        if (IsModelPackLoaded(pack)) UnloadModelPack(pack);
    UnloadTexturePack(hud_sprites::kPack);
    ReleaseSpriteLayer();
}

}  // namespace testing_support

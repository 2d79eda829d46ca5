// Scene 36, the car showcase: the unlocked machines stand in a ring on a turntable; the player
// turns the ring, plays the front machine's form changes with their sounds and moves the camera
// between three views. It changes no setting and leaves for the main menu.
#pragma once

#include <cstdint>

#include "frontend/widgets/list_menu.h"
#include "race/car/car_state.h"
#include "race/car/machine_specs.h"

constexpr int kShowcaseCameraPresets = 3;
// Field of view in degrees, eye xyz, look-at xyz, up xyz.
constexpr int kShowcaseCameraValues = 10;
constexpr int32_t kShowcaseCameraMoveSteps = 40;

struct CCarSelectScene {
    CCarSelectScene() : list(true) {}

    bool settled;                         // the ring is close to rest: left and right turn it
    int32_t machines[kMachineTypeCount];  // the unlocked machines in id order
    int32_t count;
    int32_t cursor;                           // list position at the front
    int32_t ringPosition;                     // the cursor as last applied to the ring
    uint32_t nameColours[kMachineTypeCount];  // by list position
    CCarState::Vector3 startPositions[kMachineTypeCount];
    CCarState::Vector3 slots[kMachineTypeCount];
    CCarState previews[kMachineTypeCount];  // record k shows machine k
    bool drawnOnce;                         // the first frame after init draws no machine
    int32_t fontGroup;
    CListMenu list;
    int32_t cameraPreset;
    int32_t cameraMoveCounter;
    float camera[kShowcaseCameraValues];
    float cameraTarget[kShowcaseCameraValues];
};

extern CCarSelectScene g_carSelectScene;

void CarSelectSceneInit();
void CarSelectSceneUpdate();
void CarSelectSceneDraw();
void CarSelectSceneExit();

void CarSelectLayout();
void CarSelectApplyCamera();
void CarSelectSetLight();
void CarSelectUpdateTurntable();
// The form changes of machine m, shown by record r at list position i.
void CarSelectAnimateFormA(CCarState& r, int32_t m, int32_t i);
void CarSelectAnimateFormB(CCarState& r, int32_t m, int32_t i);
void CarSelectAnimateFormC(CCarState& r, int32_t m, int32_t i);
void CarSelectPlayFormSound(int32_t m, int32_t oldForm);
void CarSelectPlayModeSound(int32_t m);
void CarSelectDrawMachines();
void CarSelectDrawNames();

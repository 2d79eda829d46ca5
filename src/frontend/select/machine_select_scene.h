// Scene 16: the unlocked machines stand in their pit bays on a sliding carousel; the player
// picks one and, for most machines, its transmission, then goes on to the course select or
// straight to the race.
#pragma once

#include <cstdint>

#include "race/car/car_state.h"
#include "race/car/machine_specs.h"

enum MachineSelectState : int32_t {
    kMachineSelectIntro = 0,
    kMachineSelectChoosing = 1,
    kMachineSelectVariant = 2,
    kMachineSelectLeaving = 3,
};

struct CMachineSelectScene {
    int32_t state;
    int32_t introCounter;
    int32_t index;  // position in the machine list
    int32_t variant;
    int32_t moveDelay;
    int32_t drawn[4];  // current, next, previous, trailing
    int32_t direction;  // -1 after a right move, +1 after a left one
    int32_t machines[kMachineTypeCount];  // unlocked first, locked from the end backwards
    int32_t count;                        // unlocked machines
    uint32_t backgroundColour;
    uint32_t nameColours[kMachineTypeCount];  // by machine id
    uint32_t variantColours[2];
    CCarState::Vector3 slots[kMachineTypeCount];
    CCarState previews[kMachineTypeCount];  // preview i shows the machine at list position i
    bool cancelled;
};

extern CMachineSelectScene g_machineSelectScene;

void MachineSelectSceneInit();
void MachineSelectSceneUpdate();
void MachineSelectSceneDraw();
void MachineSelectSceneExit();

void MachineSelectUpdateCarousel();
void MachineSelectMoveCars();
void MachineSelectUpdateVariant();
void MachineSelectLeave();
void MachineSelectDrawIntro();
void MachineSelectDrawBackground();
void MachineSelectDrawCars();
void MachineSelectDrawNames();
void MachineSelectDrawVariant();

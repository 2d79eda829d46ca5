// The model packs a race needs: four per course, and per machine type its instrument pack and
// its body, reflection and in-between packs.
#pragma once

#include <cstdint>

constexpr int kRaceCourseCount = 12;
constexpr int kRaceMachineCount = 15;
constexpr int kNoPack = -1;

// Road, lights, sky, minimap; the menus unload the first two.
extern const int kCoursePacks[kRaceCourseCount][4];
// "The machine's pack": the cockpit instruments.
extern const int kInstrumentPacks[kRaceMachineCount];

// The body, reflection and (under the transform-animation flag) in-between packs of a machine
// type, loaded when missing; nothing unloads them.
void LoadMachinePacks(int32_t type);
// The body and reflection packs of a type restored after a device reset.
void RestoreMachinePacks(int32_t type);

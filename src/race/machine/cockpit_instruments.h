// The player's cockpit cluster: speed, revs, gear, form lamp, boosts in stock and the boost
// gauge, each machine type with its own instrument meshes, fixed in front of the main camera.
#pragma once

#include <cstdint>

#include "race/car/machine_specs.h"

class CCarState;

// One colour per gear: the current gear's lamp fades in, the others fade out.
extern uint32_t g_gearLampColors[kMaxGears];

// All of the machine's gear lamps dark (white at alpha 0) at the start of a race.
void InitGearLamps(const CCarState& car);
// Once per drawn frame, before the cluster.
void UpdateGearLamps(const CCarState& car);
// Queues the cluster of the car's machine type; types above 10 have none.
void DrawCockpit(const CCarState& car);

void DrawCockpit0A(const CCarState& car);
void DrawCockpit0B(const CCarState& car);
void DrawCockpit0C(const CCarState& car);
void DrawCockpit1A(const CCarState& car);
void DrawCockpit1B(const CCarState& car);
void DrawCockpit2A(const CCarState& car);
void DrawCockpit2B(const CCarState& car);
void DrawCockpit3A(const CCarState& car);
void DrawCockpit3B(const CCarState& car);
void DrawCockpit4A(const CCarState& car);
void DrawCockpit4B(const CCarState& car);
void DrawCockpit5A(const CCarState& car);
void DrawCockpit5B(const CCarState& car);
void DrawCockpit5C(const CCarState& car);
void DrawCockpit8B(const CCarState& car);
void DrawCockpit9A(const CCarState& car);
void DrawCockpit9B(const CCarState& car);
void DrawCockpit9C(const CCarState& car);
void DrawCockpit10A(const CCarState& car);

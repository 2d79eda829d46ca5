// Turns a car record into queued meshes: body in its form, wheels, shadow, reflection hull,
// the emitter and corner matrices the particle emitters read, and the name tag placement.
#pragma once

#include <cstdint>

class CCarState;

extern uint8_t g_showNameTags;

void DrawMachine(CCarState& car);
// The machine standing in its team's pit bay, for the machine select.
void DrawMachinePreview(CCarState& car);
void PlaceNameTags(CCarState& car, bool show);
void ToggleNameTags();
void SetMachineReflectionMatrix(const CCarState& car);

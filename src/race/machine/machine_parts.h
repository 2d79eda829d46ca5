// The body and wheel drawers of every machine type, called by the machine drawing with the
// car placed on the top of the matrix stack. Each leaves the stack as it found it.
#pragma once

#include <cstdint>

#include "race/machine/machine_tables.h"

class CCarState;

// The form the body shows: a form outside 0..3 (from a replay or a peer) counts as 0.
int32_t SafeForm(int32_t form);
// The body mesh this frame: a frame of the form change under way, or the current form's.
MeshId ChooseBodyMesh(const CCarState& car, const MachineMeshes& meshes);
// The frame of a form change of the given length with the given steps remaining.
int32_t FormChangeFrame(int32_t length, int32_t remaining);

void DrawMachineBody(CCarState& car);
void DrawWheels(CCarState& car, float lift);
void DrawMachineShadow(const CCarState& car);

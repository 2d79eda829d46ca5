// Which meshes draw each machine type: bodies by form, form-change frames, reflection hulls,
// shadows and the parts on their axles. Members as the content builder lays out the packs.
#pragma once

#include <cstdint>

#include "packs/model_manager.h"

constexpr int kMachineTypesWithBodies = 11;
constexpr int kFormChangeFrames = 12;
constexpr int kAnyForm = -1;

struct FramesTable {
    int32_t toForm, fromForm;  // fromForm kAnyForm: whatever form is left
    MeshId frames[kFormChangeFrames];
};

struct MachineMeshes {
    MeshId bodies[4];      // by form
    MeshId reflections[4];  // by form
    MeshId shadows[4];      // by form; 0 none
    MeshId farModel;
    MeshId tyreFront, tyreRear, shaft, suspensionBox, disc, discGlow;
    MeshId extra;  // glass (9, 10), light bar (5), centre piece (8), front section (4, 7)
    MeshId extraReflection;  // the front section's hull (4, 7)
    MeshId boostOverlay;     // type 8
    MeshId tyreTucked, tyreToed;  // type 8
    int32_t frameTableCount;
    FramesTable frameTables[6];
};

// Written by the content builder beside the machine packs.
extern const MachineMeshes kMachineMeshes[kMachineTypesWithBodies];

// Type 0's mesh table for types 11 to 14 (their far model only); nullptr outside 0..14.
const MachineMeshes* MeshesOfMachine(int32_t type);
MeshId FarModelOf(int32_t type);
extern const MeshId kType0TyreShadows[4];
constexpr MeshId kBrakeLightMesh = MakeMeshId(122, 0);

// Loads what is missing of a machine type's body, reflection and brake-light packs, and its
// in-between pack when the transform animation is on; the screens that show a machine call
// it for each type they show. False when a pack fails to load or the type has no meshes.
bool LoadMachineMeshes(int32_t type);

// The minimap: the course outline held in front of the main camera, right of and below the
// centre, with a marker over every racer.
#pragma once

#include <cstdint>

#include "packs/model_manager.h"

struct MinimapPlacement {
    float offset[3];  // camera space
    float scale;
    float turn;   // half turns about y
    MeshId mesh;  // 0: the course has no minimap
};
static_assert(sizeof(MinimapPlacement) == 24);

constexpr int32_t kMinimapCourses = 12;
extern const MinimapPlacement g_minimapTable[kMinimapCourses];

// The markers of pack 123: the player's, CPU and replay racers', remote racers'.
constexpr int kMarkerPack = 123;

// The racers' kinds choose their markers; a course outside 0..11 or without a map draws nothing.
void DrawMinimap(const int32_t racerKinds[8]);

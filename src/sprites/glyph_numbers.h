// Numbers of up to three digits made of digit meshes, placed in camera space (the cockpit
// instruments' read-outs). Leading zeros are not drawn but keep their places, so a number is
// right-aligned at x + 2 × spacing.
#pragma once

#include <array>

#include "packs/model_manager.h"

using DigitMeshes = std::array<MeshId, 10>;

// Digit sets: A in model pack 0, B and C in model pack 10.
extern const DigitMeshes kDigitMeshesA, kDigitMeshesB, kDigitMeshesC;

// value is limited to 0..999.
void DrawGlyphNumber(float x, float y, float z, float spacing, const DigitMeshes& table, int value);
void DrawGlyphNumberA(float x, float y, float z, int value);
void DrawGlyphNumberB(float x, float y, float z, int value);
void DrawGlyphNumberC(float x, float y, float z, int value);

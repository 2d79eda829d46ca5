// The glare's level tables by LIGHT POWER 1..5 (row 0 repeats row 3 and is never chosen).
#pragma once

#include "render/ex_render.h"

extern const GlareLevelRow g_glareLevels[6];
extern const GlareLevelRow g_glareLevelsHigh[6];

// The side of the glare's square targets.
int GlareTargetSide(bool highQuality, int screenWidth, int screenHeight);

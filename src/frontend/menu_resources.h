// What the title and main menus share on entry.
#pragma once

#include <cstdint>

// Unloads those of the race's course and instrument model packs that are loaded.
void UnloadRaceModelPacks();
// Unloads the race's model packs, then loads the menu textures.
void PrepareMenuResources();
// A value outside 0..high becomes high when below low and low when above high.
void WrapIndex(int32_t* value, int32_t low, int32_t high);

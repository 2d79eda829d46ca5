// What the title and main menus share on entry.
#pragma once

#include <cstdint>

// Unloads the race's course and machine model packs, then loads the menu textures.
void PrepareMenuResources();
// A value outside 0..high becomes high when below low and low when above high.
void WrapIndex(int32_t* value, int32_t low, int32_t high);

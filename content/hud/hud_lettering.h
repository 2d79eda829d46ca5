// The race pictures' look: the game's lettering with a dark outline, the title's cyan edge and
// a light face, and dark plates with a cyan rim, so they read over any course and under tints.
#pragma once

#include <string>

#include "builder.h"
#include "paint/canvas.h"

namespace content {

struct Area {
    float x, y, w, h;
};

enum class Align { kLeft, kCentre };

constexpr Colour kHudWhite = {1, 1, 1, 1};
constexpr Colour kHudCyan = {0.30f, 0.85f, 1.0f, 1};

// The text as large as the box allows, outlined and edged; a glow behind for the big signs.
void HudLetter(Canvas& c, const std::string& text, const Area& box, Align align, float glow = 0,
               Colour face = kHudWhite, float weight = 1.3f, float slant = 0.12f);
// A transparent picture holding one lettered word.
Bytes HudWord(int w, int h, const std::string& text, const Area& box, Align align,
              float glow = 0);
// A dark plate with a cyan rim, for panels, headers and footers.
void HudPlate(Canvas& c, const Area& box, float chamfer);

}  // namespace content

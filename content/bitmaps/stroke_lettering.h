// The game's own title lettering: slanted capitals built from thick strokes, the look of a
// racing machine's livery.
#pragma once

#include <string>

#include "canvas.h"

namespace content {

struct LetteringStyle {
    float height;     // cap height in pixels
    float thickness;  // stroke width in pixels
    float slant;      // x shift per pixel of height, to the right at the top
    Colour top, bottom;
};

// Width in pixels of the text in the style.
float LetteringWidth(const std::string& text, const LetteringStyle& style);
// Draws the text (capitals, digits and blanks) with its top-left at (x, y).
void DrawLettering(Canvas& canvas, float x, float y, const std::string& text,
                   const LetteringStyle& style);
// A soft light behind the same strokes.
void GlowLettering(Canvas& canvas, float x, float y, const std::string& text,
                   const LetteringStyle& style, float radius, Colour colour, float amount);

}  // namespace content

// The game's own display lettering: squared capitals, digits and the marks . : ' " - + / with
// cut corners, drawn as strokes on a 5 x 7 grid and slanted forward, for the titles, the
// logo, the start-up pictures, the icon and the race HUD.
#pragma once

#include <string>

#include "paint/canvas.h"

namespace content {

struct Lettering {
    float height;    // capital height in pixels
    float weight;    // stroke thickness in grid units, at most 3
    float tracking;  // extra space between letters in grid units
    float slant;     // forward lean, x shift per pixel of height
};

// The text's shape in a box whose top-left is (x, y), with a margin of 1.5 grid units around
// the letters; blanks leave a gap, letters without a drawing are left out.
Shape LetterShape(const std::string& text, float x, float y, const Lettering& style);
float LetteringWidth(const std::string& text, const Lettering& style);
// Light added around the letters' strokes, falling to nothing at radius pixels.
void GlowLettering(Canvas& canvas, const std::string& text, float x, float y,
                   const Lettering& style, float radius, Colour colour, float amount);

}  // namespace content

// Text through FreeType for the pictures that show words or glyphs: the menus' labels and
// plates in DejaVu Sans Bold, the font sheets' condensed slanted capitals in its oblique.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "paint/canvas.h"

namespace content {

enum class TypeFace { kSans, kSansOblique };

struct TypeStyle {
    TypeFace face = TypeFace::kSans;
    int pixelSize = 16;
    float squeeze = 1.0f;  // horizontal scale of the letters
};

// A line of text set from pen position 0 on its baseline.
struct TextLine {
    struct Glyph {
        int left, top;  // of the coverage, top relative to the baseline (up is negative)
        int width, rows;
        std::vector<uint8_t> coverage;
    };
    std::vector<Glyph> glyphs;
    int advance = 0;
    int inkLeft = 0, inkRight = 0;  // the ink's extent; empty when inkRight <= inkLeft
};

struct Box {
    int x, y, w, h;
};

TextLine SetText(const std::string& text, const TypeStyle& style);
// Draws the line with its pen at (x, baseline), leaving alone what falls outside the clip.
void DrawTextLine(Canvas& canvas, const TextLine& line, int x, int baseline, Colour colour,
                  const Box& clip);
// In the sans face, centred in a box and made smaller until it fits the box's width.
void DrawTextCentred(Canvas& canvas, const Box& box, const std::string& text, Colour colour,
                     int pixelHeight);
// The largest pixel size, at most `most`, at which each text in the sans face is at most
// `width` wide: one size for a column of lines.
int FittingTextSize(const std::vector<std::string>& texts, int width, int most);
// In the sans face at the pixel size, from the box's left edge and centred on its height,
// clipped to the box.
void DrawTextFromLeft(Canvas& canvas, const Box& box, const std::string& text, Colour colour,
                      int pixelSize);

}  // namespace content

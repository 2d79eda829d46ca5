// Where each character sits on the font sheets of texture pack 0 (member 50: font type 0;
// member 51: font types 1 and 2), and what the overlay draws for each character. The sheets
// are drawn from this layout and the game's glyph tables are generated from it.
#pragma once

#include <string>

#include "paint/text.h"

namespace content {

struct GlyphCell {
    int x = -1, y = 0, w = 0, h = 0;  // x < 0: no glyph
    std::string text;                 // what the cell shows
};

// How the cells of font types 0 and 1 are set: the type, and the baseline's row within the
// cell. Type 2 (the race HUD's strip) is the game's own lettering.
struct GlyphStyle {
    TypeStyle type;
    int baseline;
};

constexpr int kFontTypes = 3;
constexpr int kFirstGlyph = 32, kGlyphCount = 96;

GlyphCell FontGlyphCell(int fontType, int character);
const GlyphStyle& FontGlyphStyle(int fontType);

// Texture-pack-0 member of the overlay's picture for a character 32..127.
int OverlayGlyphMember(int character);

}  // namespace content

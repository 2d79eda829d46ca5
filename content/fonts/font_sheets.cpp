#include "fonts/font_sheets.h"

#include <cstdio>
#include <cstdlib>

#include "fonts/font_sheet_layout.h"
#include "paint/text.h"

namespace content {
namespace {

// The text's ink, centred across the cell and clipped to it. A cell left empty (a character
// the font lacks) stops the builder: the game would print nothing for it.
void DrawCell(Canvas& sheet, const GlyphCell& cell, const GlyphStyle& style) {
    const TextLine line = SetText(cell.text, style.type);
    if (line.inkRight <= line.inkLeft) {
        std::fprintf(stderr, "content: the font draws nothing for \"%s\"\n", cell.text.c_str());
        std::exit(1);
    }
    const int x = cell.x + (cell.w - (line.inkRight - line.inkLeft)) / 2 - line.inkLeft;
    DrawTextLine(sheet, line, x, cell.y + style.baseline, {1, 1, 1, 1},
                 {cell.x, cell.y, cell.w, cell.h});
}

}  // namespace

Canvas DrawGlyphSheet(int member) {
    // White throughout, so that filtering at a glyph's edge never darkens it.
    constexpr Colour kClearWhite = {1, 1, 1, 0};
    if (member == 50) {
        Canvas sheet(256, 256, kClearWhite);
        for (int c = kFirstGlyph; c < kFirstGlyph + kGlyphCount; ++c) {
            const GlyphCell cell = FontGlyphCell(0, c);
            if (cell.x >= 0) DrawCell(sheet, cell, FontGlyphStyle(0));
        }
        return sheet;
    }
    if (member != 51) return Canvas(0, 0);
    Canvas sheet(256, 128, kClearWhite);
    for (int type : {1, 2})
        for (int c = kFirstGlyph; c < kFirstGlyph + kGlyphCount; ++c) {
            const GlyphCell cell = FontGlyphCell(type, c);
            if (cell.x >= 0) DrawCell(sheet, cell, FontGlyphStyle(type));
        }
    return sheet;
}

}  // namespace content

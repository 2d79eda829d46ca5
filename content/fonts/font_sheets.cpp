#include "fonts/font_sheets.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "fonts/font_sheet_layout.h"
#include "paint/lettering.h"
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

// The race HUD's strip in the game's lettering: digits centred in their cells, words from the
// cell's left like the times printed under them. The lettering has capitals only: the
// lower-case words are its capitals smaller and lighter.
void DrawHudCell(Canvas& sheet, const GlyphCell& cell) {
    constexpr float kSlant = 0.14f, kTracking = 1.2f;
    const bool lower = std::islower(static_cast<unsigned char>(cell.text[0])) != 0;
    std::string text = cell.text;
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    const float weight = lower ? 1.1f : 1.4f;
    // As tall as the cell allows with the lettering's margin, no wider than the cell.
    const Lettering unit = {7, weight, kTracking, kSlant};
    const float widthPerHeight = LetteringWidth(text, unit) / 7 + kSlant;
    float height = std::min(float(cell.h) * 0.6f, float(cell.w) / widthPerHeight);
    if (lower) height *= 0.8f;
    const Lettering style = {height, weight, kTracking, kSlant};
    const float width = LetteringWidth(text, style) + kSlant * height;
    const bool word = text.size() > 1;
    const float x = word ? float(cell.x) : float(cell.x) + (float(cell.w) - width) / 2;
    // Every cell's letters stand on one line two texels above the cell's foot.
    const float y = float(cell.y + cell.h - 2) - height * 8.5f / 7;
    sheet.FillShape(LetterShape(text, x, y, style), Solid({1, 1, 1, 1}));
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
    for (int c = kFirstGlyph; c < kFirstGlyph + kGlyphCount; ++c) {
        const GlyphCell capital = FontGlyphCell(1, c);
        if (capital.x >= 0) DrawCell(sheet, capital, FontGlyphStyle(1));
        const GlyphCell hud = FontGlyphCell(2, c);
        if (hud.x >= 0) DrawHudCell(sheet, hud);
    }
    return sheet;
}

}  // namespace content

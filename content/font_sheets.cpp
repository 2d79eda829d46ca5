/*
 * Rasterises the glyph sheets of members 50 and 51 with FreeType into RGBA buffers. DrawGlyphSheet
 * walks the character range, asks the layout for each character's cell and hands the cells that
 * exist to DrawCell, which writes the text's coverage as alpha. One font face is shared by all the
 * cells, so DrawCell sets its size and transform anew each time. A font that won't open, or a cell
 * without ink, ends the process with status 1.
 */
#include "font_sheets.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "font_sheet_layout.h"

namespace content {
namespace {

constexpr char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";

// How a cell's text is set: pixel size, horizontal squeeze and baseline within the cell.
struct CellStyle {
    int pixelSize;
    float squeeze;
    int baseline;
};

// Opens the font on the first call and returns the same face afterwards; failure exits, so callers
// needn't test for null.
FT_Face Face() {
    static FT_Library library = nullptr;
    static FT_Face face = nullptr;
    if (!face &&
        (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0)) {
        std::fprintf(stderr, "content: cannot open the font %s\n", kFontPath);
        std::exit(1);
    }
    return face;
}

// The text's coverage, centred across the cell and clipped to it. A cell left empty (a
// character the font lacks) stops the builder: the game would print nothing for it.
void DrawCell(GlyphSheet& sheet, const GlyphCell& cell, const CellStyle& style) {
    FT_Face face = Face();
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(style.pixelSize));
    // FreeType's matrix is 16.16 fixed point: a squeeze of 0.62 becomes 40632, while 0x10000 keeps
    // the height at 1.0.
    FT_Matrix squeeze = {FT_Fixed(style.squeeze * 65536), 0, 0, 0x10000};
    FT_Set_Transform(face, &squeeze, nullptr);
    struct Placed {
        int left, top, width, rows, pitch;
        std::vector<uint8_t> bits;
    };
    std::vector<Placed> glyphs;
    int pen = 0, inkLeft = 1 << 20, inkRight = -(1 << 20);
    for (unsigned char c : cell.text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& b = g->bitmap;
        // bitmap_top counts upward from the baseline and rows count downward, hence the minus
        // sign.
        Placed p{pen + g->bitmap_left, -g->bitmap_top, int(b.width), int(b.rows), b.pitch, {}};
        // The next FT_Load_Char reuses the slot's bitmap, so the pixels are copied out now.
        p.bits.assign(b.buffer, b.buffer + size_t(b.rows) * size_t(std::abs(b.pitch)));
        inkLeft = std::min(inkLeft, p.left);
        inkRight = std::max(inkRight, p.left + p.width);
        glyphs.push_back(std::move(p));
        // Advances are in 64ths of a pixel; the shift drops the fraction.
        pen += int(g->advance.x >> 6);
    }
    FT_Set_Transform(face, nullptr, nullptr);
    if (glyphs.empty() || inkRight <= inkLeft) {
        std::fprintf(stderr, "content: the font draws nothing for \"%s\"\n", cell.text.c_str());
        std::exit(1);
    }
    // Centres the ink, not the advance: ink from 1 to 15 in a 21-wide cell gives a shift of cell.x
    // + 2, so it starts 3 pixels in.
    const int shift = cell.x + (cell.w - (inkRight - inkLeft)) / 2 - inkLeft;
    for (const Placed& p : glyphs)
        for (int row = 0; row < p.rows; ++row)
            for (int col = 0; col < p.width; ++col) {
                const int x = shift + p.left + col, y = cell.y + style.baseline + p.top + row;
                if (x < cell.x || x >= cell.x + cell.w || y < cell.y || y >= cell.y + cell.h)
                    continue;
                uint8_t* out = &sheet.rgba[(size_t(y) * size_t(sheet.width) + size_t(x)) * 4];
                const uint8_t value = p.bits[size_t(row) * size_t(p.pitch) + size_t(col)];
                out[0] = out[1] = out[2] = 255;
                // Neighbouring slanted glyphs can overlap; keeping the larger alpha stops one
                // glyph's blank pixels from erasing another's ink.
                out[3] = std::max(out[3], value);
            }
}

GlyphSheet Blank(int width, int height) {
    return {width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0)};
}

}  // namespace

GlyphSheet DrawGlyphSheet(int member) {
    // Capitals about 9 pixels wide and 18 tall in the 21 × 32 cells; the race HUD's small
    // digits about 7 wide in their 11 × 16 cells.
    const CellStyle large = {26, 0.62f, 25};
    const CellStyle small = {15, 0.78f, 13};
    if (member == 50) {
        GlyphSheet sheet = Blank(256, 256);
        for (int c = kFirstGlyph; c < kFirstGlyph + kGlyphCount; ++c) {
            const GlyphCell cell = FontGlyphCell(0, c);
            if (cell.x >= 0) DrawCell(sheet, cell, large);
        }
        return sheet;
    }
    if (member != 51) return {};
    GlyphSheet sheet = Blank(256, 128);
    // Both types are drawn onto the one sheet, each in its own style.
    for (int type : {1, 2})
        for (int c = kFirstGlyph; c < kFirstGlyph + kGlyphCount; ++c) {
            const GlyphCell cell = FontGlyphCell(type, c);
            if (cell.x >= 0) DrawCell(sheet, cell, type == 1 ? large : small);
        }
    return sheet;
}

}  // namespace content

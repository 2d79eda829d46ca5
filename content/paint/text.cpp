/*
 * Sets text with FreeType into glyph coverage maps, then blends those maps onto a canvas. SetText
 * does the rasterising and measuring, and DrawTextLine only places its result, so a line can be
 * measured before anything is drawn. The box functions choose a size and baseline and pass both
 * steps on. Faces are opened once and shared, so size and transform settings live on them between
 * calls.
 */
#include "paint/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace content {
namespace {

const char* FontPath(TypeFace face) {
    return face == TypeFace::kSans ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                   : "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
}

FT_Face Face(TypeFace which) {
    static FT_Library library = nullptr;
    static FT_Face faces[2] = {nullptr, nullptr};
    FT_Face& face = faces[which == TypeFace::kSans ? 0 : 1];
    // The library is started only once, ahead of the first face. A face that opened stays in its
    // static slot for later calls; a failure ends the program.
    if (!face && ((!library && FT_Init_FreeType(&library) != 0) ||
                  FT_New_Face(library, FontPath(which), 0, &face) != 0)) {
        std::fprintf(stderr, "content: cannot open the font %s\n", FontPath(which));
        std::exit(1);
    }
    return face;
}

int Measure(const std::string& text, int pixelHeight) {
    return SetText(text, {TypeFace::kSans, pixelHeight}).advance;
}

}  // namespace

TextLine SetText(const std::string& text, const TypeStyle& style) {
    FT_Face face = Face(style.face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(style.pixelSize));
    // FreeType matrices are 16.16 fixed point, where 0x10000 is 1.0. A squeeze of 0.75 becomes
    // 49152 and narrows x alone.
    FT_Matrix squeeze = {FT_Fixed(style.squeeze * 65536), 0, 0, 0x10000};
    FT_Set_Transform(face, style.squeeze != 1.0f ? &squeeze : nullptr, nullptr);
    TextLine line;
    // The limits start crossed over, so the first covered column replaces both. Text without ink
    // leaves them crossed, and the line keeps its zero extent.
    int inkLeft = 1 << 20, inkRight = -(1 << 20);
    // Each byte is one character code; unsigned char keeps those above 127 from turning negative.
    // A character that fails to load is skipped and adds no advance.
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& b = g->bitmap;
        TextLine::Glyph glyph{
            line.advance + g->bitmap_left, -g->bitmap_top, int(b.width), int(b.rows), {}};
        for (unsigned row = 0; row < b.rows; ++row) {
            // Rows in FreeType's bitmap are pitch bytes apart, which can differ from the width.
            // Copying row by row leaves coverage packed at exactly width * rows.
            const uint8_t* from = b.buffer + ptrdiff_t(row) * b.pitch;
            glyph.coverage.insert(glyph.coverage.end(), from, from + b.width);
        }
        // The ink is where coverage is, which may be narrower than the bitmap.
        for (int col = 0; col < glyph.width; ++col)
            for (int row = 0; row < glyph.rows; ++row)
                if (glyph.coverage[size_t(row) * size_t(glyph.width) + size_t(col)]) {
                    inkLeft = std::min(inkLeft, glyph.left + col);
                    inkRight = std::max(inkRight, glyph.left + col + 1);
                    break;
                }
        line.glyphs.push_back(std::move(glyph));
        // Advances are in 1/64 pixel, so the shift keeps whole pixels.
        line.advance += int(g->advance.x >> 6);
    }
    FT_Set_Transform(face, nullptr, nullptr);
    if (inkRight > inkLeft) {
        line.inkLeft = inkLeft;
        line.inkRight = inkRight;
    }
    return line;
}

void DrawTextLine(Canvas& canvas, const TextLine& line, int x, int baseline, Colour colour,
                  const Box& clip) {
    for (const TextLine::Glyph& glyph : line.glyphs)
        for (int row = 0; row < glyph.rows; ++row)
            for (int col = 0; col < glyph.width; ++col) {
                const int px = x + glyph.left + col, py = baseline + glyph.top + row;
                if (px < clip.x || px >= clip.x + clip.w || py < clip.y || py >= clip.y + clip.h)
                    continue;
                const uint8_t value = glyph.coverage[size_t(row) * size_t(glyph.width) + col];
                if (value) canvas.Blend(px, py, colour, value / 255.0f);
            }
}

namespace {

// Capitals stand about 0.73 of the pixel size above the baseline.
int CentredBaseline(const Box& box, int size) {
    // For a box 30 high and size 20 the capitals count as 14, which puts the baseline (30 + 14) /
    // 2 = 22 below the box's top and leaves 8 above and 8 below.
    return box.y + (box.h + int(size * 0.73f)) / 2;
}

}  // namespace

void DrawTextCentred(Canvas& canvas, const Box& box, const std::string& text, Colour colour,
                     int pixelHeight) {
    // The size starts no larger than the box's height and stops shrinking at 6. Text still too
    // wide then spills over both sides evenly, since the clip is the whole canvas.
    int size = std::min(pixelHeight, box.h);
    while (size > 6 && Measure(text, size) > box.w) --size;
    const int width = Measure(text, size);
    DrawTextLine(canvas, SetText(text, {TypeFace::kSans, size}), box.x + (box.w - width) / 2,
                 CentredBaseline(box, size), colour, {0, 0, canvas.Width(), canvas.Height()});
}

int FittingTextSize(const std::vector<std::string>& texts, int width, int most) {
    int size = most;
    // The size carries over from one text to the next and can only fall, so the narrowest fit
    // decides. It stops at 6 even if a text is still too wide.
    for (const std::string& text : texts)
        while (size > 6 && Measure(text, size) > width) --size;
    return size;
}

void DrawTextFromLeft(Canvas& canvas, const Box& box, const std::string& text, Colour colour,
                      int pixelSize) {
    DrawTextLine(canvas, SetText(text, {TypeFace::kSans, pixelSize}), box.x,
                 CentredBaseline(box, pixelSize), colour, box);
}

}  // namespace content

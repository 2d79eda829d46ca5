// The builder's lettering: DejaVu Sans Bold through FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "image.h"

namespace content {
namespace {

constexpr char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Library and face are opened on the first call and kept in statics, so later calls share one
// face. If either fails to open the program ends, which is why callers do not test the result.
FT_Face Face() {
    static FT_Library library = nullptr;
    static FT_Face face = nullptr;
    if (!face) {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0) {
            std::fprintf(stderr, "content: cannot open the font %s\n", kFontPath);
            std::exit(1);
        }
    }
    return face;
}

}  // namespace

int DrawText(Image& image, int x, int baseline, const std::string& text, Rgba colour,
             int pixelHeight) {
    FT_Face face = Face();
    // The face is shared, so the size left by an earlier call must be replaced before loading
    // glyphs.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight));
    int pen = x;
    // Each byte is looked up as its own character code; unsigned keeps those above 127 positive.
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const uint8_t value = bitmap.buffer[row * unsigned(bitmap.pitch) + col];
                if (value)
                    image.Blend(pen + glyph->bitmap_left + int(col),
                                baseline - glyph->bitmap_top + int(row), colour, value / 255.0f);
            }
        // Advances are in 64ths of a pixel: 1000 becomes 15 whole pixels.
        pen += int(glyph->advance.x >> 6);
    }
    return pen - x;
}

int MeasureText(const std::string& text, int pixelHeight) {
    FT_Face face = Face();
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight));
    int width = 0;
    // Skips rendering but rounds each advance as DrawText does, so the widths agree.
    for (unsigned char c : text)
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width += int(face->glyph->advance.x >> 6);
    return width;
}

void DrawTextCentred(Image& image, int x, int y, int w, int h, const std::string& text, Rgba colour,
                     int pixelHeight) {
    // Shrinks a pixel at a time until the text fits, stopping at 6 even if it is still too wide.
    int size = std::min(pixelHeight, h);
    while (size > 6 && MeasureText(text, size) > w) --size;
    const int width = MeasureText(text, size);
    // Capitals stand about 0.73 of the pixel size above the baseline.
    const int baseline = y + (h + int(size * 0.73f)) / 2;
    DrawText(image, x + (w - width) / 2, baseline, text, colour, size);
}

}  // namespace content

// The three bitmap fonts: their glyph sheets in texture pack 0 and their metrics.
#pragma once

#include "fonts/font_glyph_tables.h"

struct FontDef {
    float advance;  // of a character without glyph
    float lineHeight;
    float textureWidth, textureHeight;
    TextureHandle sheet;
    const FontGlyphRect* glyphs;  // 96 rows for the characters 32..127
};

extern const FontDef g_fontDefs[kFontTypeCount];

// The glyph tables the content builder generates beside the glyph sheets of texture pack 0,
// so that the sheets and the game's rectangles always agree.
#pragma once

#include <cstdint>

using TextureHandle = uint32_t;

constexpr int kFontTypeCount = 3;
constexpr int kFontGlyphCount = 96;  // ASCII 32..127

// Texels on the glyph sheet; x < 0 marks a character without glyph.
struct FontGlyphRect {
    int32_t x, y, w, h;
};

extern const FontGlyphRect kFontGlyphRects[kFontTypeCount][kFontGlyphCount];

// The overlay's picture of each character 32..127, all in texture pack 0.
extern const TextureHandle kOverlayGlyphs[kFontGlyphCount];

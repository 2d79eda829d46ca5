// The font object: CP932 text drawn through the sprite object from glyphs of a system font,
// cached in one texture. A byte of text is half the pixel height wide, as in a Gothic
// monospace face, so callers can place carets and clauses by byte offsets.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/gfx/device.h"
#include "platform/gfx/x/sprite.h"

namespace platform::gfx {

struct FontDesc {
    int32_t height = 16;
    uint32_t width = 0;
    uint32_t weight = 400;
    uint32_t mipLevels = 1;
    bool italic = false;
    uint8_t charSet = 0;
    uint8_t outputPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    const char* faceName = "";  // CP932
};

class Font {
public:
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    uint32_t AddRef() { return ++refs_; }
    uint32_t Release();

    // Draws the first `count` bytes (all up to the terminator when negative) with the top-left
    // corner at the rectangle's, clipped to it; returns the height drawn.
    int32_t DrawText(Sprite* sprite, const char* cp932, int32_t count, const Rect* rect,
                     uint32_t format, uint32_t colour);
    int32_t Height() const { return height_; }

private:
    friend HResult CreateFontIndirect(Device* device, const FontDesc& desc, Font** font);
    struct Glyph {
        int32_t cell = -1;  // in the cache texture, -1 when the glyph is blank
        int32_t left = 0, top = 0, width = 0, rows = 0;
    };
    struct Face;

    Font(Device* device, Face* face, int32_t height);
    ~Font();
    const Glyph& GlyphOf(char32_t code);
    void DrawGlyph(Sprite* sprite, const Glyph& glyph, int32_t x, int32_t baseline,
                   const Rect& clip, uint32_t colour);

    Device* device_;
    Face* face_;
    int32_t height_;
    uint32_t refs_ = 1;
    Texture* cache_ = nullptr;
    bool cacheDirty_ = false;
    int32_t cellsUsed_ = 0;
    std::map<char32_t, Glyph> glyphs_;
};

// The font file the system's font configuration picks for the face (CP932); empty for none.
std::string ResolveFontFile(const char* faceCp932);

// Resolves the face through the system's font configuration (Japanese Gothic, monospace).
HResult CreateFontIndirect(Device* device, const FontDesc& desc, Font** font);

}  // namespace platform::gfx

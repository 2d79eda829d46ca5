// Bitmap font groups: each group holds glyph quads in screen coordinates and a table of the
// strings printed into it, so that scenes print once and move their strings later, or reset
// and print every frame. The renderer draws every visible group once per frame.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/font_defs.h"

namespace platform {
class XTexture;
namespace gfx {
class VertexBuffer;
}
}  // namespace platform

// (group & 0xFF) << 16 | (string & 0xFFFF); -1 when the string has no record.
using FontStringHandle = int32_t;

// A pretransformed, coloured, textured vertex; six make a glyph.
struct GlyphVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(GlyphVertex) == 28);
constexpr int kGlyphVertices = 6;
constexpr uint32_t kGlyphBytes = kGlyphVertices * sizeof(GlyphVertex);

struct FontGlyph {
    uint8_t present;
    float width, height;
    float left, top, right, bottom;  // texture coordinates
};

struct FontMetrics {
    // Held, so that unloading a pack that shares the sheet leaves the text drawable; null
    // when the sheet is not loaded.
    std::shared_ptr<platform::XTexture> sheet;
    float advance = 0, lineHeight = 0;
    FontGlyph glyphs[kFontGlyphCount] = {};
};

struct FontString {
    int32_t firstGlyph, glyphCount;
    float x, y;  // the pen position given at print time, before centring
    float scaleX, scaleY;
    float offsetX, offsetY;  // the centring shift
};

struct FontGroup {
    uint8_t visible = 0;
    int32_t fontType = -1;  // -1: a free slot
    int32_t glyphCapacity = 0, glyphsUsed = 0;
    float spacing = 0;  // extra advance after every character, scaled by the x scale
    uint32_t colour = 0xFFFFFFFFu;
    uint8_t centred = 0;
    float x = 100, y = 100;
    float scaleX = 1, scaleY = 1;
    int32_t stringCapacity = 0, stringsUsed = 0;
    float w = 1;  // the reciprocal w of the next string's vertices
    std::unique_ptr<FontString[]> strings;
    std::unique_ptr<GlyphVertex[]> vertices;  // glyph capacity × 6
    platform::gfx::VertexBuffer* buffer = nullptr;
};

constexpr int kMaxFontStrings = 1024;
constexpr int kFontPrintBufferSize = 2048;

class CFontGroupManager {
public:
    CFontGroupManager() = default;
    ~CFontGroupManager();
    CFontGroupManager(const CFontGroupManager&) = delete;
    CFontGroupManager& operator=(const CFontGroupManager&) = delete;

    // 1, or 0 on failure. A capacity above 16 becomes 128.
    int Init(int groupCapacity);
    void Destroy();

    // The new group's index (it becomes current), or -1.
    int CreateGroup(int fontType, int glyphCapacity, int stringCapacity);
    int ReleaseGroup(int index);
    // 1 when the group is in use (it becomes current); a negative index makes group 0
    // current and gives 0.
    int SelectGroup(int index);

    // These act on the current group.
    void SetVisible(bool visible);
    // Discards the group's text and resets scale, centring and colour; keeps its position.
    void ResetStyle();
    void SetPos(float x, float y);
    // A 640×480 layout position, centred as the sprites are.
    void SetPosCentred(float x, float y);
    void SetScale(float scaleX, float scaleY);
    void SetSpacing(float spacing);
    void SetColor(uint32_t argb);
    void SetCentred(bool centred);

    // The text is drawn as it stands (it is never a format).
    FontStringHandle Print(const char* text);
    FontStringHandle FontPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void MoveString(FontStringHandle handle, float x, float y);

    void Render();

    int GroupCapacity() const { return capacity_; }
    int SlotsInUse() const { return slotsInUse_; }
    int CurrentGroup() const { return current_; }
    // Null past the capacity.
    const FontGroup* Group(int index) const;
    const FontMetrics& Metrics(int fontType) const { return metrics_[fontType]; }

private:
    FontGroup* Current();
    void LoadFontMetrics();
    static bool CreateGlyphBuffer(FontGroup& group);
    static void ReleaseGlyphBuffer(FontGroup& group);
    static void FreeSlot(FontGroup& group);

    std::unique_ptr<FontGroup[]> groups_;
    int capacity_ = 0;
    int slotsInUse_ = 0;
    int current_ = -1;
    FontMetrics metrics_[kFontTypeCount];
};

// The loaded glyph sheet of a font, or null.
std::shared_ptr<platform::XTexture> LookupGlyphSheet(TextureHandle sheet);

extern CFontGroupManager* g_fontGroups;
extern CFontGroupManager* g_mirrorFontGroups;

constexpr int kStandardFontGroupCount = 10;
// The main manager's standard groups (-1 when not held).
extern int g_stdFontGroup[kStandardFontGroupCount];

bool CreateStandardFontGroups();
void ReleaseStandardFontGroups();

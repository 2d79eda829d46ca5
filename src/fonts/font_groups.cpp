/*
 * Turns text into textured quads, collected in groups that each have one font, a style and a
 * vertex array. Init allocates the slots and reads the font metrics, and CreateGroup fills a slot
 * and makes it current. The setters and Print act on the current group, so select the group first,
 * then call ResetStyle to empty it, set the style and print. Print's handle lets MoveString shift
 * that text later, and Render uploads and draws what the arrays hold.
 */
#include "fonts/font_groups.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/game_state.h"
#include "platform/window/window.h"

CFontGroupManager* g_fontGroups = nullptr;
CFontGroupManager* g_mirrorFontGroups = nullptr;

namespace {

constexpr int kSmallCapacity = 16;
constexpr int kLargeCapacity = 128;

// "Initialising the font groups failed.", in CP932.
constexpr char kInitFailed[] =
    "\x83\x74\x83\x48\x83\x93\x83\x67\x83\x4f\x83\x8b\x81\x5b\x83\x76\x82\xcc\x8f\x89\x8a\xfa"
    "\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";

void ShowFontError(const char* text) {
    platform::ShowMessageBox(nullptr, text, "Error", platform::kMbOk | platform::kMbIconError);
}

}  // namespace

CFontGroupManager::~CFontGroupManager() {
    Destroy();
}

int CFontGroupManager::Init(int groupCapacity) {
    if (groupCapacity < 0) return 0;
    // A repeated Init drops all groups, so indices and handles from before it no longer refer to
    // their text.
    Destroy();
    // 16 gives 16 slots and 17 gives 128, which is the most there can be; the group number
    // therefore fits the 8 bits it has in a string handle.
    const int capacity = groupCapacity > kSmallCapacity ? kLargeCapacity : groupCapacity;
    groups_.reset(new (std::nothrow) FontGroup[capacity]);
    if (!groups_) {
        ShowFontError(kInitFailed);
        return 0;
    }
    capacity_ = capacity;
    slotsInUse_ = 0;
    current_ = -1;
    LoadFontMetrics();
    return 1;
}

void CFontGroupManager::Destroy() {
    // Device buffers must go before the array that holds their pointers. With no array capacity_
    // is 0, so repeated calls do nothing here.
    for (int i = 0; i < capacity_; ++i) FreeSlot(groups_[i]);
    groups_.reset();
    for (FontMetrics& font : metrics_) font.sheet.reset();
    capacity_ = 0;
    slotsInUse_ = 0;
    current_ = -1;
}

void CFontGroupManager::FreeSlot(FontGroup& group) {
    ReleaseGlyphBuffer(group);
    // Comes after the release, since overwriting the group loses its buffer pointer. The slot then
    // counts as free through its negative fontType.
    group = FontGroup{};
}

const FontGroup* CFontGroupManager::Group(int index) const {
    return groups_ && index >= 0 && index < capacity_ ? &groups_[index] : nullptr;
}

// Null when no live group is selected, which turns the setters into no-ops and makes Print return
// -1.
FontGroup* CFontGroupManager::Current() {
    if (!groups_ || current_ < 0 || current_ >= capacity_) return nullptr;
    FontGroup& group = groups_[current_];
    return group.fontType < 0 ? nullptr : &group;
}

int CFontGroupManager::CreateGroup(int fontType, int glyphCapacity, int stringCapacity) {
    if (!groups_) {
        ShowFontError("Font group not init!");
        return -1;
    }
    if (fontType < 0 || fontType >= kFontTypeCount) {
        ShowFontError("Font Type error!");
        return -1;
    }
    if (glyphCapacity < 1) return -1;
    // Takes the lowest free slot, so gaps are filled first: with groups 0, 1 and 2 made and 1
    // released, the next one gets 1 and slotsInUse_ stays 3.
    int slot = 0;
    while (slot < slotsInUse_ && groups_[slot].fontType >= 0) ++slot;
    if (slot >= capacity_) {
        ShowFontError("Font group is max!");
        return -1;
    }
    // A capacity of 0 is allowed: the group still prints, but its texts get no handles.
    stringCapacity = std::clamp(stringCapacity, 0, kMaxFontStrings);

    // Built in a local first, so a failure leaves the slots and the current group as they were.
    FontGroup made;
    made.fontType = fontType;
    made.glyphCapacity = glyphCapacity;
    made.stringCapacity = stringCapacity;
    made.visible = 1;
    // ResetStyle replaces this with 1, so call it before the first Print.
    made.w = -1;
    made.strings.reset(new (std::nothrow) FontString[stringCapacity]);
    if (!made.strings) {
        ShowFontError("FontGroup create : not enough memory!");
        return -1;
    }
    if (!CreateGlyphBuffer(made)) {
        ShowFontError("FontGroup create : cannot create VB!");
        return -1;
    }
    made.vertices.reset(new (std::nothrow) GlyphVertex[size_t(glyphCapacity) * kGlyphVertices]);
    if (!made.vertices) {
        // The device buffer already exists at this point and has to be given back; the earlier
        // exits have none to release.
        FreeSlot(made);
        return -1;
    }
    groups_[slot] = std::move(made);
    slotsInUse_ = std::max(slotsInUse_, slot + 1);
    current_ = slot;
    return slot;
}

int CFontGroupManager::ReleaseGroup(int index) {
    if (!groups_ || index < 0 || index >= capacity_) {
        ShowFontError("Font group release error!");
        return 0;
    }
    FreeSlot(groups_[index]);
    // Printing is then ignored until another group is selected or created. The loop below lowers
    // slotsInUse_ past free slots at the end, which shortens the searches and Render.
    if (current_ == index) current_ = -1;
    while (slotsInUse_ > 0 && groups_[slotsInUse_ - 1].fontType < 0) --slotsInUse_;
    return 1;
}

int CFontGroupManager::SelectGroup(int index) {
    // A negative index makes slot 0 current yet returns 0, so a result of 0 does not always mean
    // the selection is unchanged.
    if (index < 0) {
        current_ = 0;
        return 0;
    }
    if (!groups_ || index >= slotsInUse_ || groups_[index].fontType < 0) return 0;
    current_ = index;
    return 1;
}

void CFontGroupManager::SetVisible(bool visible) {
    if (FontGroup* group = Current()) group->visible = visible;
}

// Empties the group as well as its style, so its earlier handles must not be used again: their
// numbers go to the next texts printed. Position, spacing and visibility stay.
void CFontGroupManager::ResetStyle() {
    FontGroup* group = Current();
    if (!group) return;
    group->glyphsUsed = 0;
    group->stringsUsed = 0;
    group->w = 1;
    group->scaleX = group->scaleY = 1;
    group->centred = 0;
    group->colour = 0xFFFFFFFFu;
}

void CFontGroupManager::SetPos(float x, float y) {
    if (FontGroup* group = Current()) {
        group->x = x;
        group->y = y;
    }
}

void CFontGroupManager::SetPosCentred(float x, float y) {
    const float surplusW = static_cast<float>(g_screenWidth - 640);
    const float surplusH = static_cast<float>(g_screenHeight - 480);
    // Places 640×480 coordinates on a larger screen, centred across but above the middle. At
    // 1280×960 the surplus is 640 by 480, so x moves by 320 and y by 240 - 96 = 144.
    SetPos(x + surplusW * 0.5f, y + surplusH * 0.5f - surplusH * 0.2f);
}

void CFontGroupManager::SetScale(float scaleX, float scaleY) {
    if (FontGroup* group = Current()) {
        group->scaleX = scaleX;
        group->scaleY = scaleY;
    }
}

void CFontGroupManager::SetSpacing(float spacing) {
    if (FontGroup* group = Current()) group->spacing = spacing;
}

void CFontGroupManager::SetColor(uint32_t argb) {
    if (FontGroup* group = Current()) group->colour = argb;
}

void CFontGroupManager::SetCentred(bool centred) {
    if (FontGroup* group = Current()) group->centred = centred;
}

FontStringHandle CFontGroupManager::Print(const char* text) {
    FontGroup* group = Current();
    if (!group || !text) return -1;
    const size_t length = std::strlen(text);
    // Text that does not fit is refused whole, not cut. Every character counts, even one without a
    // glyph, and the limit is strict: an empty group with capacity 16 takes 14 characters but not
    // 15.
    if (size_t(group->glyphsUsed) + length + 1 >= size_t(group->glyphCapacity)) return -1;
    const FontMetrics& font = metrics_[group->fontType];
    const float sx = group->scaleX, sy = group->scaleY;

    float offsetX = 0, offsetY = 0;
    if (group->centred) {
        // Centring reckons every character at the font's fixed advance, not its glyph width. With
        // type 0 and no spacing, "AB" is 42.24 wide and starts 21.12 left of the position at scale
        // 1.
        const float width = font.advance * float(length) + (float(length) - 1.0f) * group->spacing;
        offsetX = -0.5f * sx * width;
        offsetY = -0.5f * sy * font.lineHeight;
    }
    float penX = group->x + offsetX;
    const float penY = group->y + offsetY;
    // Mirrored text keeps its winding on screen, so culling treats it as the plain text.
    const bool mirrored = sx * sy < 0;
    GlyphVertex* out = &group->vertices[size_t(group->glyphsUsed) * kGlyphVertices];
    int made = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The unsigned cast keeps bytes above 127 from turning into negative indices; like control
        // characters, they only move the pen.
        const FontGlyph* glyph = c >= 32 && c <= 126 ? &font.glyphs[c - 32] : nullptr;
        if (!glyph || !glyph->present) {
            penX += (font.advance + group->spacing) * sx;
            continue;
        }
        const float w = glyph->width * sx, h = glyph->height * sy;
        auto vertex = [&](float dx, float dy, float u, float v) {
            return GlyphVertex{penX + dx, penY + dy, 0.0f, group->w, group->colour, u, v};
        };
        const GlyphVertex topLeft = vertex(0, 0, glyph->left, glyph->top);
        const GlyphVertex bottomLeft = vertex(0, h, glyph->left, glyph->bottom);
        const GlyphVertex topRight = vertex(w, 0, glyph->right, glyph->top);
        const GlyphVertex bottomRight = vertex(w, h, glyph->right, glyph->bottom);
        if (mirrored) {
            *out++ = topLeft, *out++ = topRight, *out++ = bottomLeft;
            *out++ = bottomLeft, *out++ = topRight, *out++ = bottomRight;
        } else {
            *out++ = topLeft, *out++ = bottomLeft, *out++ = topRight;
            *out++ = bottomLeft, *out++ = bottomRight, *out++ = topRight;
        }
        penX += w + group->spacing * sx;
        ++made;
    }
    // Each text gets a smaller w than the one before, 1, 0.85, 0.7225 and so on, until ResetStyle
    // starts again at 1.
    group->w *= 0.85f;

    FontStringHandle handle = -1;
    if (group->stringsUsed < group->stringCapacity) {
        // Stores glyphsUsed as the text's first glyph, so this must precede the addition below.
        // When the string table is full the text is still drawn, only without a handle.
        group->strings[group->stringsUsed] = {group->glyphsUsed, made,   group->x, group->y, sx, sy,
                                              offsetX,           offsetY};
        // Group 2, string 5 gives 0x20005. Handles are never negative, which leaves -1 free for
        // "none".
        handle = ((current_ & 0xFF) << 16) | (group->stringsUsed & 0xFFFF);
        ++group->stringsUsed;
    }
    group->glyphsUsed += made;
    return handle;
}

FontStringHandle CFontGroupManager::FontPrintf(const char* format, ...) {
    char text[kFontPrintBufferSize];
    va_list args;
    va_start(args, format);
    // Text longer than the buffer is cut, with its terminating zero kept.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return Print(text);
}

void CFontGroupManager::MoveString(FontStringHandle handle, float x, float y) {
    if (handle < 0 || !groups_) return;
    const int index = (handle >> 16) & 0xFF, stringIndex = handle & 0xFFFF;
    if (index >= slotsInUse_) return;
    FontGroup& group = groups_[index];
    if (group.fontType < 0 || stringIndex >= group.stringsUsed) return;
    FontString& string = group.strings[stringIndex];
    // Moves by the difference from the stored position, which excludes the centring offset, so
    // centred text stays centred on the new point.
    const float dx = x - string.x, dy = y - string.y;
    GlyphVertex* vertex = &group.vertices[size_t(string.firstGlyph) * kGlyphVertices];
    for (int i = 0; i < string.glyphCount * kGlyphVertices; ++i, ++vertex) {
        vertex->x += dx;
        vertex->y += dy;
    }
    string.x = x;
    string.y = y;
}

void CFontGroupManager::LoadFontMetrics() {
    for (int type = 0; type < kFontTypeCount; ++type) {
        const FontDef& def = g_fontDefs[type];
        FontMetrics& font = metrics_[type];
        font = FontMetrics{};
        // Sheets are looked up only here; one not found now stays missing until the next Init.
        font.sheet = LookupGlyphSheet(def.sheet);
        font.advance = def.advance;
        font.lineHeight = def.lineHeight;
        float widest = 0, tallest = 0;
        for (int i = 0; i < kFontGlyphCount; ++i) {
            const FontGlyphRect& rect = def.glyphs[i];
            FontGlyph& glyph = font.glyphs[i];
            if (rect.x < 0) {
                glyph = {0, def.advance, def.lineHeight, 0, 0, 0, 0};
                continue;
            }
            const float x = float(rect.x), y = float(rect.y), w = float(rect.w), h = float(rect.h);
            // The coordinates are pulled in by half a texel on each side so that filtering does
            // not reach neighbouring glyphs: x = 0 and w = 21 on a 256-wide sheet give 0.5/256 to
            // 20.5/256.
            glyph = {1,
                     w,
                     h,
                     (x + 0.5f) / def.textureWidth,
                     (y + 0.5f) / def.textureHeight,
                     (x + w - 0.5f) / def.textureWidth,
                     (y + h - 0.5f) / def.textureHeight};
            widest = std::max(widest, w);
            tallest = std::max(tallest, h);
        }
        // A font defined without an advance or line height takes those of its largest glyphs.
        if (font.advance <= 0) font.advance = widest;
        if (font.lineHeight <= 0) font.lineHeight = tallest;
    }
}

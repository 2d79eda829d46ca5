/*
 * Turns CP932 text into sprite draws. Fontconfig picks a font file, iconv converts bytes to code
 * points, and FreeType renders glyphs at one pixel height into a grid of square cells in a single
 * texture. DrawText works in two passes: it collects the glyphs, rendering those not yet cached,
 * then unlocks the texture and draws them clipped. Between the passes, cacheDirty_ tells DrawText
 * that GlyphOf has left the texture locked. Objects are reference counted and created through
 * CreateFontIndirect.
 */
#include "platform/gfx/x/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/recording_device.h"
#include "platform/text/encoding.h"
#include "platform/textinput/line_edit.h"

namespace platform::gfx {
namespace {

constexpr uint32_t kCacheSize = 512;
// Drawn for a byte that is no character of CP932 or a lead byte cut off at the end.
constexpr char32_t kSubstitute = U'\u25A1';

}  // namespace

// A Japanese Gothic monospace before anything else.
std::string ResolveFontFile(const char* faceCp932) {
    if (!FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    const std::string face = Cp932ToUtf8(faceCp932 ? faceCp932 : "");
    if (!face.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    // Fontconfig prefers families added earlier, so these two serve as fallbacks behind the
    // requested face.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("IPAGothic"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // Both substitutions have to come before the match, which expects a pattern already completed
    // by the configuration rules and defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    // The file string belongs to the match, so it is copied into path before the match is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

namespace {

struct Character {
    char32_t code;
    int32_t bytes;
};

// One character from the CP932 bytes at `at`: a double-byte one when the lead byte has its
// trail byte, the substitute for a byte that does not convert.
Character NextCharacter(iconv_t cd, std::string_view text, size_t at) {
    const int32_t bytes =
        IsCp932LeadByte(uint8_t(text[at])) && at + 1 < text.size() ? 2 : 1;
    if (IsCp932LeadByte(uint8_t(text[at])) && bytes == 1) return {kSubstitute, 1};
    char in[2] = {text[at], bytes == 2 ? text[at + 1] : '\0'};
    unsigned char out[8];
    char* src = in;
    size_t srcLeft = size_t(bytes);
    char* dst = reinterpret_cast<char*>(out);
    size_t dstLeft = sizeof out;
    // Resets the descriptor, so that a character that failed to convert leaves no state behind for
    // this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A result shorter than one UTF-32 unit counts as a failure too. The substitute keeps the byte
    // count, so later text stays in its column.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) ||
        sizeof out - dstLeft < 4)
        return {kSubstitute, bytes};
    // Assembles the little-endian unit: bytes 82 A0 convert to 42 30 00 00, which gives U+3042.
    return {char32_t(out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24), bytes};
}

}  // namespace

struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    iconv_t toUtf32 = reinterpret_cast<iconv_t>(-1);
    int32_t baseline = 0;
    // Each handle is tested because CreateFontIndirect deletes a half-built Face when a step
    // fails. The face goes before the library, which would otherwise free it first.
    ~Face() {
        if (toUtf32 != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf32);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

HResult CreateFontIndirect(Device* device, const FontDesc& desc, Font** font) {
    if (!device || !font) return kErrInvalidCall;
    *font = nullptr;
    const int32_t height = desc.height > 0 ? desc.height : 16;
    const std::string file = ResolveFontFile(desc.faceName);
    auto* face = new Font::Face;
    // "UTF-32" would put a byte-order mark first.
    face->toUtf32 = iconv_open("UTF-32LE", "CP932");
    // The steps run left to right and stop at the first failure; the FreeType calls return nonzero
    // on error.
    if (file.empty() || face->toUtf32 == reinterpret_cast<iconv_t>(-1) ||
        FT_Init_FreeType(&face->library) || FT_New_Face(face->library, file.c_str(), 0, &face->face) ||
        FT_Set_Pixel_Sizes(face->face, 0, FT_UInt(height))) {
        delete face;
        return kFail;
    }
    const FT_Size_Metrics& m = face->face->size->metrics;
    // FreeType metrics are in 1/64 pixel and the descender is negative below the baseline. The
    // baseline is then scaled so that ascender and descender together fill the height: 18 and 6 at
    // height 16 give 16 * 18 / 24 = 12.
    const int32_t ascender = int32_t(m.ascender >> 6), descender = int32_t(-m.descender >> 6);
    face->baseline = ascender + descender > 0 ? height * ascender / (ascender + descender) : height;
    // From here the Font owns the Face, so the failure path below releases the Font instead of
    // deleting the Face.
    auto* made = new Font(device, face, height);
    if (Failed(device->CreateTexture(kCacheSize, kCacheSize, 1, 0, kFmtA8R8G8B8, kPoolManaged,
                                     &made->cache_))) {
        made->Release();
        return kFail;
    }
    *font = made;
    return kOk;
}

Font::Font(Device* device, Face* face, int32_t height)
    : device_(device), face_(face), height_(height) {
    device_->AddRef();
}

Font::~Font() {
    if (cache_) cache_->Release();
    delete face_;
    device_->Release();
}

uint32_t Font::Release() {
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

// Looks the glyph up or renders it into the next free cell. The returned reference lasts until a
// later call clears the map. A blank glyph such as a space is stored with cell -1: it uses no cell
// and isn't loaded again.
const Font::Glyph& Font::GlyphOf(char32_t code) {
    if (auto it = glyphs_.find(code); it != glyphs_.end()) return it->second;
    const int32_t cellsPerRow = int32_t(kCacheSize) / height_;
    if (cellsUsed_ >= cellsPerRow * cellsPerRow) {
        // A full cache starts again; the glyphs of this frame are made anew.
        glyphs_.clear();
        cellsUsed_ = 0;
    }
    Glyph glyph;
    FT_Face face = face_->face;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) == 0 && face->glyph->bitmap.width > 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        glyph.cell = cellsUsed_++;
        glyph.left = face->glyph->bitmap_left;
        glyph.top = face->glyph->bitmap_top;
        // Anything larger than the cell is cut off at the right and bottom, so it can't spill into
        // a neighbour.
        glyph.width = std::min<int32_t>(int32_t(bitmap.width), height_);
        glyph.rows = std::min<int32_t>(int32_t(bitmap.rows), height_);
        LockedRect locked;
        if (!Failed(cache_->LockRect(0, &locked, nullptr, 0))) {
            // At height 16 a row has 32 cells, so cell 33 starts at pixel (16, 16).
            const int32_t cx = glyph.cell % cellsPerRow * height_;
            const int32_t cy = glyph.cell / cellsPerRow * height_;
            auto* bits = static_cast<uint8_t*>(locked.bits);
            // The whole cell is written, with zero alpha outside the glyph, to erase what an
            // earlier glyph may have left there.
            for (int32_t y = 0; y < height_; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(bits + (cy + y) * locked.pitch) + cx;
                for (int32_t x = 0; x < height_; ++x) {
                    const uint32_t alpha = y < glyph.rows && x < glyph.width
                                               ? bitmap.buffer[y * bitmap.pitch + x]
                                               : 0;
                    // White with the coverage as alpha, so one cached glyph serves text of
                    // different colours.
                    row[x] = alpha << 24 | 0x00FFFFFF;
                }
            }
            cacheDirty_ = true;
        }
    }
    return glyphs_[code] = glyph;
}

// Clips the quad itself and moves the source rectangle by the same amount. With left 10 and
// clip.left 13, drawing starts at 13 and reads from the cell's fourth column.
void Font::DrawGlyph(Sprite* sprite, const Glyph& glyph, int32_t x, int32_t baseline,
                     const Rect& clip, uint32_t colour) {
    if (glyph.cell < 0) return;
    const int32_t cellsPerRow = int32_t(kCacheSize) / height_;
    const int32_t left = x + glyph.left, top = baseline - glyph.top;
    const int32_t l = std::max(left, clip.left), t = std::max(top, clip.top);
    const int32_t r = std::min(left + glyph.width, clip.right);
    const int32_t b = std::min(top + glyph.rows, clip.bottom);
    if (l >= r || t >= b) return;
    const int32_t cx = glyph.cell % cellsPerRow * height_;
    const int32_t cy = glyph.cell / cellsPerRow * height_;
    const Rect source{cx + l - left, cy + t - top, cx + r - left, cy + b - top};
    const Vector3 position{float(l), float(t), 0};
    sprite->Draw(cache_, &source, nullptr, &position, colour);
}

int32_t Font::DrawText(Sprite* sprite, const char* cp932, int32_t count, const Rect* rect,
                       uint32_t, uint32_t colour) {
    if (!cp932 || !rect) return 0;
    const std::string_view text(cp932, count < 0 ? std::strlen(cp932) : size_t(count));
    // Recorded before the sprite check, so a recording device gets the text even when there is no
    // sprite to draw with.
    if (auto* recording = dynamic_cast<RecordingDevice*>(device_))
        recording->RecordText(std::string(text), *rect, colour);
    if (!sprite) return 0;
    // Holds a copy of the glyph, since a later GlyphOf may clear the map that its reference points
    // into.
    struct Placed {
        Glyph glyph;
        int32_t x;
    };
    std::vector<Placed> placed;
    int32_t bytes = 0;
    for (size_t at = 0; at < text.size();) {
        const Character c = NextCharacter(face_->toUtf32, text, at);
        // The column follows from the bytes before it: at height 16, a double-byte character after
        // one single-byte character starts at 8, and the next at 24.
        placed.push_back({GlyphOf(c.code), rect->left + bytes * (height_ / 2)});
        bytes += c.bytes;
        at += size_t(c.bytes);
    }
    // The lock has to be closed before the sprite draws from the texture.
    if (cacheDirty_) {
        cache_->UnlockRect(0);
        cacheDirty_ = false;
    }
    for (const Placed& p : placed)
        DrawGlyph(sprite, p.glyph, p.x, rect->top + face_->baseline, *rect, colour);
    return height_;
}

}  // namespace platform::gfx

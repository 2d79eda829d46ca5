// Sprite set A (texture pack 0): buttons, fills, glows, digits and letters of the overlay and
// the letter wheel, and the two font sheets.
#include <algorithm>
#include <cmath>

#include "font_sheets.h"
#include "pack_set.h"
#include "sprite_art.h"

namespace content {
namespace {

constexpr int kSpritePackA = 0;

Bytes SparkGlow() {
    // Bright along the line (v = 0), fading to the edge; only the central columns count.
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float u = (x + 0.5f) / 32, v = (y + 0.5f) / 32;
            const float across = std::clamp((0.5f - std::fabs(u - 0.5f)) / 0.3f, 0.0f, 1.0f);
            image.Set(x, y, {255, 255, 255, uint8_t(255 * across * (1 - v))});
        }
    return image.EncodePng();
}

Bytes ReplayBackground(bool left) {
    const Image full = Background(640, 512, "REPLAY", {20, 40, 70, 255}, {4, 6, 14, 255});
    return (left ? Crop(full, 0, 0, 512, 512, 512, 512) : Crop(full, 512, 0, 128, 512, 128, 512))
        .EncodePng();
}

// A font sheet as the layout draws it.
Bytes FontSheet(int member) {
    const GlyphSheet sheet = DrawGlyphSheet(member);
    Image image(sheet.width, sheet.height);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            const uint8_t* p = &sheet.rgba[(size_t(y) * size_t(sheet.width) + size_t(x)) * 4];
            image.Set(x, y, {p[0], p[1], p[2], p[3]});
        }
    return image.EncodePng();
}

}  // namespace

void AddSpritePackA(PackSet& packs) {
    PackContent& pack = packs.texture[kSpritePackA];
    auto set = [&](int member, Bytes bytes) {
        pack.Set(member, NumberedName("A", member), std::move(bytes));
    };
    set(0, HighlightLabel(128, 32, ""));
    set(2, ReplayBackground(true));
    set(3, ReplayBackground(false));
    for (int m : {4, 8, 9}) set(m, Placeholder(32));
    set(5, SparkGlow());
    set(6, Image(32, 32, {255, 255, 255, 255}).EncodePng());
    for (int d = 0; d < 10; ++d) set(10 + d, Letter(32, std::string(1, char('0' + d)), 20, 24));
    // The letter wheel's order: A, B, dash, delete, C, D, E, end, F..S, other, T..Z.
    set(20, Letter(32, "A", 24, 24));
    set(21, Letter(32, "B", 24, 24));
    set(22, Letter(32, "-", 24, 24));
    set(23, Letter(32, "<", 24, 24));
    for (int i = 0; i < 3; ++i) set(24 + i, Letter(32, std::string(1, char('C' + i)), 24, 24));
    set(27, Letter(32, "OK", 24, 24));
    for (int i = 0; i < 14; ++i) set(28 + i, Letter(32, std::string(1, char('F' + i)), 24, 24));
    set(42, Letter(32, "#", 24, 24));
    for (int i = 0; i < 7; ++i) set(43 + i, Letter(32, std::string(1, char('T' + i)), 24, 24));
    set(50, FontSheet(50));
    set(51, FontSheet(51));
}

}  // namespace content

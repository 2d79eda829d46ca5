// Sprite set A (texture pack 0): buttons, fills, glows, digits and letters of the overlay and
// the letter wheel, and the two font sheets.
#include <algorithm>
#include <cmath>

#include "fonts/font_sheets.h"
#include "packs/pack_set.h"
#include "paint/picture_files.h"
#include "sprites/sprite_art.h"

namespace content {
namespace {

constexpr int kSpritePackA = 0;

Bytes SparkGlow() {
    // Bright along the line (v = 0), fading to the edge; only the central columns count.
    Canvas canvas(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float u = (x + 0.5f) / 32, v = (y + 0.5f) / 32;
            const float across = std::clamp((0.5f - std::fabs(u - 0.5f)) / 0.3f, 0.0f, 1.0f);
            canvas.Set(x, y, {1, 1, 1, across * (1 - v)});
        }
    return EncodePng(canvas);
}

// The dash and blank of the overlay glyphs, and the address entry's separators and cursor: a
// solid bar as wide as a digit, across the middle of the digits' rows.
Bytes GlyphBar() {
    Canvas canvas(32, 32);
    canvas.Fill(ChamferedRect(1, 10, 19, 4, 1), Solid({1, 1, 1, 1}));
    return EncodePng(canvas);
}

Bytes ReplayBackground(bool left) {
    return ScreenHalf(Background(640, 512, "REPLAY", Colour8(20, 40, 70), Colour8(4, 6, 14)), left);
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
    set(6, EncodePng(Canvas(32, 32, {1, 1, 1, 1})));
    for (int d = 0; d < 10; ++d) set(10 + d, Letter(32, std::string(1, char('0' + d)), 20, 24));
    // The letter wheel's order: A, B, dash, delete, C, D, E, end, F..S, other, T..Z.
    set(20, Letter(32, "A", 24, 24));
    set(21, Letter(32, "B", 24, 24));
    set(22, GlyphBar());
    set(23, Letter(32, "<", 24, 24));
    for (int i = 0; i < 3; ++i) set(24 + i, Letter(32, std::string(1, char('C' + i)), 24, 24));
    set(27, Letter(32, "OK", 24, 24));
    for (int i = 0; i < 14; ++i) set(28 + i, Letter(32, std::string(1, char('F' + i)), 24, 24));
    set(42, Letter(32, "#", 24, 24));
    for (int i = 0; i < 7; ++i) set(43 + i, Letter(32, std::string(1, char('T' + i)), 24, 24));
    set(50, EncodePng(DrawGlyphSheet(50)));
    set(51, EncodePng(DrawGlyphSheet(51)));
}

}  // namespace content

// The glyph sheets as the game loads them, against the rectangle table made from the same
// layout; the race HUD's strip is also written enlarged for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "fonts/font_glyph_tables.h"
#include "packs/texture_manager.h"
#include "support/game_folder.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

namespace {

using GlyphSheetTest = InGameFolder;

// Every glyph of font type 0 fills its rectangle but for 7 blank texels either side: its ink
// reaches both inner edges, so the rectangle is as wide as the letter and no neighbour's ink
// shows inside it.
TEST_F(GlyphSheetTest, EachFrontEndGlyphIsItsInkWithABlankMarginEitherSide) {
    ASSERT_TRUE(LoadTexturePack(0));
    const TexEntry* entry = LookupTexture(MakeTextureHandle(0, 50));
    ASSERT_TRUE(entry && entry->texture && !entry->texture->Levels().empty());
    const platform::TextureLevel& sheet = entry->texture->Levels().front();
    ASSERT_EQ(sheet.width, 256u);
    const auto inkInColumn = [&](int x, const FontGlyphRect& r) {
        for (int y = r.y; y < r.y + r.h; ++y)
            if (sheet.rgba[(size_t(y) * sheet.width + size_t(x)) * 4 + 3] > 0) return true;
        return false;
    };
    constexpr int kSide = 7;
    int narrowest = 256, widest = 0;
    for (int c = 33; c <= 126; ++c) {
        const FontGlyphRect& r = kFontGlyphRects[0][c - 32];
        ASSERT_GE(r.x, 0) << char(c);
        for (int x = r.x; x < r.x + kSide; ++x) EXPECT_FALSE(inkInColumn(x, r)) << char(c) << x;
        for (int x = r.x + r.w - kSide; x < r.x + r.w; ++x)
            EXPECT_FALSE(inkInColumn(x, r)) << char(c) << x;
        EXPECT_TRUE(inkInColumn(r.x + kSide, r)) << char(c);
        EXPECT_TRUE(inkInColumn(r.x + r.w - kSide - 1, r)) << char(c);
        narrowest = std::min(narrowest, r.w);
        widest = std::max(widest, r.w);
    }
    EXPECT_GT(widest - narrowest, 10) << "laid out by each letter's own width";
}

// The HUD's times and labels (font type 2 of sheet 51): each glyph's ink inside its rectangle
// with a clear texel all round, so filtering never pulls in a neighbour.
TEST_F(GlyphSheetTest, HudStripGlyphsKeepAClearBorderAndAreWrittenEnlarged) {
    ASSERT_TRUE(LoadTexturePack(0));
    const TexEntry* entry = LookupTexture(MakeTextureHandle(0, 51));
    ASSERT_TRUE(entry && entry->texture && !entry->texture->Levels().empty());
    const platform::TextureLevel& sheet = entry->texture->Levels().front();
    const auto alpha = [&](int x, int y) { return sheet.rgba[(size_t(y) * sheet.width + size_t(x)) * 4 + 3]; };
    const std::string glyphs = "0123456789.LTlt";
    for (char c : glyphs) {
        const FontGlyphRect& r = kFontGlyphRects[2][c - 32];
        ASSERT_GE(r.x, 0) << c;
        int ink = 0, border = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const bool edge = x == r.x || y == r.y || x == r.x + r.w - 1 || y == r.y + r.h - 1;
                (edge ? border : ink) += alpha(x, y) > 16;
            }
        EXPECT_GT(ink, c == '.' ? 2 : 12) << c;
        EXPECT_EQ(border, 0) << c;
    }
    // The strip's 32 rows, four times over a dark checker, white as the HUD tints it.
    constexpr int kTop = 96, kRows = 32, kZoom = 4;
    testing_support::Screenshot shot;
    shot.width = int(sheet.width) * kZoom;
    shot.height = kRows * kZoom;
    shot.pixels.resize(size_t(shot.width) * size_t(shot.height));
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const int a = alpha(x / kZoom, kTop + y / kZoom);
            const int back = ((x / 16 + y / 16) % 2) ? 0x30 : 0x20;
            const uint32_t v = uint32_t(back + (255 - back) * a / 255);
            shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] = v << 16 | v << 8 | v;
        }
    const std::string folder = testing_support::TestOutputDir() + "/fonts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(testing_support::WritePng(shot, folder + "/hud_strip.png"));
}

}  // namespace

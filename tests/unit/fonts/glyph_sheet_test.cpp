// The front end's glyph sheet as the game loads it, against the rectangle table made from
// the same layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "fonts/font_glyph_tables.h"
#include "packs/texture_manager.h"
#include "support/game_folder.h"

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

}  // namespace

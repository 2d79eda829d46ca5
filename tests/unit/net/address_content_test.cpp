// The classic address entry's glyphs as the game loads them: digits, the bar it uses for its
// separators and cursor, and the mark of any other character, each in a 32x32 cell.
#include <gtest/gtest.h>

#include <algorithm>

#include "packs/texture_manager.h"
#include "support/game_folder.h"

namespace {

struct Ink {
    uint32_t left = 32, top = 32, right = 0, bottom = 0;  // right and bottom past the last
    uint32_t Width() const { return right > left ? right - left : 0; }
    uint32_t Height() const { return bottom > top ? bottom - top : 0; }
};

class AddressContent : public InGameFolder {
protected:
    void SetUp() override {
        InGameFolder::SetUp();
        ASSERT_TRUE(LoadTexturePack(0));
    }
    static const platform::TextureLevel* Level(int member) {
        const TexEntry* entry = LookupTexture(MakeTextureHandle(0, member));
        if (!entry || !entry->texture || entry->texture->Levels().empty()) return nullptr;
        return &entry->texture->Levels().front();
    }
    static Ink InkOf(const platform::TextureLevel& level) {
        Ink ink;
        for (uint32_t y = 0; y < level.height; ++y)
            for (uint32_t x = 0; x < level.width; ++x)
                if (level.rgba[(size_t(y) * level.width + x) * 4 + 3] > 128) {
                    ink.left = std::min(ink.left, x);
                    ink.top = std::min(ink.top, y);
                    ink.right = std::max(ink.right, x + 1);
                    ink.bottom = std::max(ink.bottom, y + 1);
                }
        return ink;
    }
};

TEST_F(AddressContent, GlyphsAreCellsWithTheBarAcrossTheDigitsMiddle) {
    for (int member : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 42}) {
        const platform::TextureLevel* level = Level(member);
        ASSERT_NE(level, nullptr) << member;
        EXPECT_EQ(level->width, 32u) << member;
        EXPECT_EQ(level->height, 32u) << member;
        EXPECT_GT(InkOf(*level).Width(), 0u) << member;
    }
    const Ink eight = InkOf(*Level(18));
    const Ink bar = InkOf(*Level(22));
    // Under a digit as the cursor and between numbers as a separator: as wide as a digit, a
    // few rows thick, solid, and in the digits' middle rows.
    EXPECT_LE(bar.right, 21u);
    EXPECT_GE(bar.Width(), eight.Width());
    EXPECT_GE(bar.Height(), 3u);
    EXPECT_LE(bar.Height(), 6u);
    const uint32_t middle = (eight.top + eight.bottom) / 2;
    EXPECT_LE(bar.top, middle);
    EXPECT_GE(bar.bottom, middle);
    const platform::TextureLevel& level = *Level(22);
    for (uint32_t y = bar.top; y < bar.bottom; ++y)
        for (uint32_t x = bar.left + 1; x + 1 < bar.right; ++x)
            EXPECT_EQ(level.rgba[(size_t(y) * level.width + x) * 4 + 3], 255) << x << "," << y;
}

}  // namespace

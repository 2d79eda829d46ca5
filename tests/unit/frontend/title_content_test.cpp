// The opening screens' pictures as the game loads them from its texture packs.
#include <gtest/gtest.h>

#include <functional>

#include "packs/texture_manager.h"
#include "support/game_folder.h"

namespace {

// A view of pixels held elsewhere: copying it copies the pointer, and it must not outlive the
// texture level it was taken from.
struct Picture {
    uint32_t width = 0, height = 0;
    const uint8_t* rgba = nullptr;
    const uint8_t* At(uint32_t x, uint32_t y) const { return rgba + (size_t(y) * width + x) * 4; }
    // Pixels of the rectangle that pass the test.
    int Count(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h,
              const std::function<bool(const uint8_t*)>& test) const {
        // The rectangle must lie inside the picture. A count equal to w * h means that every pixel
        // passed, which is how the tests below ask for a wholly clear or opaque area.
        int n = 0;
        for (uint32_t y = y0; y < y0 + h; ++y)
            for (uint32_t x = x0; x < x0 + w; ++x) n += test(At(x, y));
        return n;
    }
};

class TitleContent : public InGameFolder {
protected:
    void SetUp() override {
        InGameFolder::SetUp();
        ASSERT_TRUE(LoadTexturePack(0));
        ASSERT_TRUE(LoadTexturePack(1));
    }
    static Picture Member(int pack, int member) {
        const TexEntry* entry = LookupTexture(MakeTextureHandle(pack, member));
        if (!entry || !entry->texture || entry->texture->Levels().empty()) {
            // ADD_FAILURE records the failure and carries on, where an ASSERT macro could not be
            // used because this function returns a value.
            ADD_FAILURE() << pack << ":" << member << " is not loaded";
            // Static, because the returned Picture keeps a pointer to these bytes after the call
            // ends.
            static const uint8_t kNone[4] = {};
            return {1, 1, kNone};
        }
        const platform::TextureLevel& level = entry->texture->Levels().front();
        return {level.width, level.height, level.rgba.data()};
    }
};

// Clear and Opaque want exact alphas, so a partly transparent pixel passes neither.
bool Clear(const uint8_t* p) {
    return p[3] == 0;
}
bool Opaque(const uint8_t* p) {
    return p[3] == 255;
}
bool Gold(const uint8_t* p) {
    return p[3] > 200 && p[0] > 200 && p[1] > 150 && p[2] < 150;
}
bool Cyan(const uint8_t* p) {
    return p[3] > 200 && p[0] < 150 && p[1] > 180 && p[2] > 200;
}
// The sum can reach 765, so passing 690 needs at least 181 in each channel: near white, not merely
// one strong colour. Alpha is not looked at.
bool Bright(const uint8_t* p) {
    return p[0] + p[1] + p[2] > 690;
}

TEST_F(TitleContent, EveryPictureHasTheSizeItsScreenDrawsItAt) {
    const struct {
        int pack, member;
        uint32_t width, height;
    } members[] = {{0, 1, 128, 32}, {0, 7, 256, 256}, {1, 0, 512, 512}, {1, 1, 128, 512},
                   {1, 2, 512, 64}, {1, 3, 512, 64},  {1, 4, 256, 256}};
    for (const auto& m : members) {
        const Picture p = Member(m.pack, m.member);
        EXPECT_EQ(p.width, m.width) << m.pack << ":" << m.member;
        EXPECT_EQ(p.height, m.height) << m.pack << ":" << m.member;
    }
}

TEST_F(TitleContent, TheLogoFillsOnlyTheTopRowsWithAGoldMark) {
    const Picture logo = Member(0, 7);
    EXPECT_EQ(logo.Count(0, 160, 256, 96, Clear), 256 * 96) << "drawn 80 rows above the centre";
    EXPECT_GT(logo.Count(0, 0, 256, 160, Gold), 600);
    EXPECT_GT(logo.Count(0, 80, 256, 40, Bright), 300) << "the studio's name";
}

TEST_F(TitleContent, TheTitleHalvesJoinIntoOneOpaquePictureWithTheName) {
    const Picture left = Member(1, 0), right = Member(1, 1);
    // The title is 640 x 480, held as a 512 wide left part and a 128 wide right part in textures
    // 512 rows high.
    EXPECT_EQ(left.Count(0, 0, 512, 480, Opaque), 512 * 480);
    EXPECT_EQ(right.Count(0, 0, 128, 480, Opaque), 128 * 480);
    EXPECT_EQ(left.Count(0, 480, 512, 32, Clear), 512 * 32) << "the padding below 480 rows";
    int seams = 0;
    // Samples every eighth row, 60 in all, comparing the left part's last column with the right
    // part's first.
    for (uint32_t y = 0; y < 480; y += 8) {
        const uint8_t *a = left.At(511, y), *b = right.At(0, y);
        // The comparison binds looser than the additions, so the whole colour distance is tested
        // against 120 and the row adds 0 or 1. Up to three such rows are accepted, as the picture
        // may have a real edge there.
        seams += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 120;
    }
    EXPECT_LT(seams, 4) << "the right half continues the left";
    EXPECT_GT(left.Count(0, 20, 512, 100, Bright) + right.Count(0, 20, 128, 100, Bright), 4000)
        << "\"VELMORANT\" in chrome across the top";
    EXPECT_LT(left.Count(0, 0, 512, 10, Bright), 200) << "a dark sky above it";
}

TEST_F(TitleContent, PromptTextSitsOnAnOpaquePlateAndThePanelLetsThePictureThrough) {
    const Picture text = Member(1, 2), plate = Member(1, 3), panel = Member(1, 4);
    EXPECT_GT(text.Count(0, 0, 512, 64, Bright), 1500);
    EXPECT_EQ(text.Count(0, 0, 512, 4, Clear), 512 * 4);
    EXPECT_EQ(plate.Count(100, 16, 312, 32, Opaque), 312 * 32);
    const uint8_t* middle = panel.At(128, 150);
    // The alpha must fall in 151..249: enough to darken what lies behind the panel, yet not
    // opaque.
    EXPECT_GT(middle[3], 150);
    EXPECT_LT(middle[3], 250);
    EXPECT_GT(panel.Count(0, 0, 256, 256, Cyan), 800) << "its bright frame";
    const Picture key = Member(0, 1);
    EXPECT_EQ(key.Count(50, 6, 28, 4, Opaque), 28 * 4) << "the key cap";
}

}  // namespace

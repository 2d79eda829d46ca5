// The select screens' pictures as the game loads them: the machine plates each in its own team
// colours, the chrome intro letters inside their cells, and the course plates with a plan
// whose start line is marked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "packs/texture_manager.h"
#include "support/game_folder.h"

namespace {

// The channels are widened from bytes to int, so the difference of two bands can go negative
// before std::abs takes its size.
struct Rgba {
    int r, g, b, a;
};

class SelectContent : public InGameFolder {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests look up members of
    // pack 2 without checking the load again.
    void SetUp() override {
        InGameFolder::SetUp();
        ASSERT_TRUE(LoadTexturePack(2));
    }
    // Gives null for a member with no entry, no texture or no levels, so callers assert on it
    // before reading. The pointer borrows the entry's first level and is good only as long as that
    // texture is.
    static const platform::TextureLevel* Level(int member) {
        const TexEntry* entry = LookupTexture(MakeTextureHandle(2, member));
        if (!entry || !entry->texture || entry->texture->Levels().empty()) return nullptr;
        return &entry->texture->Levels().front();
    }
    static Rgba At(const platform::TextureLevel& level, uint32_t x, uint32_t y) {
        // Rows are packed at four bytes a pixel: (480, 24) in a plate 512 wide starts at byte (24
        // * 512 + 480) * 4 = 51072. The coordinates must lie inside the level.
        const uint8_t* p = &level.rgba[(size_t(y) * level.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The plan's box, inside the plate's frame.
    template <typename Test>
    static int CountInPlanBox(const platform::TextureLevel& level, Test test) {
        // The box is 52 x 49, or 2548 pixels, and each one that passes adds its bool as 1.
        int n = 0;
        for (uint32_t y = 8; y < 57; ++y)
            for (uint32_t x = 8; x < 60; ++x) n += test(At(level, x, y));
        return n;
    }
};

TEST_F(SelectContent, EveryMachinePlateCarriesItsOwnTeamColours) {
    const int plates[] = {0, 5, 1, 7, 9, 11, 6, 10, 8, 3, 2};
    std::vector<Rgba> bands;
    for (const int member : plates) {
        const platform::TextureLevel* level = Level(member);
        ASSERT_NE(level, nullptr) << member;
        ASSERT_EQ(level->width, 512u);
        ASSERT_EQ(level->height, 64u);
        // The band is opaque past the name, and the corners stay clear.
        const Rgba band = At(*level, 480, 24);
        EXPECT_EQ(band.a, 255) << member;
        EXPECT_EQ(At(*level, 2, 2).a, 0) << member;
        EXPECT_EQ(At(*level, 509, 61).a, 0) << member;
        bands.push_back(band);
    }
    // Starting j past i compares each of the 55 pairs once. bands and plates share their index,
    // which lets the message name the two members.
    for (size_t i = 0; i < bands.size(); ++i)
        for (size_t j = i + 1; j < bands.size(); ++j) {
            const int distance = std::abs(bands[i].r - bands[j].r) +
                                 std::abs(bands[i].g - bands[j].g) +
                                 std::abs(bands[i].b - bands[j].b);
            EXPECT_GT(distance, 24) << "plates " << plates[i] << " and " << plates[j];
        }
}

TEST_F(SelectContent, IntroLettersKeepInsideTheirGlyphCells) {
    std::vector<int> letters;
    for (int member = 12; member <= 18; ++member) letters.push_back(member);
    for (int member = 33; member <= 40; ++member) letters.push_back(member);
    for (const int member : letters) {
        const platform::TextureLevel* level = Level(member);
        ASSERT_NE(level, nullptr) << member;
        ASSERT_EQ(level->width, 32u);
        int inside = 0, outside = 0;
        // The conditional yields the counter itself, so += lands in the right one. The cell holds
        // 26 x 26 = 676 texels; among the other 348 a single one with any alpha fails the letter.
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x)
                (x < 26 && y < 26 ? inside : outside) += At(*level, x, y).a > 0;
        EXPECT_GT(inside, 60) << member;
        EXPECT_EQ(outside, 0) << member;
    }
}

TEST_F(SelectContent, CoursePlatesShowAPlanWithItsStartLine) {
    struct Plate {
        int member;
        uint32_t width;
    };
    std::vector<Plate> plates = {{43, 256}, {54, 256}};
    for (int member = 23; member <= 32; ++member) plates.push_back({member, 512});
    for (const Plate& p : plates) {
        const platform::TextureLevel* level = Level(p.member);
        ASSERT_NE(level, nullptr) << p.member;
        ASSERT_EQ(level->width, p.width);
        ASSERT_EQ(level->height, 64u);
        // One colour test needs green below 110 and the other above 200, so no pixel counts both
        // as start line and as plan.
        const int start = CountInPlanBox(*level, [](Rgba c) { return c.r > 200 && c.g < 110; });
        const int plan = CountInPlanBox(*level, [](Rgba c) { return c.g > 200 && c.b > 200; });
        EXPECT_GT(start, 8) << p.member;
        EXPECT_GT(plan, 60) << p.member;
    }
}

}  // namespace

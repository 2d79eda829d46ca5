// The race HUD's pictures as the race loads them: every member at the size its place on the
// screen expects, the wide ones within the room their neighbours leave, and a contact sheet
// of the whole pack to look at; and the series races' numbers the loading picture shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "packs/texture_manager.h"
#include "race/scene/hud_sprites.h"
#include "support/game_folder.h"
#include "support/pack_pictures.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

namespace {

using namespace hud_sprites;

const std::vector<testing_support::PackMemberSize> kSizes = {
    {0, 9, 32, 64, 32},        {10, 10, 16, 64, 16},     {11, 12, 32, 64, 32},
    {13, 22, 64, 64, 64},      {23, 31, 64, 32, 64},     {32, 34, 256, 256, 256},
    {35, 35, 512, 128, 496},   {36, 36, 256, 64, 256},   {37, 38, 256, 256, 256},
    {39, 41, 256, 64, 256},    {42, 42, 512, 128, 503},  {43, 43, 128, 128, 128},
    {44, 46, 128, 32, 128},    {47, 47, 256, 64, 256},   {48, 48, 256, 64, 221},
    {49, 49, 256, 64, 241},    {50, 50, 256, 64, 256},   {51, 51, 512, 64, 512},
    {52, 60, 256, 64, 229},    {61, 61, 256, 32, 256},   {62, 69, 32, 32, 32},
    {70, 91, 128, 32, 119},    {92, 101, 16, 32, 16},    {102, 102, 128, 32, 128},
    {103, 103, 16, 32, 16},    {104, 104, 256, 32, 256}, {105, 105, 512, 64, 512},
    {106, 107, 256, 64, 256},  {108, 108, 512, 32, 512}, {109, 116, 128, 32, 119},
};

constexpr int kLoadingPack = 4;
constexpr int kFirstRaceNumber = 26, kSeriesRaces = 9;

class HudContent : public InGameFolder {
protected:
    void SetUp() override {
        InGameFolder::SetUp();
        ASSERT_TRUE(LoadTexturePack(kPack));
    }
    static const platform::TextureLevel* Level(int member, int pack = kPack) {
        return testing_support::PackPicture(pack, member);
    }
    struct InkExtent {
        uint32_t right = 0, bottom = 0, count = 0;
    };
    static InkExtent InkOf(const platform::TextureLevel& level) {
        InkExtent ink;
        for (uint32_t y = 0; y < level.height; ++y)
            for (uint32_t x = 0; x < level.width; ++x)
                if (level.rgba[(size_t(y) * level.width + x) * 4 + 3] > 16) {
                    ink.right = std::max(ink.right, x + 1);
                    ink.bottom = std::max(ink.bottom, y + 1);
                    ++ink.count;
                }
        return ink;
    }
};

// Drawn at H/12 - 8 over the letterbox's top bar (H/6 tall), the ending's titles keep their
// ink inside the bar at 640 x 480 and above.
TEST_F(HudContent, TheEndingTitlesStandInsideTheLetterbox) {
    for (int member : {kEndingLost, kEndingWon}) EXPECT_LE(InkOf(*Level(member)).bottom, 48u) << member;
}

TEST_F(HudContent, EveryMemberHasItsSizeAndKeepsItsInkInItsRoom) {
    EXPECT_EQ(g_texManager.GetGroup(kPack)->Count(), kMemberCount);
    testing_support::ExpectPackSizes(kPack, kSizes);
}

// Drawn over the course's plan while the race loads: a plate the width the screen leaves, each
// race's own picture.
TEST_F(HudContent, TheLoadingPictureHasANumberForEverySeriesRace) {
    ASSERT_TRUE(LoadTexturePack(kLoadingPack));
    EXPECT_EQ(g_texManager.GetGroup(kLoadingPack)->Count(), kFirstRaceNumber + kSeriesRaces);
    testing_support::ExpectPackSizes(kLoadingPack,
                                     {{kFirstRaceNumber, kFirstRaceNumber + kSeriesRaces - 1, 256, 128, 247}});
    for (int race = 1; race < kSeriesRaces; ++race)
        EXPECT_NE(Level(kFirstRaceNumber + race, kLoadingPack)->rgba,
                  Level(kFirstRaceNumber + race - 1, kLoadingPack)->rgba)
            << race;
}

TEST_F(HudContent, ContactSheetOfThePack) {
    constexpr int kColumns = 8, kCell = 136;
    const int rows = (kMemberCount + kColumns - 1) / kColumns;
    testing_support::Screenshot sheet;
    sheet.width = kColumns * kCell;
    sheet.height = rows * kCell;
    sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height), 0);
    for (int m = 0; m < kMemberCount; ++m) {
        const platform::TextureLevel* level = Level(m);
        ASSERT_NE(level, nullptr) << m;
        // Each picture shrunk to fit its cell.
        const float scale = std::min(1.0f, 128.0f / float(std::max(level->width, level->height)));
        testing_support::DrawOnChecker(sheet, *level, (m % kColumns) * kCell + 4, (m / kColumns) * kCell + 4,
                                       128, 128, scale);
    }
    const std::string folder = testing_support::TestOutputDir() + "/hud";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(testing_support::WritePng(sheet, folder + "/pack3_contact_sheet.png"));
}

}  // namespace

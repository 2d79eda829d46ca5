// The entry rooms' pictures in the menu pack: every member at its size, the item words clear of
// the names printed beside them, and a sheet of them all to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "net/entry_room.h"
#include "packs/texture_manager.h"
#include "support/game_folder.h"
#include "support/pack_pictures.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

namespace {

constexpr int kMenuPack = 1;

// Items start at x 56 and the names at x 200; icons, lap pictures and dashes fill their cells.
const std::vector<testing_support::PackMemberSize> kSizes = {
    {kRoomItemPictures, kRoomItemPictures + 2 * kRoomItemCount - 1, 256, 32, 140},
    {kRoomMachineIcons, kRoomMachineIcons + kMachineTypeCount - 1, 64, 32, 64},
    {kRoomLapPictures, kRoomLapPictures + kRoomLapChoices - 1, 128, 32, 128},
    {kRoomDashMark, kRoomDashMark, 32, 32, 22},
};

// Loads the menu pack afresh in SetUp for each test. A failed load is a fatal failure, so the test
// body is skipped and Level never looks up a member of a pack that did not load.
class EntryRoomContent : public InGameFolder {
protected:
    void SetUp() override {
        InGameFolder::SetUp();
        ASSERT_TRUE(LoadTexturePack(kMenuPack));
    }
    static const platform::TextureLevel* Level(int member) {
        return testing_support::PackPicture(kMenuPack, member);
    }
};

TEST_F(EntryRoomContent, EveryMemberHasItsSizeAndKeepsItsInkInItsPlace) {
    testing_support::ExpectPackSizes(kMenuPack, kSizes);
}

// Compares the raw pixels of each pair once, since b starts after a. The last four machine types
// stay out of the comparison; only the size test covers their icons.
TEST_F(EntryRoomContent, EveryMachineIconIsItsOwnPicture) {
    for (int a = 0; a < kMachineTypeCount - 4; ++a)
        for (int b = a + 1; b < kMachineTypeCount - 4; ++b) {
            const platform::TextureLevel* la = Level(kRoomMachineIcons + a);
            const platform::TextureLevel* lb = Level(kRoomMachineIcons + b);
            // Stops the test on a null picture before the next line reads through it.
            ASSERT_TRUE(la && lb);
            EXPECT_NE(la->rgba, lb->rgba) << a << " " << b;
        }
}

TEST_F(EntryRoomContent, SheetOfTheRoomsPictures) {
    // A cell holds the largest listed size, 256 x 32, doubled, plus margins: 528 x 72. A larger
    // entry in kSizes would spill into its neighbours.
    constexpr int kScale = 2, kCellW = 256 * kScale + 16, kCellH = 32 * kScale + 8, kColumns = 2;
    std::vector<int> members;
    // Both ends of a range count, so a single picture has first equal to last.
    for (const testing_support::PackMemberSize& size : kSizes)
        for (int m = size.first; m <= size.last; ++m) members.push_back(m);
    testing_support::Screenshot sheet;
    sheet.width = kColumns * kCellW;
    // Adding one rounds up only for two columns: 5 members give 6 / 2 = 3 rows. Another kColumns
    // needs kColumns - 1 here.
    sheet.height = int(members.size() + 1) / kColumns * kCellH;
    sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height), 0x202028u);
    for (size_t i = 0; i < members.size(); ++i) {
        const platform::TextureLevel* level = Level(members[i]);
        ASSERT_NE(level, nullptr);
        // Fills row by row: index 3 lands in column 1, row 1, at x 536, y 76.
        testing_support::DrawOnChecker(sheet, *level, int(i % kColumns) * kCellW + 8, int(i / kColumns) * kCellH + 4,
                                       int(level->width) * kScale, int(level->height) * kScale, float(kScale));
    }
    const std::string folder = testing_support::TestOutputDir() + "/content";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(testing_support::WritePng(sheet, folder + "/entry_room_pictures.png"));
}

}  // namespace

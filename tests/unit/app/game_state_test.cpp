// The game systems' start and stop, the game data at start-up and the scenes' pack groups.
#include "app/game_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "app/game_random.h"
#include "input/control_mapping.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "platform/window/clock.h"
#include "race/records/course_records.h"
#include "sound/sound_manager.h"
#include "support/game_folder.h"
#include "support/working_folder.h"

namespace {

// Draws four numbers and so moves the shared generator on. Two starts compare fairly only when
// this is the first draw after each StartSystems.
std::vector<int> FirstDraws() {
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(GameRand());
    return draws;
}

TEST(StartSystems, TwoStartsAFewMillisecondsApartSeedDifferently) {
    WorkingFolder folder;
    StartSystems();
    const std::vector<int> first = FirstDraws();
    StopSystems();
    // The pause lets the clock move on between the two starts. Without it both could fall on the
    // same reading and draw the same four numbers.
    platform::SleepMs(5);
    StartSystems();
    const std::vector<int> second = FirstDraws();
    StopSystems();
    EXPECT_NE(first, second);
}

bool SameRecords(const CourseRecordTable& a, const CourseRecordTable& b) {
    // Compares the tables byte by byte, so a single differing byte anywhere in them counts as a
    // difference.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(InitGameData, WithoutASaveTheDefaultsStandAndTheMusicLevelIsTheDefaultVolume) {
    WorkingFolder folder;
    std::filesystem::create_directory_symlink(testing_support::GameDataDir(), "data");
    // What a run before might have left in memory.
    g_optionData = &g_optionRecord;
    // Every value set from here to the call of InitGameData differs from the one expected after
    // it, such as volume 2 against 8 and resolution 3 against 0. A field that InitGameData left
    // alone would therefore fail its check.
    g_optionRecord.SetDefaults();
    g_optionRecord.SetBgmVolume(2);
    g_optionRecord.SetResolution(3);
    std::memset(&g_gameState.allTimeRecords, 0, sizeof g_gameState.allTimeRecords);
    std::memset(&g_gameState.weekRecords, 0, sizeof g_gameState.weekRecords);
    std::memset(&g_gameState.previousWeekRecords, 0, sizeof g_gameState.previousWeekRecords);
    g_gameState.weekStamp = 77;
    SetDefaultButtonMap();
    // The default map is copied out before the next step overwrites the live one with nines. Taken
    // later, the copy would hold the nines as well and the comparison would prove nothing.
    const std::vector<int32_t> defaultMap(std::begin(g_inputRecord.buttonMap),
                                          std::end(g_inputRecord.buttonMap));
    std::fill(std::begin(g_inputRecord.buttonMap), std::end(g_inputRecord.buttonMap), 9);
    SetBgmLevel(2);

    InitGameData();

    EXPECT_TRUE(SameRecords(g_gameState.allTimeRecords, kDefaultCourseRecords));
    EXPECT_TRUE(SameRecords(g_gameState.weekRecords, kDefaultCourseRecords));
    EXPECT_TRUE(SameRecords(g_gameState.previousWeekRecords, kDefaultCourseRecords));
    EXPECT_EQ(g_gameState.weekStamp, 0);
    EXPECT_EQ(std::vector<int32_t>(std::begin(g_inputRecord.buttonMap),
                                   std::end(g_inputRecord.buttonMap)),
              defaultMap);
    EXPECT_EQ(g_optionRecord.GetBgmVolume(), 8);
    EXPECT_EQ(g_optionRecord.GetResolution(), 0);
    EXPECT_FALSE(WorkingFolder::Exists("save.dat")) << "loading writes no save";

    // The sound takes up the music level when it starts: "BGM VOLUME" 8 is -3 dB.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver has to be in the environment before this call, since SDL looks there when
    // it opens the audio. With it the test needs no sound hardware.
    ASSERT_EQ(InitSound(nullptr), 0);
    int volume = 0;
    GetBgmVolume(&volume);
    // The volume comes back in hundredths of a decibel, so -3 dB reads as -300.
    EXPECT_EQ(volume, -300);
    ShutdownSound();
}

// Asks after every pack id instead of only the expected ones, so a pack that should have been
// unloaded shows up in the set too.
std::set<int> LoadedModelPacks() {
    std::set<int> packs;
    for (int id = 0; id < kModelPackCount; ++id)
        if (IsModelPackLoaded(id)) packs.insert(id);
    return packs;
}
std::set<int> LoadedTexturePacks() {
    std::set<int> packs;
    for (int id = 0; id < kTexturePackCount; ++id)
        if (IsTexturePackLoaded(id)) packs.insert(id);
    return packs;
}

using ResourceGroups = InGameFolder;

TEST_F(ResourceGroups, RaceAndMenuGroupsLoadAndUnloadExactlyTheirPacks) {
    // As start-up leaves them: the sprite sets, the menu's pack and a start-up model pack
    // with its own textures (55).
    ASSERT_TRUE(LoadTexturePack(0));
    ASSERT_TRUE(LoadTexturePack(1));
    ASSERT_TRUE(LoadModelPack(48));
    ASSERT_EQ(LoadedTexturePacks(), (std::set<int>{0, 1, 55}));

    // Going to the race drops texture pack 1 and brings in 3 and 107 with model packs 81 and 120.
    // Packs 0, 48 and 55 stay through both switches.
    LoadRaceResources();
    EXPECT_EQ(LoadedModelPacks(), (std::set<int>{48, 81, 120}));
    EXPECT_EQ(LoadedTexturePacks(), (std::set<int>{0, 3, 55, 107}));

    LoadMenuResources();
    EXPECT_EQ(LoadedModelPacks(), (std::set<int>{48}));
    EXPECT_EQ(LoadedTexturePacks(), (std::set<int>{0, 1, 55}));

    // A pack already loaded is kept, not loaded again: its textures live on, its group stays.
    const TexEntry* sheet = LookupTexture(MakeTextureHandle(1, 0));
    ASSERT_NE(sheet, nullptr);
    // A weak pointer does not keep the texture alive. If the second menu load released the texture
    // and made a new one, this would expire.
    const std::weak_ptr<platform::XTexture> menu = sheet->texture;
    LoadMenuResources();
    EXPECT_FALSE(menu.expired());
    LoadRaceResources();
    // These pointers are only compared, never followed: after the second race load the managers
    // must still hand out the same group objects.
    const CTexGroup* raceTextures = g_texManager.GetGroup(3);
    const CMdlGroup* raceModels = g_mdlManager.GetGroup(81);
    LoadRaceResources();
    EXPECT_EQ(g_texManager.GetGroup(3), raceTextures);
    EXPECT_EQ(g_mdlManager.GetGroup(81), raceModels);
}

}  // namespace

/*
 * Checks that opening the archives at startup loads model packs 5 and 100, and pack 101 just when
 * effect level and modification turn the transform animation on.
 */
#include "packs/startup_loader.h"

#include <gtest/gtest.h>

#include "options/effect_options.h"
#include "options/option_data.h"
#include "support/game_folder.h"

class StartupLoader : public InGameFolder {
protected:
    // Both option records are global, so later tests would inherit the last row's values.
    void TearDown() override {
        GetEffectOptionEx().SetDefaults();
        g_optionRecord.SetDefaults();
        InGameFolder::TearDown();
    }
};

TEST_F(StartupLoader, LoadsTheMachinePacksAndTheInBetweensWhenAnimationIsOn) {
    const struct {
        int effectLevel;
        int modification;
        bool animate;
    } cases[] = {{4, 2, true}, {4, 0, true}, {4, 1, false}, {0, 2, false}};
    for (const auto& c : cases) {
        g_optionRecord.SetEffectLevel(c.effectLevel);
        GetEffectOptionEx().modification = c.modification;
        CStartupLoader loader;
        // OpenArchives moves lit on by two, from 5 to 7.
        int dots = 8, lit = 5;
        ASSERT_TRUE(loader.OpenArchives(dots, lit));
        EXPECT_EQ(lit, 7);
        EXPECT_EQ(dots, 8);
        EXPECT_TRUE(IsModelPackLoaded(100));
        EXPECT_TRUE(IsModelPackLoaded(5));
        EXPECT_EQ(IsModelPackLoaded(101), c.animate) << c.effectLevel << " " << c.modification;
        EXPECT_EQ(g_optionRecord.GetTransformAnimationActive(), c.animate);
        // Left loaded, pack 101 would make the next row without animation fail.
        UnloadModelPack(101);
    }
}

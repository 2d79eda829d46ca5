/*
 * Runs the startup loader in the game folder and checks which model packs it loads, how far it
 * advances the loading dots, and whether transform animation follows the modification option.
 */
#include "startup_loader.h"

#include <gtest/gtest.h>

#include "effect_option_ex.h"
#include "game_folder.h"
#include "option_data.h"

class StartupLoader : public InGameFolder {
protected:
    void TearDown() override {
        GetEffectOptionEx() = CEffectOptionEx();
        InGameFolder::TearDown();
    }
};

TEST_F(StartupLoader, LoadsTheMachinePacksAndTheInBetweensWhenAnimationIsOn) {
    for (int modification : {2, 1}) {
        GetEffectOptionEx().modification = modification;
        const bool animate = modification != 1;
        CStartupLoader loader;
        int dots = 8, lit = 5;
        ASSERT_TRUE(loader.OpenArchives(dots, lit));
        EXPECT_EQ(lit, 7);
        EXPECT_EQ(dots, 8);
        EXPECT_TRUE(IsModelPackLoaded(100));
        EXPECT_TRUE(IsModelPackLoaded(5));
        EXPECT_EQ(IsModelPackLoaded(101), animate) << modification;
        EXPECT_EQ(g_optionRecord.IsTransformAnimationRunning(), animate);
        // Packs stay loaded between rounds, so 101 is removed before the round that expects it
        // absent.
        UnloadModelPack(101);
    }
}

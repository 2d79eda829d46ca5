#include "app/game_random.h"

#include <gtest/gtest.h>

TEST(GameRandom, FifteenBitSequenceFromItsSeed) {
    GameSrand(1);
    EXPECT_EQ(GameRand(), 41);
    EXPECT_EQ(GameRand(), 18467);
    EXPECT_EQ(GameRand(), 6334);
    GameSrand(12345);
    for (int i = 0; i < 10000; ++i) {
        const int r = GameRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kGameRandMax);
    }
}

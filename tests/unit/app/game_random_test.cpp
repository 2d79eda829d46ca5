/*
 * Pins the game's random numbers to an exact sequence and range, and checks which texts StartSeed
 * takes as a seed and which leave it with the clock value it is given.
 */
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

TEST(GameRandom, TheSeedSwitchNamesAWholeNumberOrLeavesTheClock) {
    // None of the texts below spells this number, so a fallback cannot pass for a parsed seed.
    constexpr uint32_t kClock = 987654;
    const struct {
        const char* text;
        uint32_t seed;
    } cases[] = {
        {nullptr, kClock},
        {"", kClock},
        {"0", 0},
        {"3", 3},
        {"4294967295", 4294967295u},
        {"4294967296", kClock},
        {"-1", kClock},
        {"+3", kClock},
        {" 3", kClock},
        {"3x", kClock},
        {"x", kClock},
        {"99999999999999999999", kClock},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartSeed(c.text, kClock), c.seed) << (c.text ? c.text : "(none)");
}

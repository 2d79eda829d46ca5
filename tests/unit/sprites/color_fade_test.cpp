/*
 * Checks the colour arithmetic behind fades on packed ARGB words, without a device or window.
 * Alpha steps change the word in place and saturate to white at both ends, while blends
 * interpolate the four channels separately and drop fractions. The cases share no state, so their
 * order is free.
 */
#include "sprites/color_fade.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorFadeTest, StepColorAlphaMovesAlphaAndSaturatesToWhite) {
    struct Case {
        uint32_t colour;
        int step;
        uint32_t expected;
    };
    const Case cases[] = {
        {0xF0FFFFFFu, 8, 0xF8FFFFFFu},
        {0xF0FFFFFFu, 16, 0xFFFFFFFFu},
        {0x08FF0000u, -16, 0x00FFFFFFu},  // red turns white at the bottom
        {0xFF102030u, 1, 0xFFFFFFFFu},    // any opaque colour turns white at the top
        {0x80102030u, 16, 0x90102030u},
        {0x80102030u, -16, 0x70102030u},
        {0x01FFFFFFu, -1, 0x00FFFFFFu},
        {0x01000000u, -1, 0x00FFFFFFu},  // below 0x01FFFFFF: saturates
        {0x00000000u, 255, 0xFF000000u},
        {0xFF000000u, -255, 0x00FFFFFFu},
        {0x12345678u, 0, 0x12345678u},
    };
    for (const Case& c : cases) {
        uint32_t colour = c.colour;
        StepColorAlpha(colour, c.step);
        EXPECT_EQ(colour, c.expected) << std::hex << c.colour << " step " << std::dec << c.step;
    }
}

TEST(ColorFadeTest, LerpChannelTruncatesTowardTheStart) {
    // The fraction is dropped from the finished value: 255 falling by 0.999 × 255 leaves 0.255 and
    // gives 0, while 0 rising by the same amount stops at 254.
    EXPECT_EQ(LerpChannel(0.25f, 200, 100), 175u << 24);
    EXPECT_EQ(LerpChannel(0.999f, 0, 255), 254u << 24);
    EXPECT_EQ(LerpChannel(0.999f, 255, 0), 0u << 24);  // 0.255 truncated
    EXPECT_EQ(LerpChannel(0.5f, 9, 9), 9u << 24);
}

TEST(ColorFadeTest, LerpColorBlendsEveryChannel) {
    struct Case {
        float t;
        uint32_t from, to, expected;
    };
    const Case cases[] = {
        {0.0f, 0xFF102030u, 0x00FFFFFFu, 0xFF102030u},
        {1.0f, 0xFF102030u, 0x00F0E0D0u, 0x00F0E0D0u},
        {0.5f, 0xFF000000u, 0x00FFFFFFu, 0x7F7F7F7Fu},
        {0.25f, 0x80FF0040u, 0x0000FF00u, 0x60BF3F30u},
    };
    for (const Case& c : cases) {
        // Starts from a value no case expects, so a result left unwritten shows up as a failure.
        uint32_t result = 0xDEADBEEFu;
        LerpColor(c.t, c.from, c.to, result);
        EXPECT_EQ(result, c.expected) << c.t;
    }
}

}  // namespace

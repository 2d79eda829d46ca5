#include "save/crc32.h"

#include <gtest/gtest.h>

TEST(Crc32, ZeroStartAndNoFinalXorKeepZerosAtZero) {
    const uint8_t zero = 0;
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
    EXPECT_EQ(Crc32(&zero, 1), 0u);
}

// Saves and record codes of every earlier build depend on these values.
TEST(Crc32, PolynomialNeverChanges) {
    EXPECT_EQ(kCrc32Polynomial, 0x82F63B78u);
    EXPECT_EQ(Crc32("123456789", 9), 0x58E3FA20u);
    const uint8_t one = 1;
    EXPECT_EQ(Crc32(&one, 1), 0xF26B8303u);
}

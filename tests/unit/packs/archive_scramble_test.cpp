/*
 * Checks DescrambleBuffer against an XOR worked out byte by byte, and its false result for an
 * empty buffer.
 */
#include "packs/archive_scramble.h"

#include <gtest/gtest.h>

TEST(ArchiveScramble, XorsWholeWordsAndLeavesTheTailPlain) {
    for (size_t size : {0u, 4u, 8u, 7u, 11u}) {
        std::string plain(size, '\0');
        for (size_t i = 0; i < size; ++i) plain[i] = static_cast<char>(i * 37 + 1);
        std::string buffer = plain;
        EXPECT_EQ(DescrambleBuffer(0xA1B2C3D4u, buffer), size != 0);
        // Size 11 gives 8, so bytes 8 to 10 stay plain.
        const size_t whole = size / 4 * 4;
        for (size_t i = 0; i < size; ++i) {
            const uint8_t keyByte = i < whole ? uint8_t(0xA1B2C3D4u >> (8 * (i % 4))) : 0;
            EXPECT_EQ(uint8_t(buffer[i]), uint8_t(plain[i]) ^ keyByte) << size << " at " << i;
        }
        // XOR with the same key undoes itself.
        DescrambleBuffer(0xA1B2C3D4u, buffer);
        EXPECT_EQ(buffer, plain);
    }
}

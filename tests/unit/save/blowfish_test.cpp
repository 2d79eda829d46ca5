/*
 * Checks CBlowfish against known results, first on pairs of 32-bit words and then on byte buffers.
 * A key must be scheduled with Initialize before any block is processed. The vectors are written
 * as 64-bit numbers with the left word in the high half, whereas Encode and Decode read each word
 * from memory low byte first.
 */
#include "save/blowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The published vectors, as big-endian byte strings: key, plain text, cipher text.
struct Vector {
    uint64_t key, plain, cipher;
};
constexpr Vector kVectors[] = {
    {0x0000000000000000, 0x0000000000000000, 0x4EF997456198DD78},
    {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
    {0x3000000000000000, 0x1000000000000001, 0x7D856F9A613063F2},
    {0x1111111111111111, 0x1111111111111111, 0x2466DD878B963C9D},
    {0x0123456789ABCDEF, 0x1111111111111111, 0x61F9C3802281B096},
    {0xFEDCBA9876543210, 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
};

CBlowfish WithKey(uint64_t key) {
    uint8_t bytes[8];
    // The highest byte goes first: 0x0123456789ABCDEF becomes 01, 23, up to EF.
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(key >> (56 - 8 * i));
    CBlowfish cipher;
    cipher.Initialize(bytes, sizeof bytes);
    return cipher;
}

TEST(Blowfish, PublishedVectorsOnWordPairs) {
    for (const Vector& v : kVectors) {
        const CBlowfish cipher = WithKey(v.key);
        uint32_t left = uint32_t(v.plain >> 32), right = uint32_t(v.plain);
        cipher.Encipher(left, right);
        EXPECT_EQ(left, uint32_t(v.cipher >> 32)) << std::hex << v.key;
        EXPECT_EQ(right, uint32_t(v.cipher)) << std::hex << v.key;
        // Decipher works in place on the words Encipher has just left.
        cipher.Decipher(left, right);
        EXPECT_EQ(left, uint32_t(v.plain >> 32));
        EXPECT_EQ(right, uint32_t(v.plain));
    }
}

// A key whose length is no multiple of four cycles over its bytes; a zero block enciphers
// as another implementation of the published algorithm gives it.
TEST(Blowfish, KeyScheduleCyclesOverAnOddLengthKey) {
    const char key[] = "QWRT:MHPP72-?5C,XZNB8VKU";
    CBlowfish cipher;
    // sizeof counts the terminating zero, giving 25 key bytes; the 24 characters alone would be a
    // multiple of four and miss the case.
    cipher.Initialize(reinterpret_cast<const uint8_t*>(key), sizeof key);
    uint32_t left = 0, right = 0;
    cipher.Encipher(left, right);
    EXPECT_EQ(left, 0x2808CC22u);
    EXPECT_EQ(right, 0x909A8A6Eu);
}

// Blocks are two little-endian words, left first; the last block is filled with zeros.
TEST(Blowfish, EncodeReadsLittleEndianWordsAndPadsWithZeros) {
    const Vector& v = kVectors[5];
    const CBlowfish cipher = WithKey(v.key);
    const uint8_t plain[13] = {0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89, 1, 2, 3, 4, 5};
    EXPECT_EQ(CBlowfish::GetOutputLength(13), 16u);

    std::vector<uint8_t> separate(16, 0xAA);
    EXPECT_EQ(cipher.Encode(plain, separate.data(), 13), 16u);
    // The cipher words 0x0ACEAB0F and 0xC6A0A28D, each stored low byte first.
    const uint8_t firstBlock[8] = {0x0F, 0xAB, 0xCE, 0x0A, 0x8D, 0xA2, 0xA0, 0xC6};
    EXPECT_EQ(std::memcmp(separate.data(), firstBlock, 8), 0);

    // The three bytes after the input hold 0xAA, so the result matches only if Encode replaces
    // them with zeros.
    std::vector<uint8_t> inPlace(16, 0xAA);
    std::memcpy(inPlace.data(), plain, 13);
    cipher.Encode(inPlace.data(), inPlace.data(), 13);
    EXPECT_EQ(inPlace, separate);

    std::vector<uint8_t> decoded(16);
    // Decoding returns whole blocks, padding included; the length of 13 is not recovered.
    cipher.Decode(separate.data(), decoded.data(), 16);
    const std::vector<uint8_t> padded = {0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89,
                                         1,    2,    3,    4,    5,    0,    0,    0};
    EXPECT_EQ(decoded, padded);
}

}  // namespace

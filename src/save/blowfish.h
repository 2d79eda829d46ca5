// The Blowfish block cipher (16 rounds, key schedule over up to 72 key bytes), with the byte
// order of the save file: each 8-byte block is two little-endian words, left first, each block
// on its own (ECB).
#pragma once

#include <cstddef>
#include <cstdint>

class CBlowfish {
public:
    // Resets P and S to their initial values and runs the key schedule; the key bytes are
    // taken four at a time, first byte most significant, cycling over the key.
    void Initialize(const uint8_t* key, size_t length);

    void Encipher(uint32_t& left, uint32_t& right) const;
    void Decipher(uint32_t& left, uint32_t& right) const;

    static size_t GetOutputLength(size_t n) { return (n + 7) / 8 * 8; }
    // Enciphers n bytes into output, which holds GetOutputLength(n) bytes; the last block is
    // filled up with zeros. input may be output. Returns the padded length.
    size_t Encode(const uint8_t* input, uint8_t* output, size_t n) const;
    // Deciphers the whole blocks of n bytes; input may be output.
    void Decode(const uint8_t* input, uint8_t* output, size_t n) const;

private:
    static constexpr int kRounds = 16;
    static constexpr int kPWords = kRounds + 2;
    static const uint32_t kInitialP[kPWords];
    static const uint32_t kInitialS[4][256];

    uint32_t F(uint32_t x) const;

    uint32_t p_[kPWords];
    uint32_t s_[4][256];
};

/*
 * Enciphers and deciphers 8-byte blocks with tables derived from a key. Initialize has to run
 * first, because the other methods only read the tables it fills. Encode and Decode cut a buffer
 * into word pairs and hand them to Encipher and Decipher, which run the same rounds with the P
 * words in opposite order.
 */
#include "save/blowfish.h"

#include <cstring>
#include <utility>

#include "base/little_endian.h"

void CBlowfish::Initialize(const uint8_t* key, size_t length) {
    std::memcpy(p_, kInitialP, sizeof p_);
    std::memcpy(s_, kInitialS, sizeof s_);
    size_t k = 0;
    for (uint32_t& p : p_) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            // The key wraps even inside a word: a 5-byte key a b c d e gives abcd, then eabc. An
            // empty key gives zero words and leaves P at its initial values.
            word = word << 8 | (length ? key[k] : 0);
            if (length && ++k == length) k = 0;
        }
        p ^= word;
    }
    uint32_t left = 0, right = 0;
    for (int i = 0; i < kPWords; i += 2) {
        // The pair carries over from call to call, and each call already uses the entries just
        // replaced, so P must be filled before S and in this order.
        Encipher(left, right);
        p_[i] = left;
        p_[i + 1] = right;
    }
    for (auto& box : s_) {
        for (int i = 0; i < 256; i += 2) {
            Encipher(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

uint32_t CBlowfish::F(uint32_t x) const {
    return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) + s_[3][x & 0xFF];
}

void CBlowfish::Encipher(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 0; i < kRounds; ++i) {
        l ^= p_[i];
        r ^= F(l);
        std::swap(l, r);
    }
    // Takes back the swap of the last round, so that Decipher can undo the rounds with the same
    // steps.
    std::swap(l, r);
    right = r ^ p_[kRounds];
    left = l ^ p_[kRounds + 1];
}

void CBlowfish::Decipher(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = kRounds + 1; i > 1; --i) {
        l ^= p_[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    right = r ^ p_[1];
    left = l ^ p_[0];
}

size_t CBlowfish::Encode(const uint8_t* input, uint8_t* output, size_t n) const {
    const size_t padded = GetOutputLength(n);
    // The loop below reads from output, so the input has to be there first.
    if (input != output) std::memmove(output, input, n);
    std::memset(output + n, 0, padded - n);
    for (size_t i = 0; i < padded; i += 8) {
        uint32_t left = LoadLe32(output + i), right = LoadLe32(output + i + 4);
        Encipher(left, right);
        StoreLe32(output + i, left);
        StoreLe32(output + i + 4, right);
    }
    return padded;
}

void CBlowfish::Decode(const uint8_t* input, uint8_t* output, size_t n) const {
    // With n = 20, two blocks are deciphered and output bytes 16 to 19 are not written.
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint32_t left = LoadLe32(input + i), right = LoadLe32(input + i + 4);
        Decipher(left, right);
        StoreLe32(output + i, left);
        StoreLe32(output + i + 4, right);
    }
}

/*
 * Applies a 32-bit key to bytes in place by XOR, so a second pass with the same key restores them.
 */
#include "packs/archive_scramble.h"

void XorArchiveWords(uint32_t key, uint8_t* data, size_t size) {
    const uint8_t k[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
    for (size_t i = 0; i + 4 <= size; i += 4) {
        data[i] ^= k[0];
        data[i + 1] ^= k[1];
        data[i + 2] ^= k[2];
        data[i + 3] ^= k[3];
    }
}

void XorStreamBytes(uint32_t key, uint64_t offset, uint8_t* data, size_t size) {
    // At offset 6, data[0] takes key byte 2, so a stream can be processed in blocks of any length.
    for (size_t j = 0; j < size; ++j) data[j] ^= uint8_t(key >> (8 * ((offset + j) % 4)));
}

bool DescrambleBuffer(uint32_t key, std::string& buffer) {
    if (buffer.empty()) return false;
    XorArchiveWords(key, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size());
    return true;
}

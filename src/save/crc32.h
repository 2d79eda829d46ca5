// The game's own 32-bit CRC: reflected, table-driven, initial value 0, no final XOR. The save
// file, the program checksum and the record code all use it, so its polynomial never changes.
#pragma once

#include <cstddef>
#include <cstdint>

// Reflected form of the Castagnoli polynomial 0x1EDC6F41.
constexpr uint32_t kCrc32Polynomial = 0x82F63B78u;

uint32_t Crc32(const void* data, size_t length);

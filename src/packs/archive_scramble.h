// The data archives' scramble: every complete little-endian 32-bit word from offset 0 is
// XORed with the pack's key; a final 1 to 3 bytes stay plain. Scrambling and descrambling
// are the same operation. Shared with the content builder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

void XorArchiveWords(uint32_t key, uint8_t* data, size_t size);

// The streamed tracks' scramble: the byte at file offset o is XORed with byte (o mod 4) of the
// key (byte 0 its lowest 8 bits), the tail too. data holds the bytes from file offset `offset`.
void XorStreamBytes(uint32_t key, uint64_t offset, uint8_t* data, size_t size);

// False, with nothing changed, for an empty buffer.
bool DescrambleBuffer(uint32_t key, std::string& buffer);

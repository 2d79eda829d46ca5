// Uncompressed 256-colour bitmap files, as the program's own start-up pictures are stored.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform::gfx {

struct BitmapImage {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // opaque ARGB, rows top first
};

// False for anything but a whole, uncompressed 8-bit bitmap.
bool DecodeBitmap(std::span<const uint8_t> file, BitmapImage* image);

}  // namespace platform::gfx

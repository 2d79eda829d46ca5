// The 256-colour bitmap reader over any bytes: a picture whose every pixel lies inside it, or
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/gfx/x/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::gfx::BitmapImage image;
    if (!platform::gfx::DecodeBitmap({data, size}, &image)) return 0;
    if (image.pixels.size() != size_t(image.width) * image.height) std::abort();
    for (uint32_t pixel : image.pixels)
        if ((pixel >> 24) != 0xFF) std::abort();
    return 0;
}

/*
 * Decodes an uncompressed 8-bit bitmap with a palette, held in memory, into opaque 32-bit pixels.
 * The sizes and offsets it uses are checked against the length of the data before the palette or a
 * pixel is read. The output image is written only after those checks, so a rejected file leaves it
 * as it was.
 */
#include "platform/gfx/x/bitmap_file.h"

#include "base/little_endian.h"

namespace platform::gfx {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kMinInfoSize = 40;
constexpr uint32_t kMaxSide = 8192;

}  // namespace

bool DecodeBitmap(std::span<const uint8_t> file, BitmapImage* image) {
    if (file.size() < kFileHeaderSize + kMinInfoSize || file[0] != 'B' || file[1] != 'M')
        return false;
    const uint8_t* info = file.data() + kFileHeaderSize;
    const uint32_t pixelOffset = LoadLe32(file.data() + 10);
    const uint32_t infoSize = LoadLe32(info);
    const int32_t width = int32_t(LoadLe32(info + 4));
    const int32_t signedHeight = int32_t(LoadLe32(info + 8));
    const uint32_t bits = uint32_t(info[14]) | uint32_t(info[15]) << 8;
    const uint32_t compression = LoadLe32(info + 16);
    uint32_t colours = LoadLe32(info + 32);
    if (infoSize < kMinInfoSize || bits != 8 || compression != 0) return false;
    if (colours == 0) colours = 256;
    // A negative height stores the rows top first.
    const bool topDown = signedHeight < 0;
    // Widened before the sign change, because the lowest 32-bit value has no positive 32-bit
    // counterpart.
    const int64_t height = topDown ? -int64_t(signedHeight) : signedHeight;
    if (width <= 0 || height <= 0 || uint32_t(width) > kMaxSide || height > kMaxSide ||
        colours > 256)
        return false;
    const size_t paletteOffset = kFileHeaderSize + infoSize;
    // Stored rows are padded to four bytes: a width of 5 gives (5 + 3) & ~3 = 8.
    const size_t rowBytes = (size_t(width) + 3) & ~size_t(3);
    // Each offset is checked before it is subtracted, so the unsigned differences cannot wrap.
    if (paletteOffset > file.size() || (file.size() - paletteOffset) / 4 < colours ||
        pixelOffset > file.size() || (file.size() - pixelOffset) / rowBytes < size_t(height))
        return false;

    uint32_t palette[256] = {};
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* entry = file.data() + paletteOffset + 4 * i;
        palette[i] = 0xFF000000u | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
    }
    // Indices past the stored colours become opaque black, so every pixel byte has an entry.
    for (uint32_t i = colours; i < 256; ++i) palette[i] = 0xFF000000u;
    image->width = uint32_t(width);
    image->height = uint32_t(height);
    image->pixels.resize(size_t(width) * size_t(height));
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row =
            file.data() + pixelOffset + size_t(topDown ? y : height - 1 - y) * rowBytes;
        for (int32_t x = 0; x < width; ++x)
            image->pixels[size_t(y) * size_t(width) + size_t(x)] = palette[row[x]];
    }
    return true;
}

}  // namespace platform::gfx

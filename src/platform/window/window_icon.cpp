/*
 * Reads an icon file's directory in one pass and decodes each entry that holds a PNG, giving up
 * with an empty list as soon as a bound, a decode or a size does not match.
 */
#include "platform/window/window_icon.h"

#include <cstring>

#include "base/little_endian.h"
#include "platform/gfx/x/x_result.h"

namespace platform {

std::vector<TextureLevel> DecodeIcon(std::span<const uint8_t> file) {
    constexpr size_t kHeader = 6, kEntry = 16;
    constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < kHeader || LoadLe16(&file[0]) != 0 || LoadLe16(&file[2]) != 1) return {};
    const size_t count = LoadLe16(&file[4]);
    if (count == 0 || file.size() < kHeader + kEntry * count) return {};
    std::vector<TextureLevel> images;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = &file[kHeader + kEntry * i];
        const uint32_t size = LoadLe32(&entry[8]), offset = LoadLe32(&entry[12]);
        // The offset is checked first, so the subtraction cannot wrap, whereas a 32-bit sum of
        // offset and size could.
        if (offset > file.size() || size > file.size() - offset) return {};
        // The size test comes first and keeps the eight-byte comparison inside the entry's own
        // data.
        if (size < sizeof kPngSignature ||
            std::memcmp(&file[offset], kPngSignature, sizeof kPngSignature) != 0)
            continue;
        TextureLevel image;
        if (DecodePng(&file[offset], size, image) != kXOk) return {};
        // The directory's size byte holds 256 as 0.
        const uint32_t width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
        if (image.width != width || image.height != height) return {};
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace platform

/*
 * Turns a PNG held in memory into a texture. DecodePng checks the header and expands the picture
 * to RGBA, BuildMipChain halves it down to one pixel, and MakeDeviceTexture copies the chain into
 * a device texture when there is a device. The resulting XTexture then owns either the device
 * texture or the CPU levels, not both. Failures come back as result codes, and what was made up to
 * then is released.
 */
#include "platform/gfx/x/texture.h"

#include <png.h>

#include <algorithm>

#include "platform/gfx/device.h"
#include "platform/gfx/x/x_result.h"

namespace platform {
namespace {

// Deflate never turns fewer than two bits into more than 258 bytes.
constexpr uint64_t kMaxDeflateRatio = 1032;

// The least number of bytes the image data of a PNG inflates to: its pixels at the file's bit
// depth, whatever the filtering and interlacing. The header fields are read where every PNG
// has them (IHDR is the first chunk), once libpng has accepted that header.
uint64_t LeastPixelBytes(const uint8_t* data) {
    // PNG stores its integers high byte first.
    const auto word = [&](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
               uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    const uint32_t depth = data[24];
    // Indexed by PNG colour type: grey 1, RGB 3, palette 1, grey with alpha 2, RGBA 4. Types 1 and
    // 5 do not exist and count as 0.
    const uint32_t channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint32_t colourType = data[25] < 7 ? data[25] : 0;
    return uint64_t(word(16)) * word(20) * depth * channels[colourType] / 8;
}

}  // namespace

int DecodePng(const uint8_t* data, size_t size, TextureLevel& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) return kXErrInvalidData;
    // These tests come before the pixel buffer is allocated, so a tiny file cannot claim a huge
    // picture. A 4096 x 4096 RGBA image of 8 bits per channel needs 67108864 bytes, so a file
    // shorter than 65028 bytes is refused.
    if (png.width == 0 || png.height == 0 || png.width > kMaxTextureSize ||
        png.height > kMaxTextureSize ||
        uint64_t(size) * kMaxDeflateRatio < LeastPixelBytes(data)) {
        png_image_free(&png);
        return kXErrInvalidData;
    }
    // PNG_IMAGE_SIZE depends on the format, so this must be set before the buffer is sized. libpng
    // converts whatever the file holds to four 8-bit channels.
    png.format = PNG_FORMAT_RGBA;
    image.width = png.width;
    image.height = png.height;
    image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        image = {};
        return kXErrInvalidData;
    }
    return kXOk;
}

// Sizes are halved rounding down but not below 1: a 5 x 3 base gives 2 x 1 and then 1 x 1.
std::vector<TextureLevel> BuildMipChain(TextureLevel base) {
    std::vector<TextureLevel> levels;
    levels.push_back(std::move(base));
    while (levels.back().width > 1 || levels.back().height > 1) {
        const TextureLevel& from = levels.back();
        TextureLevel next;
        next.width = std::max(1u, from.width / 2);
        next.height = std::max(1u, from.height / 2);
        next.rgba.resize(size_t(next.width) * next.height * 4);
        for (uint32_t y = 0; y < next.height; ++y) {
            for (uint32_t x = 0; x < next.width; ++x) {
                // The clamp matters once one side has reached 1: both samples then fall on the
                // same texel, which simply counts twice. When an odd width above 1 is halved, its
                // last column is not sampled.
                const uint32_t x0 = std::min(x * 2, from.width - 1),
                               x1 = std::min(x * 2 + 1, from.width - 1);
                const uint32_t y0 = std::min(y * 2, from.height - 1),
                               y1 = std::min(y * 2 + 1, from.height - 1);
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](uint32_t px, uint32_t py) {
                        return from.rgba[(size_t(py) * from.width + px) * 4 + c];
                    };
                    // Adding 2 rounds to the nearest value: 10, 10, 11 and 11 give 44 / 4 = 11,
                    // where plain division would give 10.
                    next.rgba[(size_t(y) * next.width + x) * 4 + c] =
                        uint8_t((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
                }
            }
        }
        levels.push_back(std::move(next));
    }
    return levels;
}

XTexture::XTexture(std::vector<TextureLevel> levels, gfx::Texture* onDevice)
    : levels_(std::move(levels)),
      width_(levels_.front().width),
      height_(levels_.front().height),
      onDevice_(onDevice) {
    // The sizes were taken from levels_.front() above, so the pixels can go now. The chain passed
    // in must therefore hold at least one level.
    if (onDevice_) levels_.clear();
}

XTexture::~XTexture() {
    if (onDevice_) onDevice_->Release();
}

namespace {

// The chain in the device's 32-bit ARGB words; null when the device cannot take it.
gfx::Texture* MakeDeviceTexture(gfx::Device& device, const std::vector<TextureLevel>& levels) {
    gfx::Texture* texture = nullptr;
    if (gfx::Failed(device.CreateTexture(levels.front().width, levels.front().height,
                                         uint32_t(levels.size()), 0, gfx::kFmtA8R8G8B8,
                                         gfx::kPoolDefault, &texture)))
        return nullptr;
    for (uint32_t l = 0; l < levels.size(); ++l) {
        gfx::LockedRect locked;
        if (gfx::Failed(texture->LockRect(l, &locked, nullptr, 0))) {
            // The caller only gets null and could not release the half-filled texture itself.
            texture->Release();
            return nullptr;
        }
        const TextureLevel& level = levels[l];
        for (uint32_t y = 0; y < level.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                    size_t(y) * locked.pitch);
            const uint8_t* rgba = level.rgba.data() + size_t(y) * level.width * 4;
            // The bytes 11 22 33 44 (hex, in R G B A order) become the word 0x44112233.
            for (uint32_t x = 0; x < level.width; ++x, rgba += 4)
                row[x] = (uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) |
                         (uint32_t(rgba[1]) << 8) | rgba[2];
        }
        texture->UnlockRect(l);
    }
    return texture;
}

}  // namespace

int CreateTextureFromFileInMemory(gfx::Device* device, const uint8_t* data, size_t size,
                                  std::shared_ptr<XTexture>& out) {
    // Cleared first, so a pointer that is used again does not still show the old texture after a
    // failure.
    out.reset();
    TextureLevel base;
    const int result = DecodePng(data, size, base);
    if (XFailed(result)) return result;
    std::vector<TextureLevel> levels = BuildMipChain(std::move(base));
    gfx::Texture* onDevice = nullptr;
    if (device) {
        onDevice = MakeDeviceTexture(*device, levels);
        if (!onDevice) return kXErrDevice;
    }
    // The XTexture takes over the reference held in onDevice and releases it in its destructor.
    out = std::make_shared<XTexture>(std::move(levels), onDevice);
    return kXOk;
}

}  // namespace platform

// Textures from PNG files in memory, with their full mip chain in RGBA, top row first.
// The input is untrusted: a malformed, truncated or oversized image gives kXErrInvalidData.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/x/x_device.h"

namespace platform {

struct TextureLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

class XTexture {
public:
    XTexture(std::vector<TextureLevel> levels, std::unique_ptr<XDeviceTexture> device)
        : levels_(std::move(levels)), device_(std::move(device)) {}
    const std::vector<TextureLevel>& Levels() const { return levels_; }
    uint32_t Width() const { return levels_.front().width; }
    uint32_t Height() const { return levels_.front().height; }
    void PreLoad() const {
        if (device_) device_->PreLoad();
    }

private:
    std::vector<TextureLevel> levels_;
    std::unique_ptr<XDeviceTexture> device_;
};

constexpr uint32_t kMaxTextureSize = 4096;

// Decodes one PNG into its base level; kXErrInvalidData for anything else.
int DecodePng(const uint8_t* data, size_t size, TextureLevel& image);

// Each level half the size of the one before (box filtered), down to 1x1.
std::vector<TextureLevel> BuildMipChain(TextureLevel base);

// With a device the texture is also made on it; out stays null on failure.
int CreateTextureFromFileInMemory(XDevice* device, const uint8_t* data, size_t size,
                                  std::shared_ptr<XTexture>& out);

}  // namespace platform

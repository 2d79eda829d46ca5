// Textures from PNG files in memory, with their full mip chain in RGBA, top row first.
// The input is untrusted: a malformed, truncated or oversized image gives kXErrInvalidData.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/resources.h"

namespace platform {

struct TextureLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

class XTexture {
public:
    // Takes the device texture's reference; with one, the CPU levels are not kept.
    XTexture(std::vector<TextureLevel> levels, gfx::Texture* onDevice);
    ~XTexture();
    XTexture(const XTexture&) = delete;
    XTexture& operator=(const XTexture&) = delete;

    // The mip chain on the CPU, largest first; empty for a texture on a device.
    const std::vector<TextureLevel>& Levels() const { return levels_; }
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    gfx::Texture* DeviceTexture() const { return onDevice_; }
    // Moves the texture into video memory ahead of its first use.
    void PreLoad() const {
        if (onDevice_) onDevice_->PreLoad();
    }

private:
    std::vector<TextureLevel> levels_;
    uint32_t width_, height_;
    gfx::Texture* onDevice_;
};

constexpr uint32_t kMaxTextureSize = 4096;

// Decodes one PNG into its base level; kXErrInvalidData for anything else.
int DecodePng(const uint8_t* data, size_t size, TextureLevel& image);

// Each level half the size of the one before (box filtered), down to 1x1.
std::vector<TextureLevel> BuildMipChain(TextureLevel base);

// With a device the texture is also made on it; out stays null on failure.
int CreateTextureFromFileInMemory(gfx::Device* device, const uint8_t* data, size_t size,
                                  std::shared_ptr<XTexture>& out);

}  // namespace platform

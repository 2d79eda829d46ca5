// What meshes and textures need of a graphics device. The device layer implements it;
// without a device, meshes and textures live on the CPU only (tools and tests).
// A device's resources must stay harmless to destroy after the device itself is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct AttributeRange;
struct TextureLevel;

class XDeviceBuffers {
public:
    virtual ~XDeviceBuffers() = default;
    virtual void DrawRange(const AttributeRange& range) = 0;
};

class XDeviceTexture {
public:
    virtual ~XDeviceTexture() = default;
    // Moves the texture into video memory ahead of its first use.
    virtual void PreLoad() = 0;
};

class XDevice {
public:
    virtual ~XDevice() = default;
    // Null when the device cannot make the buffers.
    virtual std::unique_ptr<XDeviceBuffers> CreateMeshBuffers(uint32_t fvf,
                                                              const std::vector<uint8_t>& vertices,
                                                              const std::vector<uint32_t>& indices,
                                                              bool use32BitIndices) = 0;
    // The full mip chain, largest level first, RGBA bytes top row first.
    virtual std::unique_ptr<XDeviceTexture> CreateTexture(
        const std::vector<TextureLevel>& levels) = 0;
};

}  // namespace platform

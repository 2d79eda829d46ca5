// Device resources: textures and their level surfaces, depth surfaces, vertex and index
// buffers. Each is reference counted; releasing one after its device is gone only frees memory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace platform::gfx {

class Device;

class Resource {
public:
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    uint32_t AddRef() { return ++refs_; }
    uint32_t Release();
    // Null once the device has been released.
    Device* GetDevice() const { return device_; }

    // Names the backend gives the resource (0 for none).
    uint32_t native[2] = {0, 0};

protected:
    explicit Resource(Device* device);
    virtual ~Resource() = default;

private:
    friend class Device;
    uint32_t refs_ = 1;
    Device* device_;
};

class Texture : public Resource {
public:
    Texture(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
            Format format, Pool pool);

    uint32_t GetLevelCount() const { return levels_; }
    HResult GetLevelDesc(uint32_t level, SurfaceDesc* desc) const;
    HResult GetSurfaceLevel(uint32_t level, class Surface** surface);
    // Pixels are 32-bit ARGB words, rows top first.
    HResult LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags);
    HResult UnlockRect(uint32_t level);
    void PreLoad() {}

    uint32_t Width(uint32_t level = 0) const;
    uint32_t Height(uint32_t level = 0) const;
    uint32_t Usage() const { return usage_; }
    Format GetFormat() const { return format_; }
    bool IsRenderTarget() const { return (usage_ & kUsageRenderTarget) != 0; }
    // The level's pixels as last written or read back.
    std::vector<uint32_t>& LevelPixels(uint32_t level);
    // A backend that holds the pixels itself lets the level's copy go once uploaded; a later
    // lock reads them back. A texture locked again after that keeps its copies from then on.
    void DropLevelPixels(uint32_t level);

private:
    uint32_t width_, height_, levels_, usage_;
    Format format_;
    Pool pool_;
    std::vector<std::vector<uint32_t>> pixels_;
    std::vector<bool> dropped_;
    bool lockedAfterDrop_ = false;
    bool lockedReadOnly_ = false;  // the unlock has nothing to hand back
};

class Surface : public Resource {
public:
    // A level of a texture (the surface holds a reference on it).
    Surface(Device* device, Texture* texture, uint32_t level);
    // A depth-stencil surface of its own.
    Surface(Device* device, uint32_t width, uint32_t height, Format format);

    HResult GetDesc(SurfaceDesc* desc) const;
    // Colour surfaces only; a render target is read back first.
    HResult LockRect(LockedRect* locked, const Rect* rect, uint32_t flags);
    HResult UnlockRect();

    Texture* GetTexture() const { return texture_; }
    uint32_t Level() const { return level_; }
    uint32_t Width() const { return texture_ ? texture_->Width(level_) : width_; }
    uint32_t Height() const { return texture_ ? texture_->Height(level_) : height_; }
    Format GetFormat() const { return texture_ ? texture_->GetFormat() : format_; }
    bool IsDepth() const { return texture_ == nullptr; }

private:
    ~Surface() override;
    Texture* texture_ = nullptr;
    uint32_t level_ = 0;
    uint32_t width_ = 0, height_ = 0;
    Format format_ = kFmtUnknown;
};

// Vertex and index buffers: bytes kept in memory, handed to the backend on unlock.
class Buffer : public Resource {
public:
    HResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    HResult Unlock();

    uint32_t Length() const { return length_; }
    const uint8_t* Bytes() const { return bytes_.get(); }
    bool IsIndexBuffer() const { return indexFormat_ != kFmtUnknown; }
    Format IndexFormat() const { return indexFormat_; }

protected:
    Buffer(Device* device, uint32_t length, Format indexFormat);

private:
    struct FreeBytes {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    // From calloc: a large buffer's pages come zeroed from the system and cost nothing until
    // written, where filling a vector would touch every one of them (the smoke trails alone
    // hold megabytes that no picture before the first race uses).
    std::unique_ptr<uint8_t[], FreeBytes> bytes_;
    uint32_t length_;
    Format indexFormat_;
    uint32_t lockOffset_ = 0, lockSize_ = 0;
    bool locked_ = false;
};

class VertexBuffer : public Buffer {
public:
    VertexBuffer(Device* device, uint32_t length, uint32_t fvf)
        : Buffer(device, length, kFmtUnknown), fvf_(fvf) {}
    uint32_t GetFvf() const { return fvf_; }

private:
    uint32_t fvf_;
};

class IndexBuffer : public Buffer {
public:
    IndexBuffer(Device* device, uint32_t length, Format format) : Buffer(device, length, format) {}
};

// A vertex program in place of the fixed-function vertex stage: GLSL that reads the vertex
// inputs (inPosition, inNormal, inDiffuse, inSpecular, inTex0, inTex1) and the constants
// vsConstant[], and hands its results, placed by DevicePosition, to EmitVertex.
class VertexShader : public Resource {
public:
    VertexShader(Device* device, std::string source)
        : Resource(device), source_(std::move(source)) {}
    const std::string& Source() const { return source_; }

private:
    std::string source_;
};

}  // namespace platform::gfx

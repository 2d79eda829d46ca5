// A buffer written front to back and never rewritten where the GPU may still read: when it is
// full its storage is orphaned (the driver hands out fresh memory) and writing starts over.
// Per-draw uniforms and vertices drawn from memory go through one each.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

namespace platform::gfx {

class GlStreamRing {
public:
    void Create(size_t capacity);
    void Destroy();
    GLuint Buffer() const { return buffer_; }
    // Makes room for bytes more (their alignment padding included); true when that started a
    // fresh storage, so that ranges bound from the old one must be written again.
    bool Reserve(size_t bytes);
    // Copies size bytes at the next offset that is a multiple of alignment; returns that
    // offset. Reserve first.
    size_t Write(const void* data, size_t size, size_t alignment);
    uint64_t BytesWritten() const { return bytesWritten_; }

private:
    GLuint buffer_ = 0;
    size_t capacity_ = 0, head_ = 0;
    uint64_t bytesWritten_ = 0;
};

}  // namespace platform::gfx

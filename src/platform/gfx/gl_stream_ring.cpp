/*
 * Streams data into one GL buffer at an advancing offset, head_, which Reserve and Write share.
 * Reserve comes first: it leaves the storage alone when the bytes fit, or replaces it and moves
 * head_ back to 0. Write then maps past head_ without waiting, which holds only because earlier
 * ranges are not written again within one storage.
 */
#include "platform/gfx/gl_stream_ring.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

void GlStreamRing::Create(size_t capacity) {
    glGenBuffers(1, &buffer_);
    capacity_ = capacity;
    head_ = 0;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
}

void GlStreamRing::Destroy() {
    glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
}

bool GlStreamRing::Reserve(size_t bytes) {
    if (head_ + bytes <= capacity_) return false;
    // A request larger than the whole buffer grows it; otherwise the fresh storage keeps the old
    // size.
    capacity_ = std::max(capacity_, bytes);
    head_ = 0;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    return true;
}

size_t GlStreamRing::Write(const void* data, size_t size, size_t alignment) {
    // Rounds up to the alignment: with 256, a head_ of 100 gives 256, and 256 stays 256.
    const size_t offset = (head_ + alignment - 1) / alignment * alignment;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
    // Nothing drawn so far reads this range, so the driver need not wait for the GPU.
    void* target = glMapBufferRange(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(size),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                        GL_MAP_UNSYNCHRONIZED_BIT);
    if (target) {
        std::memcpy(target, data, size);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    }
    head_ = offset + size;
    bytesWritten_ += size;
    return offset;
}

}  // namespace platform::gfx

// An Ogg Vorbis decoder reading through the caller's own read, seek, close and tell callbacks,
// decoding 16-bit little-endian signed PCM on demand. The decoder's state is its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

struct OggCallbacks {
    // As fread: items of size bytes read into destination.
    size_t (*read)(void* destination, size_t size, size_t count, void* source);
    // whence SEEK_SET, SEEK_CUR or SEEK_END; 0, or -1 when the seek fails.
    int (*seek)(void* source, int64_t offset, int whence);
    int (*close)(void* source);
    long (*tell)(void* source);
};

class OggDecoder {
public:
    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // 0, or negative when the source is no Ogg Vorbis stream.
    int Open(void* source, const OggCallbacks& callbacks);
    bool IsOpen() const { return open_; }
    // The whole stream's channels and rate; false when there is no stream information.
    bool Info(int* channels, long* rate) const;
    // The whole stream's length in frames; negative when unknown.
    int64_t PcmTotal() const;
    // Decodes up to bytes of PCM: the bytes written, 0 at the end, negative on a decode error.
    long Read(void* destination, int bytes);
    int PcmSeek(int64_t frame);
    void Clear();

private:
    struct State;
    std::unique_ptr<State> state_;
    bool open_ = false;
};

}  // namespace platform

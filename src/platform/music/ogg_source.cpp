/*
 * Decodes an Ogg Vorbis file held in memory to stereo floats. The library reads through callbacks
 * that move a cursor over the bytes, and Render, which needs a successful Open, has the resampler
 * call Refill for more frames. Refill also rewinds the file while repeats are left.
 */
#include "platform/music/ogg_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::music_detail {
namespace {

constexpr int kDecodeFrames = 1024;

using Cursor = OggSource::Cursor;

size_t ReadMemory(void* destination, size_t size, size_t count, void* source) {
    auto* cursor = static_cast<Cursor*>(source);
    const std::vector<uint8_t>& bytes = *cursor->bytes;
    size_t& position = cursor->position;
    if (size == 0) return 0;
    // Whole items only: 10 bytes left at size 4 give 2 items.
    const size_t n = std::min(count, (bytes.size() - position) / size);
    std::memcpy(destination, bytes.data() + position, n * size);
    position += n * size;
    return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* cursor = static_cast<Cursor*>(source);
    const int64_t size = int64_t(cursor->bytes->size());
    int64_t base = 0;
    if (whence == SEEK_CUR) base = int64_t(cursor->position);
    if (whence == SEEK_END) base = size;
    const int64_t target = base + offset;
    // The end itself is a valid position, which the library needs to find the length.
    if (target < 0 || target > size) return -1;
    cursor->position = size_t(target);
    return 0;
}

long TellMemory(void* source) {
    return long(static_cast<Cursor*>(source)->position);
}

// There is no close callback, since the source's shared pointer owns the bytes.
const ov_callbacks kMemoryCallbacks = {ReadMemory, SeekMemory, nullptr, TellMemory};

}  // namespace

OggSource::OggSource(Bytes bytes, int32_t repeats)
    : bytes_(std::move(bytes)), cursor_{bytes_.get(), 0}, repeatsLeft_(repeats) {}

OggSource::~OggSource() {
    if (open_) ov_clear(&file_);
}

bool OggSource::Open() {
    if (ov_open_callbacks(&cursor_, &file_, nullptr, 0, kMemoryCallbacks) != 0) return false;
    // Set before the format checks, so the destructor clears the handle even when they refuse the
    // file.
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels < 1 || info->rate < 1 || info->rate > 200000) return false;
    rate_ = int(info->rate);
    channels_ = info->channels;
    return true;
}

bool OggSource::IsPlayable(const Bytes& bytes) {
    OggSource probe(bytes, 0);
    return probe.Open();
}

bool OggSource::Refill() {
    resampler_.Compact();
    std::vector<float>& frames = resampler_.Frames();
    // The first attempt may meet the end and rewind. If the second finds nothing either, giving up
    // avoids an endless loop on an empty file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&file_, &pcm, kDecodeFrames, &section);
        if (n > 0) {
            for (long i = 0; i < n; ++i) {
                frames.push_back(pcm[0][i]);
                // Mono is doubled; channels past the second are dropped.
                frames.push_back(channels_ > 1 ? pcm[1][i] : pcm[0][i]);
            }
            return true;
        }
        if (n < 0) return false;
        if (repeatsLeft_ == 0 || ov_pcm_seek(&file_, 0) != 0) return false;
        // -1 is never counted down, so it repeats without end.
        if (repeatsLeft_ > 0) --repeatsLeft_;
    }
    return false;
}

bool OggSource::Render(float* out, size_t frames, int rate) {
    if (!open_ || rate_ == 0) return false;
    // Source frames per output frame: 22050 Hz into 44100 Hz gives 0.5.
    return resampler_.Render(out, frames, double(rate_) / double(rate),
                             [this] { return Refill(); });
}

}  // namespace platform::music_detail

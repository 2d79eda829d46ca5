/*
 * Wraps one vorbisfile handle and guards it with open_. Open clears any earlier stream first, and
 * the decoding calls reach the library only between a successful Open and the next Clear;
 * otherwise they return false or -1.
 */
#include "platform/music/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

namespace platform {

struct OggDecoder::State {
    OggVorbis_File file{};
};

OggDecoder::OggDecoder() : state_(std::make_unique<State>()) {}

OggDecoder::~OggDecoder() {
    Clear();
}

int OggDecoder::Open(void* source, const OggCallbacks& callbacks) {
    Clear();
    const ov_callbacks ov = {callbacks.read, callbacks.seek, callbacks.close, callbacks.tell};
    // A failed open leaves nothing to clear.
    const int result = ov_open_callbacks(source, &state_->file, nullptr, 0, ov);
    open_ = result == 0;
    return result;
}

bool OggDecoder::Info(int* channels, long* rate) const {
    if (!open_) return false;
    const vorbis_info* info = ov_info(&state_->file, -1);
    if (!info) return false;
    *channels = info->channels;
    *rate = info->rate;
    return true;
}

int64_t OggDecoder::PcmTotal() const {
    return open_ ? int64_t(ov_pcm_total(&state_->file, -1)) : -1;
}

long OggDecoder::Read(void* destination, int bytes) {
    if (!open_) return -1;
    int section = 0;
    // The arguments 0, 2, 1 mean little-endian, two bytes per sample, signed. One call may deliver
    // less than asked.
    return ov_read(&state_->file, static_cast<char*>(destination), bytes, 0, 2, 1, &section);
}

int OggDecoder::PcmSeek(int64_t frame) {
    return open_ ? ov_pcm_seek(&state_->file, frame) : -1;
}

void OggDecoder::Clear() {
    // This runs the close callback if one was given, so the source must outlive the open decoder.
    if (open_) ov_clear(&state_->file);
    state_->file = OggVorbis_File{};
    open_ = false;
}

}  // namespace platform

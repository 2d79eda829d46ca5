// An Ogg Vorbis file in memory decoded as the mixer asks for it, resampled to the output.
#pragma once

#include <vorbis/vorbisfile.h>

#include <memory>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/music/resampler.h"

namespace platform::music_detail {

class OggSource : public audio_detail::MixSource {
public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
    // repeats: 0 once, n further plays, -1 without end.
    OggSource(Bytes bytes, int32_t repeats);
    ~OggSource() override;
    // False when the bytes are no Ogg Vorbis stream the mixer can play.
    bool Open();
    bool Render(float* out, size_t frames, int rate) override;

    // True when the bytes open as a playable Ogg Vorbis stream.
    static bool IsPlayable(const Bytes& bytes);

    // The read position the decoder's callbacks move.
    struct Cursor {
        const std::vector<uint8_t>* bytes;
        size_t position;
    };

private:
    bool Refill();

    Bytes bytes_;
    Cursor cursor_;
    int32_t repeatsLeft_;
    bool open_ = false;
    OggVorbis_File file_{};
    int rate_ = 0;
    int channels_ = 0;
    Resampler resampler_;
};

}  // namespace platform::music_detail

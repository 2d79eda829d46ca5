// Decoded stereo frames at a source's own rate, passed to the output's rate by linear
// interpolation as the mixer takes them: the decoders' common tail.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform::music_detail {

class Resampler {
public:
    // Where decoded frames go (interleaved stereo); Compact first.
    std::vector<float>& Frames() { return frames_; }
    // Drops the frames already passed, keeping the one the next step interpolates from.
    void Compact() {
        const size_t kept = frames_.size() / 2;
        const size_t consumed = std::min(size_t(position_), kept ? kept - 1 : 0);
        frames_.erase(frames_.begin(), frames_.begin() + ptrdiff_t(2 * consumed));
        position_ -= double(consumed);
    }
    // Adds count frames, `step` source frames apart, into out; more() decodes further frames
    // into Frames() and is false when there are none. False once the source ran out, after its
    // last frame.
    template <typename More>
    bool Render(float* out, size_t count, double step, More more) {
        for (size_t i = 0; i < count; ++i) {
            while (size_t(position_) + 1 >= frames_.size() / 2) {
                if (more()) continue;
                const size_t last = size_t(position_);
                if (last < frames_.size() / 2) {
                    out[2 * i] += frames_[2 * last];
                    out[2 * i + 1] += frames_[2 * last + 1];
                }
                frames_.clear();
                position_ = 0;
                return false;
            }
            const size_t index = size_t(position_);
            const float frac = float(position_ - double(index));
            for (int c = 0; c < 2; ++c) {
                const float a = frames_[2 * index + c], b = frames_[2 * index + 2 + c];
                out[2 * i + c] += a + (b - a) * frac;
            }
            position_ += step;
        }
        return true;
    }

private:
    std::vector<float> frames_;
    double position_ = 0;
};

}  // namespace platform::music_detail

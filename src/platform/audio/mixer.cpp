/*
 * Sums PCM voices and self-rendering sources into one 16-bit stream. Render copies the list of
 * unfinished sources under the state lock, lets them render without it, then takes it again to mix
 * voices and rendered frames in blocks of up to 256 frames, passing the sums through a soft
 * limiter. Voices and groups are held as raw pointers, so their owners must remove them, with the
 * lock held, before they die; sources are shared. Group volumes move between blocks, so gain is
 * constant within one.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The blockAlign test matters beyond validation: PcmData::Frames divides by it and SampleAt steps
// by it. 16-bit stereo must give 2 * 16 / 8 = 4.
bool IsPlayablePcm(const WaveFormat& f) {
    return f.formatTag == kWaveFormatPcm && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec >= 100 &&
           f.samplesPerSec <= 200000 && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

// Assembles the values byte by byte, so the input needs no alignment and the host's byte order
// does not matter. The caller must supply 16 readable bytes; extraSize stays 0.
WaveFormat ReadWaveFormat(const uint8_t* p) {
    auto half = [p](int at) { return uint16_t(p[at] | p[at + 1] << 8); };
    WaveFormat f;
    f.formatTag = half(0);
    f.channels = half(2);
    f.samplesPerSec = uint32_t(half(4)) | uint32_t(half(6)) << 16;
    f.avgBytesPerSec = uint32_t(half(8)) | uint32_t(half(10)) << 16;
    f.blockAlign = half(12);
    f.bitsPerSample = half(14);
    return f;
}

// Twenty decibels are a factor of ten in amplitude, hence the 2000: -600 gives 10^-0.3, about 0.5.
// Positive input is held at 1, so this never amplifies.
float AttenuationToGain(int32_t hundredthsDb) {
    if (hundredthsDb <= -10000) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    return std::pow(10.0f, float(hundredthsDb) / 2000.0f);
}

namespace audio_detail {
namespace {

// RenderSource and Render must cut at this same size, because MixBlock finds a source's samples by
// block number.
constexpr size_t kBlockFrames = 256;

// The mix bends smoothly under full scale instead of clipping when many loud sounds meet (eight
// machines boosting over the music). Below the knee, where any single effect of the bank
// peaks, it passes unchanged; above it, it rises ever more slowly towards the ceiling.
constexpr float kLimiterKnee = 0.75f;
constexpr float kLimiterCeiling = 0.99f;

float Limited(float sample) {
    const float size = std::fabs(sample);
    if (size <= kLimiterKnee) return sample;
    constexpr float kRoom = kLimiterCeiling - kLimiterKnee;
    return std::copysign(kLimiterKnee + kRoom * std::tanh((size - kLimiterKnee) / kRoom), sample);
}

// The limiter keeps the size at or below 0.99, so the scaled value fits 16 bits and the cast
// cannot overflow.
int16_t ToOutput(float sample) {
    return int16_t(std::lround(Limited(sample) * 32767.0f));
}

// Eight-bit data is unsigned with silence at 128, so 0 maps to -1. There is no bounds check: frame
// must be below Frames().
float SampleAt(const PcmData& data, size_t frame, int channel) {
    const uint8_t* p = data.bytes.data() + frame * data.format.blockAlign;
    if (data.format.bitsPerSample == 8) return (float(p[channel]) - 128.0f) / 128.0f;
    const int16_t s = int16_t(uint16_t(p[2 * channel]) | uint16_t(p[2 * channel + 1]) << 8);
    return float(s) / 32768.0f;
}

}  // namespace

// Multiplying gains adds decibels: a group at -600 under a parent at -600 yields about 0.25. The
// parent chain must not loop.
float MixGroup::Gain() const {
    float gain = AttenuationToGain(int32_t(std::lround(level)));
    return parent ? gain * parent->Gain() : gain;
}

// Ramps linearly in decibels from the current level, so a new target in mid-ramp causes no jump.
// From 0 to -10000 over 40000 frames the step is -0.25 per frame.
void MixGroup::Set(int32_t hundredthsDb, uint64_t rampFrames) {
    target = std::clamp(hundredthsDb, -10000, 0);
    if (rampFrames == 0) {
        level = target;
        stepPerFrame = 0;
    } else {
        stepPerFrame = (target - level) / double(rampFrames);
    }
}

void MixGroup::Advance(size_t frames) {
    if (stepPerFrame == 0) return;
    level += stepPerFrame * double(frames);
    // A block can step past the target, so the test follows the ramp's direction and snaps to the
    // exact value.
    if ((stepPerFrame > 0 && level >= target) || (stepPerFrame < 0 && level <= target)) {
        level = target;
        stepPerFrame = 0;
    }
}

Mixer::Mixer(int rate, int channels) : rate_(rate), channels_(channels) {
    block_.resize(kBlockFrames * 2);
}

void Mixer::AddVoice(Voice* voice) {
    voices_.push_back(voice);
}

void Mixer::RemoveVoice(Voice* voice) {
    std::erase(voices_, voice);
}

void Mixer::AddSource(std::shared_ptr<MixSource> source, const MixGroup* group) {
    sources_.push_back({std::move(source), group, false});
}

// A render in progress may still hold its own reference, in which case the source is destroyed
// when that render ends.
void Mixer::RemoveSource(const MixSource* source) {
    std::erase_if(sources_, [source](const SourceEntry& e) { return e.source.get() == source; });
}

void Mixer::AddGroup(MixGroup* group) {
    groups_.push_back(group);
}

void Mixer::RemoveGroup(MixGroup* group) {
    std::erase(groups_, group);
}

void Mixer::SetOutput(int rate, int channels) {
    rate_ = rate;
    channels_ = channels;
}

// A source that was removed or never added also counts as finished.
bool Mixer::SourceFinished(const MixSource* source) const {
    for (const SourceEntry& e : sources_)
        if (e.source.get() == source) return e.finished;
    return true;
}

// Resamples by linear interpolation and adds to what stereo already holds. 22050 Hz data on a
// 44100 Hz output advances 0.5 frames per output frame.
void Mixer::MixVoice(Voice& voice, float* stereo, size_t frames) {
    const PcmData& data = *voice.data;
    const size_t total = data.Frames();
    if (total == 0) {
        voice.playing = false;
        return;
    }
    float gain = AttenuationToGain(voice.volume) * (voice.group ? voice.group->Gain() : 1.0f);
    float left = gain, right = gain;
    // Pan only attenuates the opposite side: -600 halves the right channel roughly and leaves the
    // left alone.
    if (voice.pan < 0) right *= AttenuationToGain(voice.pan);
    if (voice.pan > 0) left *= AttenuationToGain(-voice.pan);
    const double rate = voice.frequency ? voice.frequency : data.format.samplesPerSec;
    const double step = rate / double(rate_);
    const bool stereoData = data.format.channels == 2;
    for (size_t i = 0; i < frames; ++i) {
        const size_t index = size_t(voice.position);
        const float frac = float(voice.position - double(index));
        size_t next = index + 1;
        // Past the last frame, interpolation aims at the first frame if the voice will play on,
        // otherwise it holds the last sample. Either way nothing is read beyond the data.
        if (next >= total) next = (voice.looping || voice.repeatsLeft > 0) ? 0 : index;
        const float l0 = SampleAt(data, index, 0), l1 = SampleAt(data, next, 0);
        const float l = l0 + (l1 - l0) * frac;
        float r = l;
        if (stereoData) {
            const float r0 = SampleAt(data, index, 1), r1 = SampleAt(data, next, 1);
            r = r0 + (r1 - r0) * frac;
        }
        stereo[2 * i] += l * left;
        stereo[2 * i + 1] += r * right;
        voice.position += step;
        if (voice.position >= double(total)) {
            if (voice.looping || voice.repeatsLeft > 0) {
                if (!voice.looping) --voice.repeatsLeft;
                // Keeping the overshoot avoids a timing slip at the seam: 100.5 in 100 frames
                // continues at 0.5.
                voice.position = std::fmod(voice.position, double(total));
            } else {
                // A finished one-shot rewinds, so playing it again starts from the top.
                voice.playing = false;
                voice.position = 0;
                return;
            }
        }
    }
}

// Block by block as the mix takes them, so a source renders exactly what it would inside it.
void Mixer::RenderSource(RenderedSource& r, size_t frames, int rate) {
    // Sources add into the buffer, so it must start at zero.
    r.frames.assign(2 * frames, 0.0f);
    r.blocks = 0;
    r.finished = false;
    for (size_t done = 0; done < frames && !r.finished; done += kBlockFrames) {
        const size_t n = std::min(frames - done, kBlockFrames);
        r.finished = !r.source->Render(r.frames.data() + 2 * done, n, rate);
        ++r.blocks;
    }
}

const Mixer::RenderedSource* Mixer::FindRendered(const MixSource* source) const {
    // Slots from renderedCount_ on are left over from earlier renders and must not match.
    for (size_t i = 0; i < renderedCount_; ++i)
        if (rendered_[i].source.get() == source) return &rendered_[i];
    return nullptr;
}

void Mixer::MixBlock(float* stereo, size_t frames, size_t block) {
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    for (Voice* voice : voices_)
        if (voice->playing) MixVoice(*voice, stereo, frames);
    for (SourceEntry& e : sources_) {
        if (e.finished) continue;
        // A source added since the render began starts with the next one.
        const RenderedSource* r = FindRendered(e.source.get());
        if (!r || block >= r->blocks) continue;
        const float* frame = r->frames.data() + 2 * block * kBlockFrames;
        const float gain = e.group ? e.group->Gain() : 1.0f;
        for (size_t i = 0; i < 2 * frames; ++i) stereo[i] += frame[i] * gain;
        // The entry is marked only once its last block is in the mix, so SourceFinished does not
        // report the end early.
        if (r->finished && block + 1 == r->blocks) e.finished = true;
    }
    for (MixGroup* group : groups_) group->Advance(frames);
}

void Mixer::Render(int16_t* out, size_t frames) {
    // Held for the whole call because rendered_ and block_ are scratch space used outside the
    // state lock. It is taken before mutex_, so a caller holding Lock() must not call Render.
    std::lock_guard<std::mutex> rendering(renderMutex_);
    int rate;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        renderedCount_ = 0;
        for (const SourceEntry& e : sources_) {
            if (e.finished) continue;
            // Slots are reused between renders, which keeps the memory of their frame vectors.
            if (renderedCount_ == rendered_.size()) rendered_.emplace_back();
            rendered_[renderedCount_++].source = e.source;
        }
        rate = rate_;
    }
    for (size_t i = 0; i < renderedCount_; ++i) RenderSource(rendered_[i], frames, rate);

    std::unique_lock<std::mutex> lock(mutex_);
    for (size_t block = 0; frames > 0; ++block) {
        const size_t n = std::min(frames, kBlockFrames);
        MixBlock(block_.data(), n, block);
        for (size_t i = 0; i < n; ++i) {
            const float l = block_[2 * i], r = block_[2 * i + 1];
            // Averaging keeps a signal that is equal on both sides at its level.
            if (channels_ == 1) {
                *out++ = ToOutput((l + r) * 0.5f);
            } else {
                *out++ = ToOutput(l);
                *out++ = ToOutput(r);
            }
        }
        frames -= n;
    }
    lock.unlock();
    // Sources stopped meanwhile end here, off the main thread's lock.
    for (size_t i = 0; i < renderedCount_; ++i) rendered_[i].source.reset();
    renderedCount_ = 0;
}

}  // namespace audio_detail
}  // namespace platform

// The software mixer behind the sound device: PCM voices and rendered sources, summed into
// 16-bit output. One lock guards the mixer's state, which the main thread and SDL's audio
// thread exchange; the sources (music synthesis and decoding) render outside it, so a sound
// call of the main thread never waits for a callback's music.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

constexpr uint16_t kWaveFormatPcm = 1;

// Mono or stereo PCM of 8 (unsigned) or 16 (signed) bits: the formats the mixer plays.
bool IsPlayablePcm(const WaveFormat& format);

// The 16 little-endian bytes that open a "fmt " chunk.
WaveFormat ReadWaveFormat(const uint8_t* bytes);

// Hundredths of a decibel to an amplitude factor; -10000 and below is silence.
float AttenuationToGain(int32_t hundredthsDb);

namespace audio_detail {

struct PcmData {
    WaveFormat format;
    std::vector<uint8_t> bytes;
    size_t Frames() const { return bytes.size() / format.blockAlign; }
};

// A volume in hundredths of a decibel shared by several voices, ramped over time.
struct MixGroup {
    double level = 0;
    double target = 0;
    double stepPerFrame = 0;
    const MixGroup* parent = nullptr;
    float Gain() const;
    void Set(int32_t hundredthsDb, uint64_t rampFrames);
    void Advance(size_t frames);
};

struct Voice {
    std::shared_ptr<PcmData> data;
    double position = 0;  // in frames
    bool playing = false;
    bool looping = false;
    int32_t repeatsLeft = 0;  // further plays after this one when not looping
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;  // 0: the data's own rate
    const MixGroup* group = nullptr;
};

// Something that renders itself: a MIDI synthesiser or a decoder. Render runs on the audio
// thread without the mixer's lock; the mixer keeps a source alive while it renders, so the
// last reference (and the destructor) may be the audio thread's.
class MixSource {
public:
    virtual ~MixSource() = default;
    // Adds up to frames stereo frames at rate into out (interleaved); false once finished.
    virtual bool Render(float* out, size_t frames, int rate) = 0;
};

class Mixer {
public:
    explicit Mixer(int rate = 44100, int channels = 2);
    std::mutex& Lock() { return mutex_; }

    // These need the lock held.
    void AddVoice(Voice* voice);
    void RemoveVoice(Voice* voice);
    void AddSource(std::shared_ptr<MixSource> source, const MixGroup* group);
    void RemoveSource(const MixSource* source);
    void AddGroup(MixGroup* group);
    void RemoveGroup(MixGroup* group);
    void SetOutput(int rate, int channels);
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    // Sources that have finished are dropped from the mix and reported here.
    bool SourceFinished(const MixSource* source) const;

    // Interleaved 16-bit frames of the output's channel count; takes the lock only to copy
    // the sources out and to mix what they rendered. One render at a time.
    void Render(int16_t* out, size_t frames);

private:
    // A source's frames for the whole render, made outside the lock.
    struct RenderedSource {
        std::shared_ptr<MixSource> source;
        std::vector<float> frames;
        size_t blocks = 0;  // blocks rendered; the last one ended the source when finished
        bool finished = false;
    };
    void RenderSource(RenderedSource& rendered, size_t frames, int rate);
    const RenderedSource* FindRendered(const MixSource* source) const;
    void MixBlock(float* stereo, size_t frames, size_t block);
    void MixVoice(Voice& voice, float* stereo, size_t frames);

    struct SourceEntry {
        std::shared_ptr<MixSource> source;
        const MixGroup* group;
        bool finished;
    };
    std::mutex mutex_;
    std::mutex renderMutex_;  // the rendering thread's alone
    std::vector<RenderedSource> rendered_;
    size_t renderedCount_ = 0;
    int rate_;
    int channels_;
    std::vector<Voice*> voices_;
    std::vector<SourceEntry> sources_;
    std::vector<MixGroup*> groups_;
    std::vector<float> block_;
};

}  // namespace audio_detail
}  // namespace platform

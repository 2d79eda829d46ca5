// The software mixer behind the sound device: PCM voices and rendered sources, summed into
// 16-bit output under one lock, so the main thread and SDL's audio thread never race.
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

// Something that renders itself: a MIDI synthesiser or a decoder.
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
    void AddSource(MixSource* source, const MixGroup* group);
    void RemoveSource(MixSource* source);
    void AddGroup(MixGroup* group);
    void RemoveGroup(MixGroup* group);
    void SetOutput(int rate, int channels);
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    // Sources that have finished are dropped from the mix and reported here.
    bool SourceFinished(const MixSource* source) const;

    // Takes the lock: interleaved 16-bit frames of the output's channel count.
    void Render(int16_t* out, size_t frames);

private:
    void MixBlock(float* stereo, size_t frames);
    void MixVoice(Voice& voice, float* stereo, size_t frames);

    struct SourceEntry {
        MixSource* source;
        const MixGroup* group;
        bool finished;
    };
    std::mutex mutex_;
    int rate_;
    int channels_;
    std::vector<Voice*> voices_;
    std::vector<SourceEntry> sources_;
    std::vector<MixGroup*> groups_;
    std::vector<float> block_;
    std::vector<float> sourceBlock_;
};

}  // namespace audio_detail
}  // namespace platform

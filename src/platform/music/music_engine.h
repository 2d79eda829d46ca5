// The music engine: segments made from WAVE, MIDI or Ogg Vorbis data, a performance that plays
// them (one primary segment at a time, any number of secondary ones) on audio paths with
// their own volume and volume ramps, and the loader that makes segments. It mixes into the
// sound device's output.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_results.h"
#include "platform/audio/sound_device.h"

namespace platform {

class MusicPerformance;
class MusicLoader;
namespace music_detail {
class MidiSynth;
class StreamReader;
}  // namespace music_detail

enum : uint32_t { kStreamSeekSet = 0, kStreamSeekCur = 1, kStreamSeekEnd = 2 };

// A byte stream the loader and the streaming thread read a WAVE file from, reference counted.
// Read, Seek and Clone may be called on the streaming thread.
class MusicStream {
public:
    // Up to count bytes; *read (may be null) is set to the bytes delivered.
    virtual int32_t Read(void* destination, uint32_t count, uint32_t* read) = 0;
    // origin: kStreamSeekSet, kStreamSeekCur or kStreamSeekEnd.
    virtual int32_t Seek(int64_t move, uint32_t origin, uint64_t* newPosition) = 0;
    virtual int32_t Clone(MusicStream** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual int32_t GetLoader(MusicLoader** out) = 0;

protected:
    virtual ~MusicStream() = default;
};

class MusicSegment {
public:
    enum class Kind { kWave, kMidi, kOgg, kStream };
    // 0 plays once, n plays n + 1 times, -1 repeats without end.
    int32_t SetRepeats(int32_t repeats);
    int32_t Download(MusicPerformance* performance);
    int32_t Unload(MusicPerformance* performance);
    void AddRef() { ++references_; }
    void Release();

    Kind GetKind() const { return kind_; }
    int32_t Repeats() const { return repeats_; }
    const std::shared_ptr<const std::vector<uint8_t>>& Bytes() const { return bytes_; }
    const std::shared_ptr<audio_detail::PcmData>& Pcm() const { return pcm_; }

    // A streamed WAVE: the stream, its format and where its samples lie (whole frames).
    struct Streamed {
        MusicStream* stream = nullptr;
        WaveFormat format;
        uint64_t dataStart = 0;
        uint64_t dataSize = 0;
    };
    const Streamed& Stream() const { return streamed_; }

private:
    friend class MusicLoader;
    MusicSegment() = default;
    ~MusicSegment();
    Kind kind_ = Kind::kWave;
    int32_t repeats_ = 0;
    int references_ = 1;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;  // MIDI and Ogg: the file
    std::shared_ptr<audio_detail::PcmData> pcm_;         // WAVE: the samples
    Streamed streamed_;                                  // a streamed WAVE: one reference
};

// Reference counted: the streams that name it as their loader hold it.
class MusicLoader {
public:
    // A segment from a WAVE, MIDI or Ogg Vorbis image (copied); E_FAIL for anything else.
    int32_t GetSegmentFromMemory(const void* image, size_t size, MusicSegment** out);
    int32_t LoadSegmentFromFile(const std::string& path, MusicSegment** out);
    // A segment that streams the RIFF WAVE the stream holds; the segment keeps a reference.
    // The header is walked chunk by chunk; E_FAIL when it holds no playable PCM.
    int32_t GetSegmentFromStream(MusicStream* stream, MusicSegment** out);
    uint32_t AddRef() { return ++references_; }
    uint32_t Release();

private:
    std::atomic<uint32_t> references_{1};
};

class MusicAudioPath {
public:
    // Ramps to the volume over durationMs (0: at once). A path outlives its performance's
    // CloseDown harmlessly.
    int32_t SetVolume(int32_t hundredthsDb, uint32_t durationMs);
    void Release();

private:
    friend class MusicPerformance;
    explicit MusicAudioPath(MusicPerformance* performance) : performance_(performance) {}
    MusicPerformance* performance_;
    audio_detail::MixGroup group_;
};

constexpr uint32_t kMusicAudioPathDynamicStereo = 0x88;
constexpr uint32_t kMusicSegmentSecondary = 0x80;
constexpr uint32_t kMusicAudioAll = 0x3F;

class MusicPerformance {
public:
    ~MusicPerformance();
    MusicPerformance(const MusicPerformance&) = delete;
    MusicPerformance& operator=(const MusicPerformance&) = delete;

    int32_t InitAudio(SoundDevice* device, uint32_t defaultPathType, uint32_t channels,
                      uint32_t flags);
    int32_t CreateStandardAudioPath(uint32_t type, uint32_t channels, bool activate,
                                    MusicAudioPath** out);
    MusicAudioPath* DefaultAudioPath() const { return defaultPath_; }
    // On the default path without one. A primary segment replaces the primary that plays.
    int32_t PlaySegmentEx(MusicSegment* segment, uint32_t flags, int64_t startTime,
                          MusicAudioPath* path);
    // Every playing instance of the segment, or everything with none.
    int32_t StopEx(MusicSegment* segment, int64_t stopTime, uint32_t flags);
    bool IsPlaying(const MusicSegment* segment) const;
    int32_t SetMasterVolume(int32_t hundredthsDb);
    int32_t CloseDown();
    void Release() { delete this; }

    struct Instance;
    using Instances = std::vector<std::unique_ptr<Instance>>;

private:
    friend int32_t CreateMusicPerformance(MusicPerformance** out);
    friend class MusicAudioPath;
    friend class MusicSegment;
    MusicPerformance();
    void ReapFinished(Instances& retired);
    void DetachPath(MusicAudioPath* path);
    bool LoadSoundFont();

    std::shared_ptr<audio_detail::Mixer> mixer_;
    audio_detail::MixGroup master_;
    MusicAudioPath* defaultPath_ = nullptr;
    std::vector<MusicAudioPath*> paths_;
    // Takes the instance out of the mix; needs the mixer's lock.
    void Detach(Instance& instance);
    // Ends detached instances outside the mixer's lock: a stream is no longer read after it.
    static void Retire(Instances& instances);

    std::vector<std::unique_ptr<Instance>> instances_;
    std::shared_ptr<music_detail::MidiSynth> midi_;
    std::unique_ptr<music_detail::StreamReader> reader_;
};

int32_t CreateMusicLoader(MusicLoader** out);
int32_t CreateMusicPerformance(MusicPerformance** out);

}  // namespace platform

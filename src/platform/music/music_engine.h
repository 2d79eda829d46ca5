// The music engine: segments made from WAVE, MIDI or Ogg Vorbis data, a performance that plays
// them (one primary segment at a time, any number of secondary ones) on audio paths with
// their own volume and volume ramps, and the loader that makes segments. It mixes into the
// sound device's output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_results.h"
#include "platform/audio/sound_device.h"

namespace platform {

class MusicPerformance;
namespace music_detail {
class MidiSynth;
}

class MusicSegment {
public:
    enum class Kind { kWave, kMidi, kOgg };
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

private:
    friend class MusicLoader;
    MusicSegment() = default;
    Kind kind_ = Kind::kWave;
    int32_t repeats_ = 0;
    int references_ = 1;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;  // MIDI and Ogg: the file
    std::shared_ptr<audio_detail::PcmData> pcm_;         // WAVE: the samples
};

class MusicLoader {
public:
    // A segment from a WAVE, MIDI or Ogg Vorbis image (copied); E_FAIL for anything else.
    int32_t GetSegmentFromMemory(const void* image, size_t size, MusicSegment** out);
    int32_t LoadSegmentFromFile(const std::string& path, MusicSegment** out);
    void Release() { delete this; }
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

enum : uint32_t { kMusicAudioPathDynamicStereo = 0x88 };
enum : uint32_t { kMusicSegmentSecondary = 0x80 };
enum : uint32_t { kMusicAudioAll = 0x3F };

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

private:
    friend int32_t CreateMusicPerformance(MusicPerformance** out);
    friend class MusicAudioPath;
    friend class MusicSegment;
    struct Instance;
    MusicPerformance();
    void ReapFinished();
    void StopInstance(Instance& instance);
    void DetachPath(MusicAudioPath* path);
    bool LoadSoundFont();

    std::shared_ptr<audio_detail::Mixer> mixer_;
    audio_detail::MixGroup master_;
    MusicAudioPath* defaultPath_ = nullptr;
    std::vector<MusicAudioPath*> paths_;
    std::vector<std::unique_ptr<Instance>> instances_;
    std::shared_ptr<music_detail::MidiSynth> midi_;
};

int32_t CreateMusicLoader(MusicLoader** out);
int32_t CreateMusicPerformance(MusicPerformance** out);

}  // namespace platform

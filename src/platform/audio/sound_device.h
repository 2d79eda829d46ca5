// The sound device and its buffers: primary format, secondary PCM buffers with volume in
// hundredths of a decibel, pan, frequency, looping, position, and duplicates that share one
// buffer's memory. All of it is mixed in software into one SDL audio output; without an
// output device the buffers still work and nothing is heard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_results.h"
#include "platform/audio/mixer.h"
#include "platform/window/window.h"

namespace platform {

enum SoundBufferCaps : uint32_t {
    kDsbCapsPrimaryBuffer = 0x01,
    kDsbCapsCtrlFrequency = 0x20,
    kDsbCapsCtrlPan = 0x40,
    kDsbCapsCtrlVolume = 0x80,
};
enum : uint32_t { kDsbPlayLooping = 0x01 };
enum SoundBufferStatus : uint32_t {
    kDsbStatusPlaying = 0x01,
    kDsbStatusBufferLost = 0x02,
    kDsbStatusLooping = 0x04,
};
enum : uint32_t { kDsbLockEntireBuffer = 0x02 };
enum : uint32_t { kDsSclPriority = 2 };
constexpr int32_t kDsbVolumeMin = -10000;
constexpr uint32_t kDsbSizeMax = 0x0FFFFFFF;

struct SoundBufferDesc {
    uint32_t flags = 0;
    uint32_t bufferBytes = 0;
    const WaveFormat* format = nullptr;
};

class SoundBuffer {
public:
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    int32_t Play(uint32_t priority, uint32_t flags);
    int32_t Stop();
    int32_t SetCurrentPosition(uint32_t bytes);
    int32_t GetCurrentPosition(uint32_t* playBytes) const;
    int32_t GetStatus(uint32_t* status) const;
    int32_t SetVolume(int32_t hundredthsDb);
    int32_t GetVolume(int32_t* hundredthsDb) const;
    int32_t SetPan(int32_t pan);
    int32_t SetFrequency(uint32_t hertz);
    int32_t GetFrequency(uint32_t* hertz) const;
    // The memory stays the caller's until Unlock, which copies it into the buffer.
    int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                 uint32_t* bytes2, uint32_t flags);
    int32_t Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);
    int32_t Restore();
    // The primary buffer only: the output format.
    int32_t SetFormat(const WaveFormat& format);
    void Release();

private:
    friend class SoundDevice;
    SoundBuffer(std::shared_ptr<audio_detail::Mixer> mixer, uint32_t flags);

    std::shared_ptr<audio_detail::Mixer> mixer_;
    class SoundDevice* device_ = nullptr;  // the primary buffer's owner
    uint32_t flags_;
    audio_detail::Voice voice_;
    std::unique_ptr<uint8_t[]> lockScratch_;
    uint32_t lockOffset_ = 0;
    uint32_t lockBytes_ = 0;
};

class SoundDevice {
public:
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    int32_t SetCooperativeLevel(WindowHandle window, uint32_t level);
    int32_t CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out);
    int32_t DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out);
    // Closes the output and deletes the device; buffers still held stay valid and silent.
    void Release();

    // For the music engine, which mixes into the same output.
    const std::shared_ptr<audio_detail::Mixer>& SharedMixer() const { return mixer_; }
    // Mixes frames of the output format into out: the offline path (tests, benchmarks).
    void RenderOffline(int16_t* out, size_t frames);
    bool HasOutput() const { return output_ != 0; }

private:
    friend int32_t CreateSoundDevice(SoundDevice** out);
    friend SoundDevice* CreateOfflineSoundDevice();
    friend class SoundBuffer;
    SoundDevice();
    void OpenOutput();
    void CloseOutput();

    std::shared_ptr<audio_detail::Mixer> mixer_;
    uint32_t output_ = 0;
    bool audioStarted_ = false;
};

// Opens the default output through SDL; with none the device is silent, never a failure.
int32_t CreateSoundDevice(SoundDevice** out);
// A device with no output at all, 44100 Hz stereo until the primary format changes.
SoundDevice* CreateOfflineSoundDevice();

}  // namespace platform

// One sound held in N buffers (the first filled from the wave, the others duplicates that
// share its memory), so that N copies can play at once.
#pragma once

#include <cstdint>

#include "platform/audio/sound_device.h"
#include "sound/wave_reader.h"

class CSoundSample {
public:
    // Takes the buffers and the reader; fills the first buffer and rewinds them all.
    CSoundSample(platform::SoundBuffer** buffers, uint32_t bufferSize, uint32_t count,
                 CWaveReader* reader);
    virtual ~CSoundSample();
    CSoundSample(const CSoundSample&) = delete;
    CSoundSample& operator=(const CSoundSample&) = delete;

    int32_t Play(uint32_t priority, uint32_t flags);
    platform::SoundBuffer* GetBuffer(uint32_t index) const;
    // The first buffer not playing, else one chosen at random.
    platform::SoundBuffer* GetFreeBuffer() const;
    int32_t RestoreBuffer(platform::SoundBuffer* buffer, bool* restored);
    int32_t FillBuffer(platform::SoundBuffer* buffer);
    int32_t StopAll();
    int32_t RewindAll();

private:
    platform::SoundBuffer** buffers_;
    uint32_t bufferSize_;
    CWaveReader* reader_;
    uint32_t count_;
};

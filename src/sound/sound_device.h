// The game's sound device: opens the output, sets its format and makes samples from WAVE
// images in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/sound_device.h"
#include "sound/sound_sample.h"

class CSoundDevice {
public:
    int32_t Initialize(platform::WindowHandle window, uint32_t cooperativeLevel, uint16_t channels,
                       uint32_t samplesPerSecond, uint16_t bitsPerSample);
    int32_t SetPrimaryFormat(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample);
    int32_t CreateSample(CSoundSample** out, const void* image, size_t imageSize, uint32_t flags,
                         uint32_t bufferCount);
    void Release();
    platform::SoundDevice* Device() const { return device_; }

private:
    platform::SoundDevice* device_ = nullptr;
};

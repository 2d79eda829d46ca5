/*
 * Opens the sound device, sets the output format and makes samples from wave images in memory.
 * Initialize must succeed before CreateSample is used. Results are codes in which a negative value
 * is a failure, so a special success code can be passed on to the caller.
 */
#include "sound/sound_device.h"

#include <memory>

using namespace platform;

int32_t CSoundDevice::Initialize(WindowHandle window, uint32_t cooperativeLevel, uint16_t channels,
                                 uint32_t samplesPerSecond, uint16_t bitsPerSample) {
    // Lets go of an earlier device, so Initialize can be called again.
    Release();
    int32_t result = CreateSoundDevice(&device_);
    if (result < 0) return result;
    result = device_->SetCooperativeLevel(window, cooperativeLevel);
    if (result < 0) return result;
    result = SetPrimaryFormat(channels, samplesPerSecond, bitsPerSample);
    return result < 0 ? result : kSOk;
}

int32_t CSoundDevice::SetPrimaryFormat(uint16_t channels, uint32_t samplesPerSecond,
                                       uint16_t bitsPerSample) {
    if (!device_) return kCoENotInitialized;
    SoundBufferDesc desc;
    desc.flags = kDsbCapsPrimaryBuffer;
    // Needed just long enough to set the format, and released whether or not that worked.
    SoundBuffer* primary = nullptr;
    int32_t result = device_->CreateSoundBuffer(desc, &primary);
    if (result < 0) return result;
    WaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = channels;
    format.samplesPerSec = samplesPerSecond;
    format.bitsPerSample = bitsPerSample;
    // Bytes per sample frame: 16 bits and 2 channels give 4, and at 22050 Hz that makes 88200
    // bytes per second.
    format.blockAlign = uint16_t(bitsPerSample / 8 * channels);
    format.avgBytesPerSec = format.blockAlign * samplesPerSecond;
    result = primary->SetFormat(format);
    primary->Release();
    return result < 0 ? result : kSOk;
}

// Writes *out only on success; after a failure the caller's pointer is as it was.
int32_t CSoundDevice::CreateSample(CSoundSample** out, const void* image, size_t imageSize,
                                   uint32_t flags, uint32_t bufferCount) {
    if (!device_) return kCoENotInitialized;
    if (!out || !image || imageSize == 0 || bufferCount < 1) return kEInvalidArg;
    // This array is freed on return, so the sample must not hold on to the pointer it is given
    // below.
    auto buffers = std::make_unique<SoundBuffer*[]>(bufferCount);
    auto reader = std::make_unique<CWaveReader>();
    int32_t result = reader->Open(image, imageSize, CWaveReader::kModeRead);
    if (result < 0) return result;
    if (reader->DataSize() == 0) return kEFail;

    SoundBufferDesc desc;
    desc.flags = flags;
    desc.bufferBytes = reader->DataSize();
    desc.format = reader->Format();
    // Kept apart from result, because the duplicates overwrite that and this code decides the
    // return value.
    const int32_t created = device_->CreateSoundBuffer(desc, &buffers[0]);
    if (created < 0) return created;
    for (uint32_t i = 1; i < bufferCount; ++i) {
        result = device_->DuplicateSoundBuffer(buffers[0], &buffers[i]);
        if (result < 0) {
            // Releases the i buffers made so far; no sample exists yet that could do it.
            for (uint32_t j = 0; j < i; ++j) buffers[j]->Release();
            return result;
        }
    }
    // Read beforehand because arguments are evaluated in no fixed order, and release() in the same
    // call may already have emptied reader.
    const uint32_t dataSize = reader->DataSize();
    *out = new CSoundSample(buffers.get(), dataSize, bufferCount, reader.release());
    return created == kDsNoVirtualization ? kDsNoVirtualization : kSOk;
}

void CSoundDevice::Release() {
    if (device_) device_->Release();
    // Makes a repeated Release harmless and lets the other methods report that there is no device.
    device_ = nullptr;
}

/*
 * Puts playback buffers on top of the shared Mixer and feeds its mix to SDL. A secondary buffer
 * contains the voice the mixer plays; its setters change that voice under the mixer's lock, and
 * the audio callback hears the change when it next mixes. A primary buffer has no data and exists
 * to change the output format through its device. Formats are checked at creation, so later code
 * divides by blockAlign without testing it. Buffers share ownership of the mixer and can outlive
 * the device.
 */
#include "platform/audio/sound_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

using audio_detail::Mixer;
using Guard = std::lock_guard<std::mutex>;

// The same limits IsPlayablePcm sets for a format's own rate.
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 200000;

// SDL counts in bytes: 4096 bytes of stereo are 1024 frames. The channel count is read without the
// lock, which relies on SetFormat closing the output before changing it.
void FillOutput(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    const size_t frameBytes = sizeof(int16_t) * size_t(mixer->Channels());
    mixer->Render(reinterpret_cast<int16_t*>(stream), size_t(bytes) / frameBytes);
}

}  // namespace

SoundBuffer::SoundBuffer(std::shared_ptr<Mixer> mixer, uint32_t flags)
    : mixer_(std::move(mixer)), flags_(flags) {}

// The mixer holds a raw pointer to voice_, so it must be unregistered before the memory goes. A
// buffer without data was never registered.
SoundBuffer::~SoundBuffer() {
    if (!voice_.data) return;
    Guard lock(mixer_->Lock());
    mixer_->RemoveVoice(&voice_);
}

// There is no reference count: one call ends the buffer, and the pointer is invalid afterwards.
void SoundBuffer::Release() {
    delete this;
}

// Continues from the current position, so a stopped buffer resumes where it was. On a voice
// already playing this just updates the looping flag. The priority is ignored, and a primary
// buffer reports success without doing anything.
int32_t SoundBuffer::Play(uint32_t, uint32_t flags) {
    if (!voice_.data) return kSOk;
    Guard lock(mixer_->Lock());
    voice_.playing = true;
    voice_.looping = (flags & kDsbPlayLooping) != 0;
    return kSOk;
}

int32_t SoundBuffer::Stop() {
    Guard lock(mixer_->Lock());
    voice_.playing = false;
    return kSOk;
}

int32_t SoundBuffer::SetCurrentPosition(uint32_t bytes) {
    if (!voice_.data) return kEInvalidArg;
    Guard lock(mixer_->Lock());
    // Rounds down to a whole frame: byte 7 of 4-byte frames selects frame 1. Rejecting positions
    // at or past the end keeps MixVoice's index inside the data.
    const size_t frame = bytes / voice_.data->format.blockAlign;
    if (frame >= voice_.data->Frames()) return kEInvalidArg;
    voice_.position = double(frame);
    return kSOk;
}

// Drops the fraction left by resampling: position 10.7 with 4-byte frames reports byte 40.
int32_t SoundBuffer::GetCurrentPosition(uint32_t* playBytes) const {
    if (!playBytes || !voice_.data) return kEInvalidArg;
    Guard lock(mixer_->Lock());
    *playBytes = uint32_t(size_t(voice_.position) * voice_.data->format.blockAlign);
    return kSOk;
}

// The looping bit appears only together with the playing bit; a stopped looping buffer reports 0.
int32_t SoundBuffer::GetStatus(uint32_t* status) const {
    if (!status) return kEInvalidArg;
    Guard lock(mixer_->Lock());
    *status = voice_.playing ? uint32_t(kDsbStatusPlaying) |
                                   (voice_.looping ? uint32_t(kDsbStatusLooping) : 0u)
                             : 0u;
    return kSOk;
}

int32_t SoundBuffer::SetVolume(int32_t hundredthsDb) {
    if (!(flags_ & kDsbCapsCtrlVolume)) return kDsErrControlUnavail;
    if (hundredthsDb < kDsbVolumeMin || hundredthsDb > 0) return kEInvalidArg;
    Guard lock(mixer_->Lock());
    voice_.volume = hundredthsDb;
    return kSOk;
}

int32_t SoundBuffer::GetVolume(int32_t* hundredthsDb) const {
    if (!hundredthsDb) return kEInvalidArg;
    Guard lock(mixer_->Lock());
    *hundredthsDb = voice_.volume;
    return kSOk;
}

// The unit is hundredths of a decibel taken off the opposite side, so -10000 silences the right
// channel and 10000 the left.
int32_t SoundBuffer::SetPan(int32_t pan) {
    if (!(flags_ & kDsbCapsCtrlPan)) return kDsErrControlUnavail;
    if (pan < -10000 || pan > 10000) return kEInvalidArg;
    Guard lock(mixer_->Lock());
    voice_.pan = pan;
    return kSOk;
}

// Zero returns the voice to the data's own rate.
int32_t SoundBuffer::SetFrequency(uint32_t hertz) {
    if (!(flags_ & kDsbCapsCtrlFrequency)) return kDsErrControlUnavail;
    if (hertz != 0 && (hertz < kFrequencyMin || hertz > kFrequencyMax)) return kEInvalidArg;
    Guard lock(mixer_->Lock());
    voice_.frequency = hertz;
    return kSOk;
}

int32_t SoundBuffer::GetFrequency(uint32_t* hertz) const {
    if (!hertz || !voice_.data) return kEInvalidArg;
    Guard lock(mixer_->Lock());
    *hertz = voice_.frequency ? voice_.frequency : voice_.data->format.samplesPerSec;
    return kSOk;
}

// Hands out a scratch copy, so the mixer keeps playing the old bytes until Unlock. A range may
// wrap: with 1000 bytes, offset 900 and length 300, part1 has 100 bytes and part2 the first 200 of
// the buffer. A non-null lockScratch_ marks the lock as taken, so a second Lock fails until
// Unlock.
int32_t SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                          void** part2, uint32_t* bytes2, uint32_t flags) {
    if (!voice_.data || !part1 || !bytes1 || lockScratch_) return kEInvalidArg;
    const uint32_t size = uint32_t(voice_.data->bytes.size());
    if (flags & kDsbLockEntireBuffer) {
        offset = 0;
        bytes = size;
    }
    // Limiting bytes to the buffer's size means the range wraps at most once.
    if (offset >= size || bytes == 0 || bytes > size) return kEInvalidArg;
    lockScratch_.reset(new uint8_t[bytes]);
    lockOffset_ = offset;
    lockBytes_ = bytes;
    const uint32_t first = std::min(bytes, size - offset);
    {
        Guard lock(mixer_->Lock());
        std::memcpy(lockScratch_.get(), voice_.data->bytes.data() + offset, first);
        std::memcpy(lockScratch_.get() + first, voice_.data->bytes.data(), bytes - first);
    }
    *part1 = lockScratch_.get();
    *bytes1 = first;
    if (part2) *part2 = first < bytes ? lockScratch_.get() + first : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    return kSOk;
}

// Ignores the byte counts passed in and writes back the whole range remembered by Lock. Duplicates
// share the data, so they play the new bytes too.
int32_t SoundBuffer::Unlock(void* part1, uint32_t, void*, uint32_t) {
    if (!lockScratch_ || part1 != lockScratch_.get()) return kEInvalidArg;
    const uint32_t size = uint32_t(voice_.data->bytes.size());
    const uint32_t first = std::min(lockBytes_, size - lockOffset_);
    {
        Guard lock(mixer_->Lock());
        std::memcpy(voice_.data->bytes.data() + lockOffset_, lockScratch_.get(), first);
        std::memcpy(voice_.data->bytes.data(), lockScratch_.get() + first, lockBytes_ - first);
    }
    lockScratch_.reset();
    return kSOk;
}

int32_t SoundBuffer::Restore() {
    return kSOk;
}

int32_t SoundBuffer::SetFormat(const WaveFormat& format) {
    // Only primary buffers get a device_, so secondary ones are refused here. The device must
    // still exist.
    if (!device_) return kEInvalidArg;
    if (!IsPlayablePcm(format) || format.bitsPerSample != 16) return kDsErrBadFormat;
    if (int(format.samplesPerSec) == mixer_->Rate() && format.channels == mixer_->Channels())
        return kSOk;
    // Closing waits for a running callback, and that callback takes the mixer's lock. Closing with
    // the lock held could therefore deadlock.
    device_->CloseOutput();
    {
        Guard lock(mixer_->Lock());
        mixer_->SetOutput(int(format.samplesPerSec), format.channels);
    }
    // An offline device never starts audio, so there only the mixer's settings change.
    if (device_->audioStarted_) device_->OpenOutput();
    return kSOk;
}

SoundDevice::SoundDevice() : mixer_(std::make_shared<Mixer>()) {}

SoundDevice::~SoundDevice() {
    // The callback uses a plain pointer to the mixer, so the output must stop before mixer_ is
    // released.
    CloseOutput();
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int32_t SoundDevice::SetCooperativeLevel(WindowHandle, uint32_t) {
    return kSOk;
}

int32_t SoundDevice::CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) {
    if (!out) return kEInvalidArg;
    *out = nullptr;
    if (desc.flags & kDsbCapsPrimaryBuffer) {
        if (desc.bufferBytes != 0 || desc.format) return kEInvalidArg;
        auto* primary = new SoundBuffer(mixer_, desc.flags);
        primary->device_ = this;
        *out = primary;
        return kSOk;
    }
    if (!desc.format || !IsPlayablePcm(*desc.format)) return kDsErrBadFormat;
    // At least one whole frame is required, so a voice never has empty data.
    if (desc.bufferBytes < desc.format->blockAlign || desc.bufferBytes > kDsbSizeMax)
        return kEInvalidArg;
    auto data = std::make_shared<audio_detail::PcmData>();
    data->format = *desc.format;
    data->format.extraSize = 0;
    // Cuts a trailing partial frame, 1003 bytes of 4-byte frames becoming 1000, and fills with
    // silence, which is 0x80 for unsigned 8-bit samples.
    data->bytes.assign(desc.bufferBytes - desc.bufferBytes % desc.format->blockAlign,
                       desc.format->bitsPerSample == 8 ? 0x80 : 0);
    auto* buffer = new SoundBuffer(mixer_, desc.flags);
    buffer->voice_.data = std::move(data);
    Guard lock(mixer_->Lock());
    mixer_->AddVoice(&buffer->voice_);
    *out = buffer;
    return kSOk;
}

// Sound memory and settings are shared or copied, but the duplicate starts stopped, at position 0
// and not looping.
int32_t SoundDevice::DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out) {
    if (!out) return kEInvalidArg;
    *out = nullptr;
    if (!original || !original->voice_.data) return kEInvalidArg;
    auto* copy = new SoundBuffer(mixer_, original->flags_);
    Guard lock(mixer_->Lock());
    copy->voice_.data = original->voice_.data;
    copy->voice_.volume = original->voice_.volume;
    copy->voice_.pan = original->voice_.pan;
    copy->voice_.frequency = original->voice_.frequency;
    mixer_->AddVoice(&copy->voice_);
    *out = copy;
    return kSOk;
}

void SoundDevice::OpenOutput() {
    SDL_AudioSpec want{};
    want.freq = mixer_->Rate();
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(mixer_->Channels());
    want.samples = 1024;
    want.callback = FillOutput;
    want.userdata = mixer_.get();
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts to the hardware's format itself, so the mixer's rate
    // and channel count hold and have can be ignored. A result of 0 means failure and doubles as
    // the closed state.
    output_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output_ == 0) {
        std::fprintf(stderr, "sound: no audio output (%s); running silently\n", SDL_GetError());
        return;
    }
    // SDL opens devices paused; without this the callback would not run.
    SDL_PauseAudioDevice(output_, 0);
}

void SoundDevice::CloseOutput() {
    if (output_ == 0) return;
    SDL_CloseAudioDevice(output_);
    output_ = 0;
}

void SoundDevice::Release() {
    delete this;
}

// Advances the same voices the callback does, so with an open output the two would divide the
// sound between them.
void SoundDevice::RenderOffline(int16_t* out, size_t frames) {
    mixer_->Render(out, frames);
}

// Missing audio still yields a device and success; HasOutput tells the difference.
int32_t CreateSoundDevice(SoundDevice** out) {
    if (!out) return kEInvalidArg;
    auto* device = new SoundDevice;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device->audioStarted_ = true;
        device->OpenOutput();
    } else {
        std::fprintf(stderr, "sound: no audio driver (%s); running silently\n", SDL_GetError());
    }
    *out = device;
    return kSOk;
}

// Leaves audioStarted_ false, so the destructor does not shut down an SDL subsystem it never
// started.
SoundDevice* CreateOfflineSoundDevice() {
    return new SoundDevice;
}

}  // namespace platform

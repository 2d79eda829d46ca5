/*
 * Plays one sound several times at once by spreading the plays over a set of buffers. Play picks a
 * free buffer, restores its memory if the device lost it, refills it from the wave reader and
 * starts it. Results below zero are failures.
 */
#include "sound/sound_sample.h"

#include <cstring>

#include "app/game_random.h"
#include "platform/window/clock.h"

using namespace platform;

// The pointer array is copied, but the buffers and reader themselves are taken over and freed by
// the destructor. count must be at least 1 and no buffer null, since both are used here unchecked.
CSoundSample::CSoundSample(SoundBuffer** buffers, uint32_t bufferSize, uint32_t count,
                           CWaveReader* reader)
    : buffers_(new SoundBuffer*[count]), bufferSize_(bufferSize), reader_(reader), count_(count) {
    std::memcpy(buffers_, buffers, sizeof(SoundBuffer*) * count);
    FillBuffer(buffers_[0]);
    for (uint32_t i = 0; i < count_; ++i) buffers_[i]->SetCurrentPosition(0);
}

CSoundSample::~CSoundSample() {
    for (uint32_t i = 0; i < count_; ++i)
        if (buffers_[i]) buffers_[i]->Release();
    delete[] buffers_;
    delete reader_;
}

SoundBuffer* CSoundSample::GetBuffer(uint32_t index) const {
    if (!buffers_ || index >= count_) return nullptr;
    return buffers_[index];
}

SoundBuffer* CSoundSample::GetFreeBuffer() const {
    for (uint32_t i = 0; i < count_; ++i) {
        if (!buffers_[i]) continue;
        uint32_t status = 0;
        // A buffer whose status cannot be read counts as free.
        if (buffers_[i]->GetStatus(&status) < 0 || !(status & kDsbStatusPlaying))
            return buffers_[i];
    }
    // The cast keeps the index in range even for a negative random number. The slot may be null,
    // which Play reports as kEFail.
    return buffers_[uint32_t(GameRand()) % count_];
}

// Returns kSFalse, which is not a failure, when nothing was lost. A restored buffer has memory but
// not its sound, so restored tells the caller to refill it. The call waits in 10 ms steps while
// the device stays unavailable.
int32_t CSoundSample::RestoreBuffer(SoundBuffer* buffer, bool* restored) {
    if (!buffer) return kCoENotInitialized;
    if (restored) *restored = false;
    uint32_t status = 0;
    int32_t result = buffer->GetStatus(&status);
    if (result < 0) return result;
    if (!(status & kDsbStatusBufferLost)) return kSFalse;
    while ((result = buffer->Restore()) == kDsErrBufferLost) SleepMs(10);
    if (result < 0) return result;
    if (restored) *restored = true;
    return kSOk;
}

int32_t CSoundSample::FillBuffer(SoundBuffer* buffer) {
    if (!buffer) return kCoENotInitialized;
    int32_t result = RestoreBuffer(buffer, nullptr);
    if (result < 0) return result;
    void* memory = nullptr;
    uint32_t lockedBytes = 0;
    result = buffer->Lock(0, bufferSize_, &memory, &lockedBytes, nullptr, nullptr, 0);
    if (result < 0) return result;
    auto* bytes = static_cast<uint8_t*>(memory);
    uint32_t read = 0;
    // An earlier fill may have left the reader at its end.
    result = reader_->Rewind();
    if (result >= 0) result = reader_->Read(bytes, lockedBytes, &read);
    if (result < 0) {
        buffer->Unlock(memory, lockedBytes, nullptr, 0);
        return result;
    }
    // 8-bit samples are unsigned with their middle at 0x80; wider ones are signed around 0. If 900
    // of 1000 bytes are read, the last 100 become silence.
    const uint8_t silence = reader_->Format()->bitsPerSample == 8 ? 0x80 : 0;
    if (read < lockedBytes) std::memset(bytes + read, silence, lockedBytes - read);
    buffer->Unlock(memory, lockedBytes, nullptr, 0);
    return kSOk;
}

int32_t CSoundSample::Play(uint32_t priority, uint32_t flags) {
    if (!buffers_) return kCoENotInitialized;
    SoundBuffer* buffer = GetFreeBuffer();
    if (!buffer) return kEFail;
    bool restored = false;
    const int32_t result = RestoreBuffer(buffer, &restored);
    if (result < 0) return result;
    if (restored) {
        FillBuffer(buffer);
        RewindAll();
    }
    return buffer->Play(priority, flags);
}

int32_t CSoundSample::StopAll() {
    if (!buffers_) return kCoENotInitialized;
    // ORing keeps the sign bit, so the result is negative if one call failed, but it need not be a
    // real error code.
    int32_t result = 0;
    for (uint32_t i = 0; i < count_; ++i)
        if (buffers_[i]) result |= buffers_[i]->Stop();
    return result;
}

int32_t CSoundSample::RewindAll() {
    if (!buffers_) return kCoENotInitialized;
    int32_t result = 0;
    for (uint32_t i = 0; i < count_; ++i)
        if (buffers_[i]) result |= buffers_[i]->SetCurrentPosition(0);
    return result;
}

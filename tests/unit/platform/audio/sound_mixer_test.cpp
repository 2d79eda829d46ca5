/*
 * Plays short generated sounds through an offline device and measures the samples that come out.
 * MakeBuffer creates a mono 16-bit buffer and fills it through Lock and Unlock; Render then pulls
 * a number of stereo frames and splits them into sides for Peak, Rms and CrossingsPerFrame.
 * Playback moves on just as far as Render asks, so results do not depend on timing. Tests create
 * the device before its buffers, so the buffers are released first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/sound_device.h"
#include "support/sound/wave_images.h"

using namespace platform;

namespace {

// Devices and buffers are given back through Release, not delete, so the smart pointers need their
// own deleters.
struct DeviceDeleter {
    void operator()(SoundDevice* d) const { d->Release(); }
};
struct BufferDeleter {
    void operator()(SoundBuffer* b) const { b->Release(); }
};
using DevicePtr = std::unique_ptr<SoundDevice, DeviceDeleter>;
using BufferPtr = std::unique_ptr<SoundBuffer, BufferDeleter>;

// Without these flags a buffer refuses volume and frequency changes, as the last but one test
// shows.
constexpr uint32_t kAllControls = kDsbCapsCtrlVolume | kDsbCapsCtrlPan | kDsbCapsCtrlFrequency;

BufferPtr MakeBuffer(SoundDevice& device, const std::vector<int16_t>& samples, uint32_t rate) {
    WaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = 1;
    format.samplesPerSec = rate;
    format.bitsPerSample = 16;
    format.blockAlign = 2;
    format.avgBytesPerSec = rate * 2;
    SoundBufferDesc desc;
    desc.flags = kAllControls;
    desc.bufferBytes = uint32_t(samples.size() * 2);
    // The description just points at this local format, which therefore has to last through
    // CreateSoundBuffer.
    desc.format = &format;
    SoundBuffer* buffer = nullptr;
    EXPECT_EQ(device.CreateSoundBuffer(desc, &buffer), kSOk);
    void* memory = nullptr;
    uint32_t bytes = 0;
    // Locking the whole buffer from 0 cannot wrap round its end, so no second region is asked for.
    EXPECT_EQ(buffer->Lock(0, desc.bufferBytes, &memory, &bytes, nullptr, nullptr, 0), kSOk);
    std::memcpy(memory, samples.data(), bytes);
    buffer->Unlock(memory, bytes, nullptr, 0);
    return BufferPtr(buffer);
}

struct Rendered {
    std::vector<int16_t> left, right;
};

Rendered Render(SoundDevice& device, size_t frames) {
    std::vector<int16_t> out(frames * 2);
    device.RenderOffline(out.data(), frames);
    Rendered r;
    // Output is interleaved: frame i has its left sample at 2i and its right one at 2i + 1.
    for (size_t i = 0; i < frames; ++i) {
        r.left.push_back(out[2 * i]);
        r.right.push_back(out[2 * i + 1]);
    }
    return r;
}

int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    // Widened to int first, as the magnitude of -32768 does not fit in 16 bits.
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

double Rms(const std::vector<int16_t>& s) {
    // The sum is divided by the sample count, so the input must not be empty.
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return std::sqrt(sum / double(s.size()));
}

// Rising zero crossings per frame, i.e. the tone's frequency over the output rate.
double CrossingsPerFrame(const std::vector<int16_t>& s) {
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    return double(crossings) / double(s.size());
}

}  // namespace

TEST(SoundMixer, VolumeSetsPeakAndLoudness) {
    DevicePtr device(CreateOfflineSoundDevice());
    BufferPtr tone = MakeBuffer(*device, sound_test::Sine(441, 44100, 44100, 0.5), 44100);
    // Volume is in hundredths of a decibel: -600 is -6 dB, a gain of 10^(-6/20) = 0.501187.
    const struct {
        int32_t volume;
        double gain;
    } cases[] = {{0, 1.0}, {-600, 0.501187}};
    for (const auto& c : cases) {
        ASSERT_EQ(tone->SetVolume(c.volume), kSOk);
        // Rewinds, so both volumes are measured over the same stretch of the tone.
        ASSERT_EQ(tone->SetCurrentPosition(0), kSOk);
        ASSERT_EQ(tone->Play(0, kDsbPlayLooping), kSOk);
        const Rendered r = Render(*device, 8820);
        tone->Stop();
        // Half of full scale is about 16384, or 8211 at -6 dB. A sine's RMS is its peak over the
        // square root of 2.
        const double peak = 0.5 * 32767 * c.gain;
        EXPECT_NEAR(Peak(r.left), peak, 3) << c.volume;
        EXPECT_NEAR(Peak(r.right), peak, 3) << c.volume;
        EXPECT_NEAR(Rms(r.left), peak / std::sqrt(2.0), peak * 0.01) << c.volume;
    }
}

TEST(SoundMixer, PanHardLeftAndRightSilenceTheOtherSide) {
    DevicePtr device(CreateOfflineSoundDevice());
    BufferPtr tone = MakeBuffer(*device, sound_test::Sine(441, 44100, 4410, 0.5), 44100);
    tone->Play(0, kDsbPlayLooping);
    // The tone is already playing: a new pan has to act on the next render. The side panned to
    // keeps its full level.
    ASSERT_EQ(tone->SetPan(-10000), kSOk);
    Rendered r = Render(*device, 4410);
    EXPECT_NEAR(Peak(r.left), 16384, 3);
    EXPECT_EQ(Peak(r.right), 0);
    ASSERT_EQ(tone->SetPan(10000), kSOk);
    r = Render(*device, 4410);
    EXPECT_EQ(Peak(r.left), 0);
    EXPECT_NEAR(Peak(r.right), 16384, 3);
    // 10000 is the last value accepted.
    EXPECT_EQ(tone->SetPan(10001), kEInvalidArg);
}

TEST(SoundMixer, DoubledFrequencyHalvesTheTonesPeriod) {
    DevicePtr device(CreateOfflineSoundDevice());
    BufferPtr tone = MakeBuffer(*device, sound_test::Sine(441, 22050, 22050, 0.5), 22050);
    tone->Play(0, kDsbPlayLooping);
    const double base = CrossingsPerFrame(Render(*device, 44100).left);
    // The buffer's 22050 Hz is resampled to the output's 44100, so 441 Hz gives 0.01 crossings a
    // frame. The tolerance allows about 4 crossings in 44100 frames.
    EXPECT_NEAR(base, 441.0 / 44100, 1e-4);
    // Playing the samples twice as fast raises the tone to 882 Hz, or 0.02 crossings a frame.
    ASSERT_EQ(tone->SetFrequency(44100), kSOk);
    EXPECT_NEAR(CrossingsPerFrame(Render(*device, 44100).left), 2 * base, 1e-4);
}

TEST(SoundMixer, OneShotsStopAndRewindWhileLoopsWrap) {
    DevicePtr device(CreateOfflineSoundDevice());
    BufferPtr once = MakeBuffer(*device, std::vector<int16_t>(100, 1000), 44100);
    once->Play(0, 0);
    Rendered r = Render(*device, 300);
    // Buffer and output rates match, so 100 samples fill 100 frames and the other 200 are silent.
    EXPECT_EQ(std::count(r.left.begin(), r.left.end(), 1000), 100);
    // Both start at 1, so reading 0 shows that the calls wrote them.
    uint32_t status = 1, position = 1;
    once->GetStatus(&status);
    once->GetCurrentPosition(&position);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(position, 0u) << "a finished one-shot plays from the top next time";

    once->Play(0, kDsbPlayLooping);
    r = Render(*device, 300);
    // Three passes over 100 samples, with no gap where the loop wraps.
    EXPECT_EQ(std::count(r.left.begin(), r.left.end(), 1000), 300);
    once->GetStatus(&status);
    EXPECT_EQ(status, uint32_t(kDsbStatusPlaying | kDsbStatusLooping));
}

TEST(SoundMixer, DuplicatesShareMemoryAndPlayOnTheirOwn) {
    DevicePtr device(CreateOfflineSoundDevice());
    BufferPtr original = MakeBuffer(*device, std::vector<int16_t>(64, 500), 44100);
    SoundBuffer* raw = nullptr;
    ASSERT_EQ(device->DuplicateSoundBuffer(original.get(), &raw), kSOk);
    BufferPtr copy(raw);
    copy->Play(0, kDsbPlayLooping);
    // The samples are constant, so frame 10 stands for the whole render.
    EXPECT_EQ(Render(*device, 64).left[10], 500);
    original->Play(0, kDsbPlayLooping);
    EXPECT_EQ(Render(*device, 64).left[10], 1000) << "two plays of one sound add up";

    void* memory = nullptr;
    uint32_t bytes = 0;
    // With kDsbLockEntireBuffer the length of 0 is ignored, and bytes returns the buffer's size.
    ASSERT_EQ(original->Lock(0, 0, &memory, &bytes, nullptr, nullptr, kDsbLockEntireBuffer), kSOk);
    std::fill_n(static_cast<int16_t*>(memory), bytes / 2, int16_t(-300));
    original->Unlock(memory, bytes, nullptr, 0);
    // Stopping the original leaves the duplicate playing, so -300 is its output alone.
    original->Stop();
    EXPECT_EQ(Render(*device, 64).left[10], -300) << "the duplicate plays the new data";
}

TEST(SoundMixer, RefusesFormatsAndControlsItCannotPlay) {
    DevicePtr device(CreateOfflineSoundDevice());
    WaveFormat format;
    format.formatTag = 2;
    format.channels = 1;
    format.samplesPerSec = 22050;
    format.bitsPerSample = 16;
    format.blockAlign = 2;
    SoundBufferDesc desc;
    desc.bufferBytes = 64;
    desc.format = &format;
    SoundBuffer* buffer = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(desc, &buffer), kDsErrBadFormat);
    format.formatTag = kWaveFormatPcm;
    // One channel of 16 bits needs a block of 2 bytes, so 3 contradicts the other fields.
    format.blockAlign = 3;
    EXPECT_EQ(device->CreateSoundBuffer(desc, &buffer), kDsErrBadFormat);
    format.blockAlign = 2;
    ASSERT_EQ(device->CreateSoundBuffer(desc, &buffer), kSOk);
    BufferPtr plain(buffer);
    EXPECT_EQ(plain->SetVolume(-100), kDsErrControlUnavail) << "created without volume control";
    EXPECT_EQ(plain->SetFrequency(44100), kDsErrControlUnavail);
    // The buffer is 64 bytes long, so position 64 is already past its end.
    EXPECT_EQ(plain->SetCurrentPosition(64), kEInvalidArg);
}

// Every effect of the game's bank peaks at 23197. One alone, or anything quieter than the
// knee, comes out as it went in (give or take the one step of the output's scale); many of them
// together come out no quieter the more there are, but never at full scale.
TEST(SoundMixer, LoudMixesBendUnderFullScaleAndQuietOnesPassUnchanged) {
    // Three voices of 8000 add up to 24000 and still pass unchanged. Two of 23197 add up to 46394,
    // beyond 16 bits, so they have to be bent.
    const struct {
        int voices;
        int16_t sample;
        int exactly;  // the output when it passes unchanged, else 0
    } cases[] = {
        {1, 23197, 23197}, {1, -23197, -23197}, {3, 8000, 24000}, {2, 23197, 0},
        {3, 23197, 0},     {8, 23197, 0},       {8, -32768, 0},
    };
    // Holds the last output from positive samples. The rows of 23197 must stay in rising order of
    // voices for the comparison to mean anything.
    int previous = 0;
    for (const auto& c : cases) {
        // A new device per row, so no voice from the row before is still playing.
        DevicePtr device(CreateOfflineSoundDevice());
        std::vector<BufferPtr> voices;
        for (int v = 0; v < c.voices; ++v) {
            voices.push_back(MakeBuffer(*device, std::vector<int16_t>(64, c.sample), 44100));
            voices.back()->Play(0, kDsbPlayLooping);
        }
        const Rendered r = Render(*device, 64);
        const int out = r.left[10];
        SCOPED_TRACE(testing::Message() << c.voices << " x " << c.sample << " gave " << out);
        EXPECT_EQ(r.right[10], out);
        if (c.exactly) {
            EXPECT_NEAR(out, c.exactly, 1);
        } else {
            // Bent output has to land above 24000, the loudest sum that passed unchanged, and
            // below full scale, even for eight voices at -32768.
            EXPECT_LT(std::abs(out), 32767);
            EXPECT_GT(std::abs(out), 24000);
            if (c.sample > 0) {
                EXPECT_GE(out, previous) << "more voices, no quieter";
            }
        }
        if (c.sample > 0) previous = out;
    }
}

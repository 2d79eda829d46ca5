// Mixer cost: 32 buffers playing at once, each looping at its own volume, pan and rate.
// realtime_share is the time one second of mixed audio takes, as a share of that second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/sound_device.h"

namespace {

constexpr int kBuffers = 32;
constexpr size_t kOutputRate = 44100;

void BM_MixThirtyTwoBuffers(benchmark::State& state) {
    platform::SoundDevice* device = platform::CreateOfflineSoundDevice();
    platform::WaveFormat format;
    format.formatTag = platform::kWaveFormatPcm;
    format.channels = 1;
    format.samplesPerSec = 22050;
    format.bitsPerSample = 16;
    format.blockAlign = 2;
    format.avgBytesPerSec = 44100;
    std::vector<platform::SoundBuffer*> buffers;
    for (int i = 0; i < kBuffers; ++i) {
        platform::SoundBufferDesc desc;
        desc.flags = platform::kDsbCapsCtrlVolume | platform::kDsbCapsCtrlPan |
                     platform::kDsbCapsCtrlFrequency;
        desc.bufferBytes = 22050 * 2;
        desc.format = &format;
        platform::SoundBuffer* buffer = nullptr;
        device->CreateSoundBuffer(desc, &buffer);
        void* memory = nullptr;
        uint32_t bytes = 0;
        buffer->Lock(0, desc.bufferBytes, &memory, &bytes, nullptr, nullptr, 0);
        auto* samples = static_cast<int16_t*>(memory);
        for (uint32_t s = 0; s < bytes / 2; ++s)
            samples[s] = int16_t(3000 * std::sin(0.05 * (i + 1) * s));
        buffer->Unlock(memory, bytes, nullptr, 0);
        buffer->SetVolume(-100 * i);
        buffer->SetPan(600 * (i - kBuffers / 2));
        buffer->SetFrequency(uint32_t(12000 + 700 * i));
        buffer->Play(0, platform::kDsbPlayLooping);
        buffers.push_back(buffer);
    }
    std::vector<int16_t> out(kOutputRate * 2);
    for (auto _ : state) {
        device->RenderOffline(out.data(), kOutputRate);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_share"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (platform::SoundBuffer* buffer : buffers) buffer->Release();
    device->Release();
}

}  // namespace

BENCHMARK(BM_MixThirtyTwoBuffers)->Unit(benchmark::kMillisecond);

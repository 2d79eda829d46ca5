// Mixer cost: 32 buffers playing at once, each looping at its own volume, pan and rate.
// realtime_share is the time one second of mixed audio takes, as a share of that second.
// And what the audio callback costs the main thread while music is synthesised, and what
// streaming the course music costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/music/music_engine.h"
#include "support/sound/offline_streamed_track.h"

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

namespace {

// A MIDI file of sixteen eight-note chords, half a beat each, that a performance repeats
// without end: enough voices to keep the synthesiser busy.
std::vector<uint8_t> ChordsMidi() {
    std::vector<uint8_t> track = {0x00, 0xC0, 0x00};
    for (int chord = 0; chord < 16; ++chord) {
        for (int n = 0; n < 8; ++n)
            track.insert(track.end(), {0x00, 0x90, uint8_t(36 + chord + 7 * n), 100});
        track.insert(track.end(), {0x81, 0x70});  // 240 ticks, then every note off
        for (int n = 0; n < 8; ++n) {
            if (n > 0) track.push_back(0x00);
            track.insert(track.end(), {0x80, uint8_t(36 + chord + 7 * n), 0});
        }
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                                 0,   0,   1,   0x01, 0xE0, 'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(uint8_t(track.size() >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// A main-thread sound call (a loop sound's volume, as the race sets every step) made while
// another thread is inside a 1024-frame audio callback with MIDI music playing: the time is
// that call's, so it shows how long a callback holds the main thread. callback_us is the
// callback's own mean duration.
void BM_SoundCallDuringMidiCallback(benchmark::State& state) {
    platform::SoundDevice* device = platform::CreateOfflineSoundDevice();
    platform::MusicPerformance* performance = nullptr;
    platform::CreateMusicPerformance(&performance);
    performance->InitAudio(device, platform::kMusicAudioPathDynamicStereo, 32,
                           platform::kMusicAudioAll);
    platform::MusicLoader loader;
    const std::vector<uint8_t> midi = ChordsMidi();
    platform::MusicSegment* segment = nullptr;
    if (loader.GetSegmentFromMemory(midi.data(), midi.size(), &segment) < 0 ||
        segment->SetRepeats(-1) < 0 || performance->PlaySegmentEx(segment, 0, 0, nullptr) < 0) {
        state.SkipWithError("no MIDI playback (soundfont missing?)");
        if (segment) segment->Release();
        performance->Release();
        device->Release();
        return;
    }

    platform::WaveFormat format;
    format.formatTag = platform::kWaveFormatPcm;
    format.channels = 1;
    format.samplesPerSec = 18050;
    format.bitsPerSample = 16;
    format.blockAlign = 2;
    format.avgBytesPerSec = 36100;
    platform::SoundBufferDesc desc;
    desc.flags = platform::kDsbCapsCtrlVolume | platform::kDsbCapsCtrlFrequency;
    desc.bufferBytes = 18050 * 2;
    desc.format = &format;
    platform::SoundBuffer* loop = nullptr;
    device->CreateSoundBuffer(desc, &loop);
    loop->Play(0, platform::kDsbPlayLooping);

    constexpr size_t kCallbackFrames = 1024;
    std::atomic<bool> running{true};
    std::atomic<int64_t> started{0}, callbackNs{0}, finished{0};
    std::thread audio([&] {
        std::vector<int16_t> out(kCallbackFrames * 2);
        while (running.load()) {
            ++started;
            const auto start = std::chrono::steady_clock::now();
            device->RenderOffline(out.data(), kCallbackFrames);
            callbackNs += (std::chrono::steady_clock::now() - start).count();
            ++finished;
            // The main thread's turn between callbacks.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int volume = 0;
    int64_t previous = started.load();
    for (auto _ : state) {
        // One call in each callback, a little after it has begun.
        while (started.load() == previous) std::this_thread::yield();
        previous = started.load();
        const auto begun = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - begun < std::chrono::microseconds(20)) {
        }
        const auto start = std::chrono::steady_clock::now();
        loop->SetVolume(-(volume++ % 2000));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    running = false;
    audio.join();
    state.counters["callback_us"] =
        finished ? double(callbackNs) / double(finished.load()) / 1000.0 : 0.0;
    loop->Release();
    segment->Release();
    performance->CloseDown();
    performance->Release();
    device->Release();
}

}  // namespace

BENCHMARK(BM_SoundCallDuringMidiCallback)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

namespace {

// The course music (Ogg Vorbis, streamed through the stream player and decoded as it is read)
// playing alone: realtime_share is the process's time, streaming thread included, for one
// second of audio, as a share of that second.
void BM_StreamTheCourseMusic(benchmark::State& state) {
    testing_support::OfflineStreamedTrack music(1);
    if (!music.Playing()) {
        state.SkipWithError("the course music does not load");
        return;
    }
    std::vector<int16_t> out(kOutputRate * 2);
    for (auto _ : state) {
        music.Render(out.data(), kOutputRate);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_share"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_StreamTheCourseMusic)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

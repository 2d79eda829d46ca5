// A streamed WAVE segment playing: the performance's streaming thread reads the stream ahead
// into a ring that the mixer drains, never under the mixer's lock. A render that finds the ring
// empty reads the stream itself, so offline rendering hears exactly what a live device would.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/music/music_engine.h"
#include "platform/music/resampler.h"

namespace platform::music_detail {

class StreamSource : public audio_detail::MixSource {
public:
    // repeats: 0 once, n further plays, -1 without end. Holds a reference to the stream.
    StreamSource(const MusicSegment::Streamed& streamed, int32_t repeats);
    ~StreamSource() override;
    bool Render(float* out, size_t frames, int rate) override;
    // Reads until the ring is full or the stream has nothing more.
    void Fill();
    // Returns once the stream is no longer read, and lets it go.
    void Halt();
    bool Ended();

private:
    bool ReadChunk();  // needs readMutex_
    size_t TakeFromRing();
    bool More();

    std::mutex readMutex_;  // held across every read of the stream
    MusicStream* stream_;
    WaveFormat format_;
    uint64_t dataStart_;
    uint64_t dataSize_;
    uint64_t read_ = 0;  // bytes of this play
    bool seekPending_ = true;
    int32_t repeatsLeft_;
    bool ended_ = false;
    std::vector<uint8_t> bytes_;  // one read, and a part frame carried to the next
    size_t carry_ = 0;

    std::mutex ringMutex_;
    std::vector<float> ring_;  // interleaved stereo at the stream's rate
    size_t ringHead_ = 0;
    size_t ringFrames_ = 0;

    Resampler resampler_;  // the renderer's: frames taken from the ring
};

// The thread that keeps every playing stream's ring filled.
class StreamReader {
public:
    StreamReader() = default;
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;
    void Add(std::shared_ptr<StreamSource> source);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::vector<std::shared_ptr<StreamSource>> sources_;
    std::thread thread_;
};

}  // namespace platform::music_detail

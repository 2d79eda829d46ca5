/*
 * Plays PCM from a stream in two stages: a read step turns chunks into stereo floats in a ring,
 * and a render drains the ring into the resampler, which adds to the mixer's buffer. readMutex_
 * guards the stream and its progress, ringMutex_ the ring; where both are held, readMutex_ is
 * taken first. A background loop keeps the rings filled, and a render that outruns it runs the
 * same read step itself. Frames already in the ring are still played after the source has ended.
 */
#include "platform/music/stream_source.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace platform::music_detail {
namespace {

constexpr size_t kChunkFrames = 4096;
constexpr size_t kRingFrames = 32768;  // about three quarters of a second ahead
constexpr auto kReaderPeriod = std::chrono::milliseconds(10);

// Maps a sample to -1 up to just under 1. Eight-bit samples are unsigned around 128, so 0 gives -1
// and 128 gives 0; any other depth is read as signed 16-bit little-endian, so the bytes 00 80 give
// -1.
float Sample(const WaveFormat& format, const uint8_t* frame, int channel) {
    if (format.bitsPerSample == 8) return (float(frame[channel]) - 128.0f) / 128.0f;
    const int16_t s = int16_t(uint16_t(frame[2 * channel]) | uint16_t(frame[2 * channel + 1]) << 8);
    return float(s) / 32768.0f;
}

}  // namespace

StreamSource::StreamSource(const MusicSegment::Streamed& streamed, int32_t repeats)
    : stream_(streamed.stream),
      format_(streamed.format),
      dataStart_(streamed.dataStart),
      dataSize_(streamed.dataSize),
      repeatsLeft_(repeats),
      bytes_(kChunkFrames * streamed.format.blockAlign),
      ring_(2 * kRingFrames) {
    stream_->AddRef();
}

StreamSource::~StreamSource() {
    Halt();
}

void StreamSource::Halt() {
    std::lock_guard<std::mutex> lock(readMutex_);
    // Set before the stream is let go, so a later ReadChunk returns before it touches the null
    // pointer. The destructor may call this a second time, and then nothing is released twice.
    ended_ = true;
    if (stream_) stream_->Release();
    stream_ = nullptr;
}

bool StreamSource::Ended() {
    std::lock_guard<std::mutex> lock(readMutex_);
    return ended_;
}

bool StreamSource::ReadChunk() {
    if (ended_) return false;
    {
        std::lock_guard<std::mutex> ring(ringMutex_);
        // A chunk is read only when it fits whole: 28672 waiting frames still leave room, 28673 do
        // not. Frames are added only under readMutex_, so the room cannot shrink after this lock
        // is dropped.
        if (ringFrames_ + kChunkFrames > kRingFrames) return false;
    }
    if (read_ >= dataSize_ && !seekPending_) {
        if (repeatsLeft_ == 0) {
            ended_ = true;
            return false;
        }
        // A count of 2 gives three plays in all; -1 is never counted down and so repeats without
        // end.
        if (repeatsLeft_ > 0) --repeatsLeft_;
        seekPending_ = true;
    }
    if (seekPending_) {
        // Every play and every repeat starts at the first sample.
        if (stream_->Seek(int64_t(dataStart_), kStreamSeekSet, nullptr) < 0) {
            ended_ = true;
            return false;
        }
        seekPending_ = false;
        read_ = 0;
        // A part frame left at the end of one play must not be joined to the first bytes of the
        // next.
        carry_ = 0;
    }
    // Stops at the end of the sample data, so whatever follows it in the stream is not played.
    // With no data at all this is 0 and the check below ends the source, even one that repeats for
    // ever.
    const uint32_t want = uint32_t(std::min<uint64_t>(bytes_.size() - carry_, dataSize_ - read_));
    uint32_t got = 0;
    if (stream_->Read(bytes_.data() + carry_, want, &got) < 0 || got == 0 || got > want) {
        // A stream that fails or runs dry falls silent.
        ended_ = true;
        return false;
    }
    read_ += got;
    const size_t total = carry_ + got;
    const size_t frames = total / format_.blockAlign;
    const size_t whole = frames * format_.blockAlign;
    std::lock_guard<std::mutex> ring(ringMutex_);
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* frame = bytes_.data() + i * format_.blockAlign;
        const float left = Sample(format_, frame, 0);
        const float right = format_.channels == 2 ? Sample(format_, frame, 1) : left;
        const size_t at = (ringHead_ + ringFrames_) % kRingFrames;
        ring_[2 * at] = left;
        ring_[2 * at + 1] = right;
        ++ringFrames_;
    }
    // With 4-byte frames, 4098 bytes make 1024 frames and leave 2 bytes, which move to the front
    // for the next read to complete.
    carry_ = total - whole;
    std::memmove(bytes_.data(), bytes_.data() + whole, carry_);
    return true;
}

// A read at a time, so a render that found the ring empty waits for one read at most.
void StreamSource::Fill() {
    for (;;) {
        std::lock_guard<std::mutex> lock(readMutex_);
        if (!ReadChunk()) return;
    }
}

size_t StreamSource::TakeFromRing() {
    std::vector<float>& frames = resampler_.Frames();
    std::lock_guard<std::mutex> ring(ringMutex_);
    const size_t taken = ringFrames_;
    for (size_t i = 0; i < taken; ++i) {
        frames.push_back(ring_[2 * ringHead_]);
        frames.push_back(ring_[2 * ringHead_ + 1]);
        ringHead_ = (ringHead_ + 1) % kRingFrames;
    }
    ringFrames_ = 0;
    return taken;
}

// The ring's frames; when it is empty the stream is read here.
bool StreamSource::More() {
    // Must come before new frames are appended, or the resampler's buffer would grow for the whole
    // play.
    resampler_.Compact();
    for (;;) {
        if (TakeFromRing() > 0) return true;
        std::lock_guard<std::mutex> lock(readMutex_);
        // A false result alone may only mean that the reader filled the ring meanwhile, so the
        // loop goes round. Once ended, one last take collects frames added since the take above.
        if (!ReadChunk() && ended_) return TakeFromRing() > 0;
    }
}

bool StreamSource::Render(float* out, size_t frames, int rate) {
    return resampler_.Render(out, frames, double(format_.samplesPerSec) / double(rate),
                             [this] { return More(); });
}

StreamReader::~StreamReader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that the loop cannot miss it between its test and its wait.
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void StreamReader::Add(std::shared_ptr<StreamSource> source) {
    std::lock_guard<std::mutex> lock(mutex_);
    sources_.push_back(std::move(source));
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_all();
}

void StreamReader::Run() {
    std::vector<std::shared_ptr<StreamSource>> sources;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        std::erase_if(sources_, [](const std::shared_ptr<StreamSource>& s) { return s->Ended(); });
        // The copy lets the slow reads run without mutex_, so Add does not wait for them, and
        // keeps each source alive meanwhile.
        sources = sources_;
        lock.unlock();
        for (const std::shared_ptr<StreamSource>& source : sources) source->Fill();
        sources.clear();
        lock.lock();
        wake_.wait_for(lock, kReaderPeriod, [this] { return quit_; });
    }
}

}  // namespace platform::music_detail

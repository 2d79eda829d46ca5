/*
 * Plays music segments through a performance on an offline sound device and checks the samples
 * that come out. The fixture builds the chain of device, performance, audio path and loader; a
 * test loads a segment from an in-memory image, a file or a stream, starts it with PlaySegmentEx
 * and then pulls frames with Render. Time moves only as frames are rendered, so positions, repeats
 * and volume ramps can be checked to the frame. Constant-level waves make gains and sums readable
 * from a single sample. The later tests add a second thread, or a stream that logs its reads and
 * counts its references, to check what stopping and releasing leave behind.
 */
#include "platform/music/music_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "support/sound/music_images.h"
#include "support/sound/wave_images.h"
#include "support/working_folder.h"

using namespace platform;
using sound_test::Bytes;
using sound_test::MidiNote;
using sound_test::OggSine;

namespace {

// An offline device with a performance on it, and the segments a test makes.
class MusicEngineTest : public testing::Test {
protected:
    // The order matters: the performance is tied to the device by InitAudio before a path is made
    // on it. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        device_ = CreateOfflineSoundDevice();
        ASSERT_EQ(CreateMusicPerformance(&performance_), kSOk);
        ASSERT_EQ(
            performance_->InitAudio(device_, kMusicAudioPathDynamicStereo, 32, kMusicAudioAll),
            kSOk);
        ASSERT_EQ(
            performance_->CreateStandardAudioPath(kMusicAudioPathDynamicStereo, 2, true, &path_),
            kSOk);
        CreateMusicLoader(&loader_);
    }
    // Roughly the reverse of SetUp: segments and path go first, then the performance is closed
    // down and released, and the device it renders into goes last.
    void TearDown() override {
        for (MusicSegment* s : segments_) s->Release();
        path_->Release();
        performance_->CloseDown();
        performance_->Release();
        loader_->Release();
        device_->Release();
    }
    // The fixture keeps the reference and releases it in TearDown, so a test must not release the
    // result itself. A refused image fails the test but does not stop it, and null comes back;
    // tests that go on to use the segment's methods may need their own ASSERT.
    MusicSegment* Segment(const Bytes& image) {
        MusicSegment* segment = nullptr;
        EXPECT_EQ(loader_->GetSegmentFromMemory(image.data(), image.size(), &segment), kSOk);
        if (segment) segments_.push_back(segment);
        return segment;
    }
    // Left channel of the next frames.
    std::vector<int16_t> Render(size_t frames) {
        // The device writes interleaved stereo, so 64 frames need 128 samples, and frame 10's left
        // sample is out[20].
        std::vector<int16_t> out(frames * 2), left(frames);
        device_->RenderOffline(out.data(), frames);
        for (size_t i = 0; i < frames; ++i) left[i] = out[2 * i];
        return left;
    }

    SoundDevice* device_ = nullptr;
    MusicPerformance* performance_ = nullptr;
    MusicAudioPath* path_ = nullptr;
    MusicLoader* loader_ = nullptr;
    std::vector<MusicSegment*> segments_;
};

// A constant signal lets one rendered sample show the total gain, or the sum of the plays,
// whatever the position in the wave.
Bytes Level(int16_t value, size_t frames) {
    return sound_test::Wave16(1, 44100, std::vector<int16_t>(frames, value));
}

// The input must not be empty, as the mean divides by its size. Squares are summed as doubles, so
// long loud buffers cannot overflow.
double Rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return std::sqrt(sum / double(s.size()));
}

}  // namespace

TEST_F(MusicEngineTest, PrimarySegmentsReplaceEachOtherAndSecondariesAddUp) {
    MusicSegment* a = Segment(Level(1000, 44100));
    MusicSegment* b = Segment(Level(3000, 44100));
    performance_->PlaySegmentEx(a, 0, 0, path_);
    EXPECT_EQ(Render(64)[10], 1000);
    performance_->PlaySegmentEx(b, 0, 0, path_);
    EXPECT_EQ(Render(64)[10], 3000) << "the first primary stopped";
    EXPECT_FALSE(performance_->IsPlaying(a));
    // The same segment may play twice at once. Secondaries leave the primary b running, so the sum
    // is 3000 + 1000 + 1000 = 5000.
    performance_->PlaySegmentEx(a, kMusicSegmentSecondary, 0, path_);
    performance_->PlaySegmentEx(a, kMusicSegmentSecondary, 0, path_);
    EXPECT_EQ(Render(64)[10], 5000);
    performance_->StopEx(a, 0, 0);
    EXPECT_EQ(Render(64)[10], 3000) << "stopping a segment stops all its plays";
    // A null segment means whatever is playing, here the primary b.
    performance_->StopEx(nullptr, 0, 0);
    EXPECT_EQ(Render(64)[10], 0);
}

TEST_F(MusicEngineTest, RepeatsPlayTheSegmentAgainAndThenEnd) {
    MusicSegment* once = Segment(Level(1000, 100));
    // The count is of extra passes: 2 repeats make 3 passes of 100 frames, so 300 of the 500
    // rendered frames hold 1000 and the rest are silent.
    ASSERT_EQ(once->SetRepeats(2), kSOk);
    performance_->PlaySegmentEx(once, kMusicSegmentSecondary, 0, nullptr);
    const std::vector<int16_t> out = Render(500);
    EXPECT_EQ(std::count(out.begin(), out.end(), 1000), 300);
    EXPECT_FALSE(performance_->IsPlaying(once));

    MusicSegment* endless = Segment(Level(1000, 100));
    endless->SetRepeats(-1);
    performance_->PlaySegmentEx(endless, kMusicSegmentSecondary, 0, nullptr);
    // Ten times the segment's length, so a play that did end would have done so by now.
    Render(1000);
    EXPECT_TRUE(performance_->IsPlaying(endless));
    // -1, for endless, is the lowest count accepted.
    EXPECT_EQ(once->SetRepeats(-2), kEInvalidArg);
}

TEST_F(MusicEngineTest, PathVolumeAndRampsScaleWhatPlaysOnThem) {
    MusicSegment* level = Segment(Level(10000, 44100));
    level->SetRepeats(-1);
    performance_->PlaySegmentEx(level, 0, 0, path_);
    path_->SetVolume(-600, 0);
    // Volumes are in hundredths of a decibel: -600 is -6 dB, a factor of 10^(-6/20) = 0.5012, so
    // 10000 becomes 5012. With the master also at -600 the total is -12 dB, a factor of 0.2512.
    EXPECT_NEAR(Render(64)[10], 5012, 2);
    performance_->SetMasterVolume(-600);
    EXPECT_NEAR(Render(64)[10], 2512, 2) << "the master volume stacks on the path's";
    performance_->SetMasterVolume(0);

    // With a time of 0 the volume is set at once, which gives the ramp its starting point. The
    // next call then climbs to 0 over 1000 ms, the 44100 frames rendered below.
    path_->SetVolume(-9600, 0);
    path_->SetVolume(0, 1000);
    const std::vector<int16_t> ramp = Render(44100);
    EXPECT_LT(ramp[256], 10);
    // The ramp is even in decibels, not in amplitude: halfway from -96 dB to 0 is -48 dB, and
    // 10000 * 10^(-48/20) is about 40. A ramp even in amplitude would be near 5000 here.
    EXPECT_NEAR(ramp[22050], 40, 3) << "-48 dB half way";
    EXPECT_EQ(Render(64)[10], 10000) << "at the target after the ramp";
}

TEST_F(MusicEngineTest, MidiSegmentsPlayThroughTheSoundfont) {
    MusicSegment* midi = Segment(MidiNote());
    ASSERT_NE(midi, nullptr);
    ASSERT_EQ(midi->GetKind(), MusicSegment::Kind::kMidi);
    // The segment is downloaded to the performance before it is played, and the result is checked
    // so that a failure shows here and not as silence later.
    ASSERT_EQ(midi->Download(performance_), kSOk);
    ASSERT_EQ(performance_->PlaySegmentEx(midi, 0, 0, path_), kSOk);
    EXPECT_GT(Rms(Render(11025)), 100) << "the note sounds";
    performance_->StopEx(midi, 0, 0);
    // These frames are thrown away: a stopped note may take a moment to fade, so the level is
    // measured only after a tenth of a second.
    Render(4410);
    EXPECT_LT(Rms(Render(4410)), 5) << "silent once stopped";
}

TEST_F(MusicEngineTest, OggSegmentsDecodeAsTheyPlay) {
    MusicSegment* ogg = Segment(OggSine());
    ASSERT_NE(ogg, nullptr);
    ASSERT_EQ(ogg->GetKind(), MusicSegment::Kind::kOgg);
    performance_->PlaySegmentEx(ogg, 0, 0, path_);
    const std::vector<int16_t> out = Render(22050);
    // Each cycle of the sine rises through zero once, so the count gives the pitch: 220 in half a
    // second is 440 Hz.
    int crossings = 0;
    for (size_t i = 1; i < out.size(); ++i) crossings += out[i - 1] < 0 && out[i] >= 0;
    EXPECT_NEAR(crossings, 220, 3);
    // A sine's RMS is its peak divided by the square root of 2; for half of full scale that is
    // about 11585. The margin leaves room for lossy coding.
    EXPECT_NEAR(Rms(out), 0.5 * 32767 / std::sqrt(2.0), 600);
    Render(44100);
    EXPECT_FALSE(performance_->IsPlaying(ogg)) << "played once";
}

TEST_F(MusicEngineTest, LoaderRefusesWhatItCannotPlay) {
    Bytes badOgg = OggSine();
    // The start of the file survives, so it still looks like Ogg, but too little is left to
    // decode.
    badOgg.resize(60);
    Bytes stereo8 = sound_test::Riff(
        "WAVE", sound_test::Join({sound_test::Chunk("fmt ", sound_test::FormatBody(1, 2, 22050, 8)),
                                  sound_test::Chunk("data", Bytes(8, 0x80))}));
    // In order: an unknown tag, a MIDI tag with nothing after it, the cut Ogg, a WAVE with data
    // but no format, and a WAVE whose format is 32-bit float.
    const Bytes cases[] = {
        Bytes{'X', 'X', 'X', 'X', 0, 0}, Bytes{'M', 'T', 'h', 'd'}, badOgg,
        sound_test::Riff("WAVE", sound_test::Chunk("data", Bytes(8, 0))),
        sound_test::Riff("WAVE",
                         sound_test::Chunk("fmt ", sound_test::FormatBody(3, 1, 22050, 32)))};
    for (const Bytes& image : cases) {
        MusicSegment* segment = nullptr;
        EXPECT_EQ(loader_->GetSegmentFromMemory(image.data(), image.size(), &segment), kEFail);
        EXPECT_EQ(segment, nullptr);
    }
    // The counterpart to the refusals: 8-bit stereo PCM must load, which Segment itself checks.
    Segment(stereo8);
    // The loader writes into a fresh null slot in the fixture's list. The slot is popped again
    // below, since TearDown calls Release on each entry.
    EXPECT_EQ(loader_->LoadSegmentFromFile("/nonexistent/BGM01.wav", &segments_.emplace_back()),
              kEFail);
    segments_.pop_back();
}

// A player's music file is read whole, so one past 64 MB is refused like a damaged one.
TEST_F(MusicEngineTest, LoaderReadsAPlayersFileUpTo64Megabytes) {
    WorkingFolder folder;
    const Bytes midi = MidiNote();
    std::ofstream("bgm01.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(midi.data()), std::streamsize(midi.size()));
    // The sizes only grow, so the MIDI data stays intact at the front and resize_file pads it with
    // zeros. Exactly 64 MB still loads, padding and all; one byte more does not.
    for (const auto& [size, result] :
         {std::pair{midi.size(), kSOk}, {size_t(64) << 20, kSOk}, {(size_t(64) << 20) + 1, kEFail}}) {
        std::filesystem::resize_file("bgm01.mid", size);
        MusicSegment* segment = nullptr;
        EXPECT_EQ(loader_->LoadSegmentFromFile("./bgm01.mid", &segment), result) << size;
        if (segment) segment->Release();
    }
}

// The audio thread renders without pause while this thread starts, stops and changes volumes, so
// the calls meet renders at arbitrary points.
TEST_F(MusicEngineTest, MainThreadCallsWhileAnotherThreadRenders) {
    MusicSegment* midi = Segment(MidiNote());
    MusicSegment* ogg = Segment(OggSine());
    MusicSegment* wave = Segment(Level(1000, 4410));
    ASSERT_EQ(midi->SetRepeats(-1), kSOk);
    std::atomic<bool> running{true};
    std::atomic<int> callbacks{0};
    std::thread audio([&] {
        std::vector<int16_t> out(2 * 512);
        while (running) {
            device_->RenderOffline(out.data(), 512);
            ++callbacks;
        }
    });
    // Each round waits for a callback, so starts and stops land inside renders.
    for (int round = 0; round < 60; ++round) {
        const int seen = callbacks;
        // Rounds divisible by 3 play the Ogg and the others the MIDI, each as the primary that
        // replaces the one before.
        performance_->PlaySegmentEx(round % 3 ? midi : ogg, 0, 0, path_);
        performance_->PlaySegmentEx(wave, kMusicSegmentSecondary, 0, nullptr);
        path_->SetVolume(-100 * (round % 10), round % 2 ? 50 : 0);
        // Only the MIDI repeats endlessly, so only it is sure to be playing still, however much
        // the other thread has rendered since the start.
        if (round % 3) {
            EXPECT_TRUE(performance_->IsPlaying(midi)) << round;
        }
        while (callbacks == seen) std::this_thread::yield();
        // Rounds divisible by 8 stop everything; the other multiples of 4, such as 4 and 12, stop
        // only the MIDI and leave the remaining plays running.
        if (round % 4 == 0) performance_->StopEx(round % 8 ? midi : nullptr, 0, 0);
    }
    performance_->StopEx(nullptr, 0, 0);
    // One render may already be under way at the stop. Waiting for two more callbacks means at
    // least one began after it.
    const int stopped = callbacks;
    while (callbacks < stopped + 2) std::this_thread::yield();
    // The thread must be joined before the Render below, so that only one thread renders the
    // device at a time.
    running = false;
    audio.join();
    EXPECT_LT(Rms(Render(4410)), 1) << "silent once everything is stopped";
}

namespace {

// A WAVE image served as a stream, noting every read and seek and whether a read is under way.
class MemoryStream : public MusicStream {
public:
    explicit MemoryStream(Bytes bytes) : bytes_(std::move(bytes)) {}
    // A read past the end succeeds with a smaller count: 8 bytes asked for with 5 left gives 5.
    // The log notes the size asked for, not the size delivered.
    int32_t Read(void* destination, uint32_t count, uint32_t* read) override {
        reading_ = true;
        // Seek may leave the position beyond the end; clamping it first keeps the unsigned
        // subtraction from wrapping round.
        const size_t n =
            std::min<size_t>(count, bytes_.size() - std::min(position_, bytes_.size()));
        if (n) std::memcpy(destination, bytes_.data() + position_, n);
        position_ += n;
        if (read) *read = uint32_t(n);
        {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back('r' + std::to_string(count));
        }
        ++reads_;
        reading_ = false;
        return kSOk;
    }
    // A target before the start is refused, leaving the position and the log as they were. The log
    // notes the resulting absolute position, whatever the origin.
    int32_t Seek(int64_t move, uint32_t origin, uint64_t* newPosition) override {
        const int64_t base = origin == kStreamSeekSet   ? 0
                             : origin == kStreamSeekCur ? int64_t(position_)
                                                        : int64_t(bytes_.size());
        if (base + move < 0) return kEFail;
        position_ = size_t(base + move);
        if (newPosition) *newPosition = position_;
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.push_back('s' + std::to_string(position_));
        return kSOk;
    }
    int32_t Clone(MusicStream**) override { return kENotImpl; }
    // The count begins at 1 for the test's own reference, and reaching 0 deletes nothing, so the
    // stream can live on the stack and its count be read after the segment is gone.
    uint32_t AddRef() override { return ++references_; }
    uint32_t Release() override { return --references_; }
    int32_t GetLoader(MusicLoader**) override { return kENotImpl; }

    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_;
    }
    // Atomic because the streaming thread changes them while the test thread looks on.
    std::atomic<uint32_t> references_{1};
    std::atomic<bool> reading_{false};
    std::atomic<int> reads_{0};

private:
    Bytes bytes_;
    size_t position_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// A sawtooth from -10000 to 9999 that starts over every 20000 frames. Neighbouring samples differ,
// so a lost, doubled or shifted sample shows up in a comparison.
std::vector<int16_t> Ramp(size_t frames) {
    std::vector<int16_t> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = int16_t(int(i % 20000) - 10000);
    return s;
}

}  // namespace

TEST_F(MusicEngineTest, AStreamedWaveIsWalkedChunkByChunkAndPlaysEverySample) {
    using namespace sound_test;
    const std::vector<int16_t> samples = Ramp(30000);
    Bytes pcm;
    for (int16_t v : samples) PutLe(pcm, uint16_t(v), 2);
    pcm.push_back(0x7F);  // a part frame at the end is not played
    MemoryStream stream(Riff("WAVE", Join({Chunk("fmt ", FormatBody(1, 1, 44100, 16)),
                                           Chunk("LIST", Bytes(5, 'x')), Chunk("data", pcm)})));
    MusicSegment* segment = nullptr;
    ASSERT_EQ(loader_->GetSegmentFromStream(&stream, &segment), kSOk);
    // Twelve bytes are read to identify the stream, then it goes back to 0 to walk the chunks. The
    // RIFF header, form type, format chunk and LIST header end at 8 + 4 + 8 + 16 + 8 = 44; the
    // 5-byte LIST body and its pad byte are skipped to 50, and the data chunk's header ends at 58.
    EXPECT_EQ(stream.Log(), (std::vector<std::string>{"r4", "r4", "r4", "s0", "r8", "r4", "r8",
                                                      "r16", "r8", "s50", "r8", "s58", "r0"}));
    EXPECT_EQ(segment->Stream().dataStart, 58u);
    // The chunk holds 60001 bytes; the odd last one is half a 16-bit sample and is cut off.
    EXPECT_EQ(segment->Stream().dataSize, 60000u);
    EXPECT_EQ(stream.references_, 2u);

    segment->SetRepeats(1);
    ASSERT_EQ(performance_->PlaySegmentEx(segment, 0, 0, path_), kSOk);
    // One repeat makes two passes, 60000 frames, which leaves 10000 frames that must be silent.
    const std::vector<int16_t> out = Render(70000);
    for (size_t i = 0; i < 60000; ++i)
        ASSERT_EQ(out[i], samples[i % 30000]) << "frame " << i << ": the repeat follows at once";
    for (size_t i = 60000; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_FALSE(performance_->IsPlaying(segment));

    // Played again, it starts from its first sample.
    ASSERT_EQ(performance_->PlaySegmentEx(segment, 0, 0, path_), kSOk);
    EXPECT_EQ(Render(100), std::vector<int16_t>(samples.begin(), samples.begin() + 100));
    // This time the previous play is still running, 100 frames in; the new one replaces it and
    // must not carry on from its position.
    ASSERT_EQ(performance_->PlaySegmentEx(segment, 0, 0, path_), kSOk);
    EXPECT_EQ(Render(100), std::vector<int16_t>(samples.begin(), samples.begin() + 100));
    // A play may hold references of its own, so it is stopped before the segment is released and
    // the count compared.
    performance_->StopEx(nullptr, 0, 0);
    segment->Release();
    EXPECT_EQ(stream.references_, 1u) << "every reference given back";
}

TEST_F(MusicEngineTest, AStreamWithoutPlayablePcmIsRefused) {
    using namespace sound_test;
    const Bytes fmt = Chunk("fmt ", FormatBody(1, 2, 44100, 16));
    const Bytes data = Chunk("data", Bytes(400, 1));
    const Bytes cases[] = {
        Riff("WAVX", Join({fmt, data})),
        Riff("WAVE", Join({data, fmt})),                                         // data first
        Riff("WAVE", Join({Chunk("fmt ", FormatBody(3, 2, 44100, 32)), data})),  // float
        Riff("WAVE", Join({fmt, Chunk("data", Bytes(3, 1))})),                   // no whole frame
        Riff("WAVE", fmt),                                                       // no data
        Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6},
    };
    for (const Bytes& image : cases) {
        MemoryStream stream(image);
        MusicSegment* segment = nullptr;
        // Any failure code will do here. What matters is that no segment comes back and the
        // stream's reference count returns to the test's own.
        EXPECT_LT(loader_->GetSegmentFromStream(&stream, &segment), 0);
        EXPECT_EQ(segment, nullptr);
        EXPECT_EQ(stream.references_, 1u);
    }
}

TEST_F(MusicEngineTest, StopReturnsOnceTheStreamIsNoLongerRead) {
    using namespace sound_test;
    MemoryStream stream(Wave16(2, 44100, Ramp(400000)));
    MusicSegment* segment = nullptr;
    ASSERT_EQ(loader_->GetSegmentFromStream(&stream, &segment), kSOk);
    // Endless, so only StopEx can end the play and each round stops a stream still in use.
    segment->SetRepeats(-1);
    for (int round = 0; round < 20; ++round) {
        const int before = stream.reads_;
        ASSERT_EQ(performance_->PlaySegmentEx(segment, 0, 0, path_), kSOk);
        // The streaming thread reads ahead while this thread renders.
        while (stream.reads_ < before + 3) Render(512);
        performance_->StopEx(segment, 0, 0);
        // Checked straight after StopEx with no wait: the stop itself must last until the
        // streaming thread has left Read and dropped its references.
        EXPECT_FALSE(stream.reading_);
        EXPECT_EQ(stream.references_, 2u) << "only the segment and the test hold it";
    }
    segment->Release();
    EXPECT_EQ(stream.references_, 1u);
}

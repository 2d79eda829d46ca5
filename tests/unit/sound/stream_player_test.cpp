// The stream player on scrambled files of its own, through the real music engine on a device
// with no output.
#include "sound/stream_player.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "packs/archive_scramble.h"
#include "support/sound/music_images.h"
#include "support/sound/wave_images.h"
#include "support/working_folder.h"
#include "unit/sound/stream_fixture.h"

using namespace platform;
using sound_test::Bytes;

namespace {

constexpr uint32_t kKey = 0xA1B2C3D4u;

// Takes the bytes by value: they are scrambled in place, and the caller keeps its plain copy to
// compare with.
void WriteScrambled(const std::string& name, Bytes bytes, uint32_t key = kKey) {
    XorStreamBytes(key, 0, bytes.data(), bytes.size());
    WorkingFolder::Write(name, std::string(bytes.begin(), bytes.end()));
}

// The 16-bit PCM vorbisfile makes of an Ogg image.
Bytes DirectDecode(const Bytes& ogg) {
    WorkingFolder::Write("plain.ogg", std::string(ogg.begin(), ogg.end()));
    OggVorbis_File file;
    Bytes pcm;
    // On failure the result is empty, which the size check in the Ogg test catches.
    if (ov_fopen("plain.ogg", &file) != 0) return pcm;
    char buffer[4096];
    int section = 0;
    // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples, the layout of a PCM
    // wave file. ov_read gives 0 at the end and a negative number on an error, and either ends the
    // loop.
    for (long n; (n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;)
        pcm.insert(pcm.end(), buffer, buffer + n);
    ov_clear(&file);
    return pcm;
}

// Cuts the result to the count the stream reports, so a short read shows as a short vector and the
// end as an empty one.
Bytes ReadFrom(MusicStream* stream, uint32_t count) {
    Bytes out(count);
    uint32_t read = 0;
    EXPECT_EQ(stream->Read(out.data(), count, &read), kSOk);
    out.resize(read);
    return out;
}

class StreamPlayerTest : public OfflineStreamPlayer {
protected:
    // A stream of its own on a loaded file, from the first byte.
    MusicStream* FreshStream(const std::string& name) {
        // The caller owns the stream and ends its use with Release.
        auto* stream = new CLoaderStream(&player_, name, kKey);
        EXPECT_EQ(stream->Open(name.c_str(), loader_), kSOk);
        return stream;
    }
    // The left channel of the next frames.
    std::vector<int16_t> Render(size_t frames) {
        const std::vector<int16_t> stereo = RenderStereo(frames);
        std::vector<int16_t> left(frames);
        for (size_t i = 0; i < frames; ++i) left[i] = stereo[2 * i];
        return left;
    }

    // Built before SetUp and destroyed after TearDown, so the folder is there for as long as the
    // player has files loaded.
    WorkingFolder folder_;
};

// Climbs by 7 a frame from 100 to 100 + 2999 * 7 = 21093, then falls back to 100 at frame 3000. It
// stays inside 16 bits and never reaches zero, so a rendered ramp can't be mistaken for silence.
std::vector<int16_t> Ramp(size_t frames) {
    std::vector<int16_t> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = int16_t(100 + int(i % 3000) * 7);
    return s;
}

}  // namespace

TEST(StreamScramble, ReadDescrambledUndoesEachByteByItsOwnOffset) {
    WorkingFolder folder;
    Bytes plain(37);
    // 13 is odd, so the 37 values all differ modulo 256 and a byte taken from the wrong place
    // shows up.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 13 + 1);
    WriteScrambled("file.dat", plain);
    const FileHandle file = OpenSharedRead("file.dat");
    ASSERT_NE(file, kInvalidFile);
    // Offsets such as 1, 3 and 30 are no multiples of the key's four bytes, so those reads begin
    // partway through it. From 30 only 37 - 30 = 7 of the 20 bytes asked for exist, and at 37, the
    // end, there are none.
    const struct {
        int64_t offset;
        uint32_t count, expected;
    } cases[] = {{0, 4, 4}, {1, 3, 3}, {3, 9, 9}, {6, 0, 0}, {30, 20, 7}, {36, 1, 1}, {37, 4, 0}};
    for (const auto& c : cases) {
        // ReadDescrambled is given no offset, so it has to take the key's phase from the position
        // of the handle, which this seek sets.
        ASSERT_EQ(SeekFile(file, c.offset, SeekOrigin::kBegin), c.offset);
        uint8_t out[32] = {};
        ASSERT_EQ(ReadDescrambled(file, out, c.count, kKey), c.expected) << c.offset;
        EXPECT_EQ(Bytes(out, out + c.expected),
                  Bytes(plain.begin() + c.offset, plain.begin() + c.offset + c.expected))
            << "from " << c.offset;
    }
    CloseFile(file);
    // An invalid handle yields a count of zero, here even with no buffer to write to.
    EXPECT_EQ(ReadDescrambled(kInvalidFile, nullptr, 4, kKey), 0u);
}

TEST_F(StreamPlayerTest, TheTypeComesFromTheFirstFourDescrambledBytes) {
    WriteScrambled("midi.dat", sound_test::MidiNote());
    WriteScrambled("wave.dat", sound_test::Wave16(1, 44100, Ramp(1000)));
    WriteScrambled("ogg.dat", sound_test::OggSine(4410));
    WriteScrambled("other.dat", {'J', 'U', 'N', 'K', 1, 2, 3, 4});
    // A good wave file scrambled with another key: descrambled with kKey its first four bytes are
    // no known tag, so it is refused just as the junk is.
    WriteScrambled("plain.dat", sound_test::Wave16(1, 44100, Ramp(1000)), 0x01020304u);
    const struct {
        const char* name;
        bool loads;
        int type;
        bool streamed;
    } cases[] = {{"midi.dat", true, kStreamMidi, false}, {"wave.dat", true, kStreamWave, true},
                 {"ogg.dat", true, kStreamOgg, true},    {"other.dat", false, 0, false},
                 {"plain.dat", false, 0, false},         {"missing.dat", false, 0, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(player_.Load(c.name, kKey), c.loads) << c.name;
        CStreamEntry* entry = player_.Find(c.name);
        if (!c.loads) {
            EXPECT_EQ(entry, nullptr) << "a refused file leaves no entry: " << c.name;
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->type, c.type) << c.name;
        EXPECT_EQ(entry->streamed, c.streamed) << c.name;
        EXPECT_NE(entry->segment, nullptr) << c.name;
        EXPECT_EQ(entry->file == kInvalidFile, !c.streamed) << "a file read whole is closed";
    }
    // The wave file's handle is still open too, but only the Ogg file's key is kept in this map.
    EXPECT_EQ(g_fileKeyMap.size(), 1u) << "the Ogg file's handle";
    player_.UnloadAll();
    EXPECT_TRUE(g_fileKeyMap.empty());
    EXPECT_EQ(player_.Find("wave.dat"), nullptr);
}

// The music engine expects a wave file, so the stream puts a 46-byte header before the decoded
// samples. This test reads the header piece by piece, compares the PCM with a direct decode, then
// runs past the end and seeks.
TEST_F(StreamPlayerTest, AnOggStreamServesAMadeUpHeaderThenThePcmOfItsDecoder) {
    const Bytes ogg = sound_test::OggSine(44100);
    const Bytes pcm = DirectDecode(ogg);
    // One second of mono sound at two bytes a sample, 88200 bytes.
    ASSERT_EQ(pcm.size(), 44100u * 2);
    WriteScrambled("ogg.dat", ogg);
    ASSERT_TRUE(player_.Load("ogg.dat", kKey));
    MusicStream* stream = FreshStream("ogg.dat");
    std::vector<Bytes> header;
    // Each read asks for 64 bytes but gets one piece of the header. The first three give 4 bytes
    // each; after the seek back to 0 the header comes again as 8, 4, 8, 18 and 8, which makes 46.
    // The ninth read gives nothing and marks the step from header to PCM.
    for (int step = 0; step < 9; ++step) {
        header.push_back(ReadFrom(stream, 64));
        if (step == 2) {
            ASSERT_EQ(stream->Seek(0, kStreamSeekSet, nullptr), kSOk);  // as a RIFF walk
        }
    }
    std::vector<size_t> sizes;
    for (const Bytes& piece : header) sizes.push_back(piece.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{4, 4, 4, 8, 4, 8, 18, 8, 0}));
    auto le = [](const Bytes& b, size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint32_t(b[at + i]) << (8 * i);
        return v;
    };
    EXPECT_EQ(std::string(header[0].begin(), header[0].end()), "RIFF");
    // A RIFF size leaves out its own tag and size field: 46 - 8 = 38 header bytes, plus the PCM.
    EXPECT_EQ(le(header[1], 0, 4), pcm.size() + 38);
    EXPECT_EQ(std::string(header[5].begin(), header[5].begin() + 4), "fmt ");
    EXPECT_EQ(le(header[6], 0, 2), 1u);      // PCM
    EXPECT_EQ(le(header[6], 2, 2), 1u);      // mono
    EXPECT_EQ(le(header[6], 4, 4), 44100u);  // rate
    EXPECT_EQ(le(header[6], 14, 2), 16u);    // bits
    EXPECT_EQ(le(header[6], 16, 2), 18u);    // the extra size
    EXPECT_EQ(le(header[7], 4, 4), pcm.size());
    // A seek by 0 from the current place reports the position without moving it.
    uint64_t position = 0;
    EXPECT_EQ(stream->Seek(0, kStreamSeekCur, &position), kSOk);
    EXPECT_EQ(position, 46u) << "the position in the made-up file";

    Bytes served;
    while (served.size() < pcm.size()) {
        // 999 is odd, so pieces end in the middle of a sample and the stream must carry on from
        // there. The last request is cut to the 288 bytes left, which keeps the loop from running
        // into the repeat.
        const Bytes part =
            ReadFrom(stream, uint32_t(std::min<size_t>(999, pcm.size() - served.size())));
        ASSERT_FALSE(part.empty());
        served.insert(served.end(), part.begin(), part.end());
    }
    EXPECT_EQ(served, pcm);
    Bytes after = ReadFrom(stream, 2000);
    if (after.empty()) after = ReadFrom(stream, 2000);  // the end, then the start again
    EXPECT_EQ(after, Bytes(pcm.begin(), pcm.begin() + 2000)) << "past the end it starts over";
    // Past the 46 header bytes, sample 1000 starts at PCM byte 2000.
    EXPECT_EQ(stream->Seek(46 + 2 * 1000, kStreamSeekSet, nullptr), kSOk);
    EXPECT_EQ(ReadFrom(stream, 10), Bytes(pcm.begin() + 2000, pcm.begin() + 2010))
        << "a seek into the PCM moves the decoder";
    stream->Release();
}

TEST_F(StreamPlayerTest, AWaveFileIsServedByteForByteAfterAnySeek) {
    const Bytes wave = sound_test::Wave16(2, 44100, Ramp(2000));
    WriteScrambled("wave.dat", wave);
    ASSERT_TRUE(player_.Load("wave.dat", kKey));
    MusicStream* stream = FreshStream("wave.dat");
    // Odd offsets start partway through the key, and the last one leaves 3 bytes for a read of 13,
    // which must come back short.
    for (int64_t at : {int64_t(0), int64_t(1), int64_t(7), int64_t(45), int64_t(1001),
                       int64_t(wave.size() - 3)}) {
        uint64_t position = 0;
        ASSERT_EQ(stream->Seek(at, kStreamSeekSet, &position), kSOk);
        EXPECT_EQ(position, uint64_t(at));
        const size_t n = std::min<size_t>(13, wave.size() - size_t(at));
        EXPECT_EQ(ReadFrom(stream, 13), Bytes(wave.begin() + at, wave.begin() + at + ptrdiff_t(n)))
            << "from " << at;
    }
    EXPECT_EQ(stream->Seek(-1, kStreamSeekSet, nullptr), kEFail);
    MusicStream* clone = nullptr;
    // The clone has to take over this position: its first read gives bytes 10 to 15 and not the
    // start of the file.
    ASSERT_EQ(stream->Seek(10, kStreamSeekSet, nullptr), kSOk);
    ASSERT_EQ(stream->Clone(&clone), kSOk);
    EXPECT_EQ(ReadFrom(clone, 6), Bytes(wave.begin() + 10, wave.begin() + 16)) << "where it was";
    MusicLoader* loader = nullptr;
    EXPECT_EQ(clone->GetLoader(&loader), kSOk);
    EXPECT_EQ(loader, loader_);
    // GetLoader hands out a reference of its own, which is given back here.
    loader->Release();
    clone->Release();
    stream->Release();
}

TEST_F(StreamPlayerTest, NamesWithoutAnEntryChangeNothing) {
    // Also shows that unloading an empty player does no harm.
    player_.UnloadAll();
    EXPECT_FALSE(player_.Play("none.dat", true));
    EXPECT_FALSE(player_.Stop("none.dat"));
    EXPECT_FALSE(player_.SetRepeats("none.dat", -1));
    player_.Unload("none.dat");
    EXPECT_EQ(player_.Find("none.dat"), nullptr);
}

TEST_F(StreamPlayerTest, EveryPlayStartsAtTheFirstSampleAndRepeatsSurviveAStop) {
    const std::vector<int16_t> samples = Ramp(3000);
    WriteScrambled("wave.dat", sound_test::Wave16(1, 44100, samples));
    WriteScrambled("ogg.dat", sound_test::OggSine(4410));
    ASSERT_TRUE(player_.Load("wave.dat", kKey));
    ASSERT_TRUE(player_.Load("ogg.dat", kKey));
    // Set once, before the rounds, so each later round shows that the setting outlived the stop
    // before it.
    ASSERT_TRUE(player_.SetRepeats("wave.dat", -1));
    const std::vector<int16_t> start(samples.begin(), samples.begin() + 200);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(player_.Play("wave.dat", true));
        EXPECT_EQ(Render(200), start) << round;
        Render(5000);
        // The file has 3000 frames and 5200 are already rendered, so these are frames 2200 to 2299
        // of the second pass. Without repeats they would be silent.
        EXPECT_NE(Render(100), std::vector<int16_t>(100, 0)) << "it repeats, round " << round;
        if (round == 0) {
            ASSERT_TRUE(player_.Stop("wave.dat"));
        }
        if (round == 1) performance_->StopEx(nullptr, 0, 0);  // as StopAllSound does
        if (round == 2) {
            ASSERT_TRUE(player_.Play("ogg.dat", true));  // another primary
        }
    }
    // Round 2 left the Ogg track just started, so these are its first frames. They serve as the
    // pattern for the second start below.
    const std::vector<int16_t> oggStart = Render(300);
    Render(1000);
    performance_->StopEx(nullptr, 0, 0);
    ASSERT_TRUE(player_.Play("ogg.dat", true));
    EXPECT_EQ(Render(300), oggStart) << "the decoder starts over too";
}

// Two threads read and seek on streams of their own while this thread plays, stops, unloads and
// reloads the same files. The readers ignore their results, since a file may be gone at that
// moment; what counts is that the run neither crashes nor hangs.
TEST_F(StreamPlayerTest, ReadersOnOtherThreadsMeetStopsAndUnloads) {
    WriteScrambled("ogg.dat", sound_test::OggSine(44100));
    WriteScrambled("wave.dat", sound_test::Wave16(2, 44100, Ramp(40000)));
    for (const char* name : {"ogg.dat", "wave.dat"}) ASSERT_TRUE(player_.Load(name, kKey));
    player_.SetRepeats("ogg.dat", -1);
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (const char* name : {"ogg.dat", "wave.dat"}) {
        MusicStream* stream = FreshStream(name);
        readers.emplace_back([stream, &done] {
            Bytes buffer(4096);
            while (!done) {
                uint32_t read = 0;
                stream->Read(buffer.data(), 4096, &read);
                // 46 is the first PCM byte of the Ogg stream, so each turn sends its decoder back
                // to the start.
                stream->Seek(46, kStreamSeekSet, nullptr);
                stream->Read(buffer.data(), 1000, &read);
            }
            // Each thread releases its own stream, after its last read.
            stream->Release();
        });
    }
    for (int round = 0; round < 30; ++round) {
        ASSERT_TRUE(player_.Play("ogg.dat", true));
        Render(700);
        ASSERT_TRUE(player_.Stop("ogg.dat"));
        player_.Unload("wave.dat");
        ASSERT_TRUE(player_.Load("wave.dat", kKey));
        ASSERT_TRUE(player_.Play("wave.dat", round % 2 == 0));
        Render(300);
    }
    // Must come before the joins, as the readers loop until they see it.
    done = true;
    for (std::thread& t : readers) t.join();
}

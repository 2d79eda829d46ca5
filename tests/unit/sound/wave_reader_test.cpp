/*
 * Checks a reader that finds the format and the samples in a RIFF wave image held in memory. The
 * tests build their images from chunk helpers around one shared format and six samples, and spoil
 * them in one way at a time. Open decides whether an image is accepted; after it the format, its
 * extra bytes and the data size can be asked for, and Read moves through the data until Rewind or
 * Close.
 */
#include "sound/wave_reader.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_results.h"
#include "support/sound/wave_images.h"

using namespace sound_test;

namespace {

// Six 16-bit samples, so an accepted image reports a data size of 12.
const Bytes kPcm = Pcm16({1, -2, 3, -4, 5, -6});
const Bytes kFmt = Chunk("fmt ", FormatBody(1, 1, 22050, 16));

struct WaveCase {
    const char* name;
    Bytes image;
    int32_t result;
};

}  // namespace

TEST(WaveReader, AcceptsGoodFilesAndRefusesMalformedOnes) {
    // A format with extra bytes: the 16 basic ones, a two-byte count of 4, then the four bytes
    // themselves.
    Bytes extraFormat = FormatBody(2, 1, 22050, 4);
    PutLe(extraFormat, 4, 2);
    extraFormat.insert(extraFormat.end(), {0xA, 0xB, 0xC, 0xD});
    Bytes shortFormat = FormatBody(1, 1, 22050, 16);
    shortFormat.resize(14);
    Bytes dataPastEnd = Riff("WAVE", Join({kFmt, Chunk("data", kPcm)}));
    // The chunk's size field is the four bytes before the samples, lowest byte first, so this one
    // byte turns 12 into 127.
    dataPastEnd[dataPastEnd.size() - kPcm.size() - 4] = 0x7F;  // the data chunk claims 127 bytes
    const WaveCase cases[] = {
        {"plain PCM", Riff("WAVE", Join({kFmt, Chunk("data", kPcm)})), platform::kSOk},
        {"chunks before and between",
         Riff("WAVE", Join({Chunk("LIST", Bytes(5, 1)), kFmt, Chunk("fact", Bytes(4, 0)),
                            Chunk("data", kPcm)})),
         platform::kSOk},
        {"non-PCM with extra bytes",
         Riff("WAVE", Join({Chunk("fmt ", extraFormat), Chunk("data", kPcm)})), platform::kSOk},
        {"format shorter than 16",
         Riff("WAVE", Join({Chunk("fmt ", shortFormat), Chunk("data", kPcm)})), platform::kEFail},
        {"not RIFF", Chunk("RIFX", Join({Bytes{'W', 'A', 'V', 'E'}, kFmt, Chunk("data", kPcm)})),
         platform::kEFail},
        {"not WAVE", Riff("AVI ", Join({kFmt, Chunk("data", kPcm)})), platform::kEFail},
        {"no data chunk", Riff("WAVE", kFmt), platform::kEFail},
        {"no format chunk", Riff("WAVE", Chunk("data", kPcm)), platform::kEFail},
        {"data past the end", dataPastEnd, platform::kEFail},
        {"RIFF size past the end",
         Join({Bytes{'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0x7F}, Bytes{'W', 'A', 'V', 'E'}}),
         platform::kEFail},
        {"only a tag", Bytes{'R', 'I', 'F', 'F'}, platform::kEFail},
    };
    for (const WaveCase& c : cases) {
        // A new reader for each case, so no result depends on the image opened before.
        CWaveReader reader;
        EXPECT_EQ(reader.Open(c.image.data(), c.image.size(), CWaveReader::kModeRead), c.result)
            << c.name;
        if (c.result == platform::kSOk) {
            EXPECT_EQ(reader.DataSize(), kPcm.size()) << c.name;
        }
    }
    CWaveReader reader;
    // A null pointer or a zero length is an argument error, told apart from the kEFail of a
    // malformed image.
    EXPECT_EQ(reader.Open(nullptr, 10, CWaveReader::kModeRead), platform::kEInvalidArg);
    const Bytes any = Riff("WAVE", Join({kFmt, Chunk("data", kPcm)}));
    EXPECT_EQ(reader.Open(any.data(), 0, CWaveReader::kModeRead), platform::kEInvalidArg);
}

TEST(WaveReader, KeepsTheFormatAndItsExtraBytes) {
    // With its count and three extra bytes this format is 16 + 2 + 3 = 21 bytes long, an odd size,
    // after which RIFF puts a pad byte before the next chunk.
    Bytes extraFormat = FormatBody(2, 2, 44100, 4);
    PutLe(extraFormat, 3, 2);
    extraFormat.insert(extraFormat.end(), {0x11, 0x22, 0x33});
    const Bytes image = Riff("WAVE", Join({Chunk("fmt ", extraFormat), Chunk("data", kPcm)}));
    CWaveReader reader;
    ASSERT_EQ(reader.Open(image.data(), image.size(), CWaveReader::kModeRead), platform::kSOk);
    const platform::WaveFormat& f = *reader.Format();
    EXPECT_EQ(f.formatTag, 2);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.samplesPerSec, 44100u);
    EXPECT_EQ(f.extraSize, 3);
    EXPECT_EQ(Bytes(reader.FormatExtra(), reader.FormatExtra() + 3), (Bytes{0x11, 0x22, 0x33}));
}

TEST(WaveReader, ReadsTheDataInPiecesAndRewinds) {
    // The chunk after the data would show up in the output if a read ran too far.
    const Bytes image = Riff("WAVE", Join({kFmt, Chunk("data", kPcm), Chunk("junk", Bytes(6, 9))}));
    CWaveReader reader;
    ASSERT_EQ(reader.Open(image.data(), image.size(), CWaveReader::kModeRead), platform::kSOk);
    uint8_t out[32];
    uint32_t read = 0;
    ASSERT_EQ(reader.Read(out, 5, &read), platform::kSOk);
    EXPECT_EQ(read, 5u);
    // Asks for 20 bytes when 12 - 5 = 7 are left, and still succeeds with the shorter count.
    ASSERT_EQ(reader.Read(out + 5, 20, &read), platform::kSOk);
    EXPECT_EQ(read, kPcm.size() - 5) << "never past the data chunk";
    EXPECT_EQ(Bytes(out, out + kPcm.size()), kPcm);
    // At the end a read succeeds with a count of 0 and is no error.
    ASSERT_EQ(reader.Read(out, 4, &read), platform::kSOk);
    EXPECT_EQ(read, 0u);
    ASSERT_EQ(reader.Rewind(), platform::kSOk);
    ASSERT_EQ(reader.Read(out, 2, &read), platform::kSOk);
    EXPECT_EQ(Bytes(out, out + 2), Bytes(kPcm.begin(), kPcm.begin() + 2));
    EXPECT_EQ(reader.Read(nullptr, 2, &read), platform::kEInvalidArg);
    // After Close the reader answers as one that was never opened.
    reader.Close();
    EXPECT_EQ(reader.Read(out, 2, &read), platform::kCoENotInitialized);
}

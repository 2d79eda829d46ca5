// The shipped sound archives: every row the sound manager loads is there, plays, and is
// shaped as the game uses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "packs/archive_scramble.h"
#include "platform/music/music_engine.h"
#include "sound/sound_tables.h"
#include "sound/wave_reader.h"
#include "support/build_paths.h"

namespace {

std::string Archive(const char* name, uint32_t key) {
    std::ifstream in(testing_support::GameDataDir() + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(DescrambleBuffer(key, bytes)) << name;
    return bytes;
}

struct Member {
    platform::WaveFormat format;
    std::vector<int16_t> samples;
};

Member Read(const std::string& archive, const SoundMember& m) {
    Member member;
    // Comparing the size with what remains after the offset avoids a sum that could wrap round. In
    // an archive of 100 bytes, offset 90 with size 20 fails as 20 > 10; the first test keeps the
    // subtraction from going below zero.
    if (m.offset > archive.size() || m.size > archive.size() - m.offset) {
        ADD_FAILURE() << "member outside its archive at " << m.offset;
        return member;
    }
    CWaveReader reader;
    if (reader.Open(archive.data() + m.offset, m.size, CWaveReader::kModeRead) != platform::kSOk) {
        ADD_FAILURE() << "member at " << m.offset << " is no WAVE";
        return member;
    }
    member.format = *reader.Format();
    // DataSize counts bytes, and each sample takes two.
    member.samples.resize(reader.DataSize() / 2);
    uint32_t read = 0;
    reader.Read(reinterpret_cast<uint8_t*>(member.samples.data()), reader.DataSize(), &read);
    return member;
}

double PeakDb(const std::vector<int16_t>& s) {
    // Starting at 1 keeps log10 away from zero: silence or an empty vector gives about -90 dB. A
    // peak of 16384 gives about -6 dB.
    int peak = 1;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return 20 * std::log10(peak / 32767.0);
}

}  // namespace

TEST(SoundContent, EveryEffectRowIsAShortMonoWaveTheMusicEngineLoads) {
    const std::string bank = Archive("data820.dat", kEffectBankKey);
    platform::MusicLoader loader;
    for (int id = 0; id < kEffectRowCount; ++id) {
        const SoundMember& m = *g_soundEffectTable[id].member;
        const Member member = Read(bank, m);
        EXPECT_EQ(member.format.channels, 1) << id;
        EXPECT_EQ(member.format.samplesPerSec, 44100u) << id;
        const double seconds = double(member.samples.size()) / 44100;
        EXPECT_GT(seconds, 0.03) << id;
        EXPECT_LT(seconds, 3.5) << id;
        // The band allows peaks from about 22670 to 23740.
        EXPECT_NEAR(PeakDb(member.samples), -3.0, 0.2) << id;
        platform::MusicSegment* segment = nullptr;
        // Fatal on failure, since the segment would still be null for the Release below.
        ASSERT_EQ(loader.GetSegmentFromMemory(bank.data() + m.offset, m.size, &segment), 0) << id;
        segment->Release();
    }
    // Rows 47 and 45 share one recording, as do 54 and 52, while row 46 between them has its own.
    EXPECT_EQ(g_soundEffectTable[47].member->offset, g_soundEffectTable[45].member->offset);
    EXPECT_EQ(g_soundEffectTable[54].member->offset, g_soundEffectTable[52].member->offset);
    EXPECT_NE(g_soundEffectTable[46].member->offset, g_soundEffectTable[45].member->offset);
}

TEST(SoundContent, LoopsAreAuthoredAtTheBaseRateAndWrapWithoutAClick) {
    const std::string loops = Archive("data176.dat", kLoopArchiveKey);
    for (int row = 0; row < kLoopSoundCount; ++row) {
        const Member member = Read(loops, *g_loopSoundTable[row].member);
        // Fatal, because front and back below need at least one sample.
        ASSERT_FALSE(member.samples.empty()) << row;
        // The same rate that LoopFrequencyAt(5, 64) yields, so at that input the loop plays at its
        // recorded speed.
        EXPECT_EQ(member.format.samplesPerSec, 18050u) << row;
        const double seconds = double(member.samples.size()) / 18050;
        EXPECT_GE(seconds, 1.0) << row;
        EXPECT_LE(seconds, 3.0) << row;
        EXPECT_GT(PeakDb(member.samples), -1.5) << row;
        const std::vector<int16_t>& s = member.samples;
        // The jump from the last sample to the first is held against the steepest step inside the
        // loop. If that step is 900, ending on 500 and starting on -500 fails with 1000.
        int largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep)
            << row << ": the wrap is no bigger a step than any inside";
    }
}

// The shipped streamed tracks through the stream player and the real music engine, offline:
// each at its length and level, the title theme ending in silence, the course and goal music
// running from their end into their start without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "sound/sound_tables.h"
#include "sound/stream_player.h"
#include "support/build_paths.h"
#include "support/working_folder.h"
#include "unit/sound/stream_fixture.h"

using namespace platform;

namespace {

constexpr int kRate = 44100;

class StreamedTracks : public OfflineStreamPlayer {
protected:
    void SetUp() override {
        std::error_code ec;
        std::filesystem::create_directory_symlink(testing_support::GameDataDir(), "data", ec);
        ASSERT_FALSE(ec) << ec.message();
        OfflineStreamPlayer::SetUp();
    }
    // The track of row, played with its table's repeats: interleaved stereo of the seconds.
    std::vector<int16_t> Play(int row, double seconds) {
        const StreamedSoundFile& track = g_streamedSoundFiles[row];
        EXPECT_TRUE(player_.Load(track.file, *track.key)) << track.file;
        player_.SetRepeats(track.file, track.repeatMode ? -1 : 0);
        EXPECT_TRUE(player_.Play(track.file, true)) << track.file;
        return RenderStereo(size_t(seconds * kRate));
    }
    size_t LoopFrames(int row) {
        const CStreamEntry* entry = player_.Find(g_streamedSoundFiles[row].file);
        return entry->segment->Stream().dataSize / entry->segment->Stream().format.blockAlign;
    }

    WorkingFolder folder_;
};

double Db(double amplitude) {
    return 20 * std::log10(std::max(amplitude, 1e-9) / 32768.0);
}

struct Level {
    double peakDb, rmsDb;
    bool clipped;
};

Level Measure(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    int peak = 0;
    bool clipped = false;
    for (size_t i = from; i < to; ++i) {
        peak = std::max(peak, std::abs(int(s[i])));
        sum += double(s[i]) * s[i];
        clipped |= s[i] == 32767 || s[i] == -32768;
    }
    return {Db(peak), Db(std::sqrt(sum / double(to - from))), clipped};
}

// The RMS of each 10 ms window of the left channel from `from` frames.
std::vector<double> WindowRms(const std::vector<int16_t>& s, size_t from, size_t windows) {
    const size_t width = kRate / 100;
    std::vector<double> rms;
    for (size_t w = 0; w < windows; ++w) {
        double sum = 0;
        for (size_t i = 0; i < width; ++i) {
            const double v = s[2 * (from + w * width + i)];
            sum += v * v;
        }
        rms.push_back(std::sqrt(sum / double(width)) + 1);
    }
    return rms;
}

void ExpectLevel(const Level& level, const char* what) {
    EXPECT_NEAR(level.peakDb, -6.0, 1.0) << what;
    EXPECT_GT(level.rmsDb, -25.0) << what;
    EXPECT_LT(level.rmsDb, -16.0) << what;
    EXPECT_FALSE(level.clipped) << what;
}

// The join of a looping track: no step there beyond the largest inside it, and 10 ms windows
// across it no further apart than neighbours inside it.
void ExpectSeamless(const std::vector<int16_t>& out, size_t loop, const char* what) {
    int largestStep = 0;
    for (size_t i = 2; i < 2 * loop; ++i)
        largestStep = std::max(largestStep, std::abs(out[i] - out[i - 2]));
    for (int c = 0; c < 2; ++c)
        EXPECT_LE(std::abs(out[2 * loop + c] - out[2 * (loop - 1) + c]), largestStep) << what;
    const size_t windows = loop / (kRate / 100);
    const std::vector<double> rms = WindowRms(out, 0, windows);
    double largestRatio = 1;
    for (size_t w = 1; w < windows; ++w)
        largestRatio = std::max(largestRatio, std::max(rms[w] / rms[w - 1], rms[w - 1] / rms[w]));
    const std::vector<double> across = WindowRms(out, loop - kRate / 100, 2);
    EXPECT_LE(std::max(across[1] / across[0], across[0] / across[1]), largestRatio) << what;
    // And the second time round is the first again.
    for (size_t i = 0; i < 2 * size_t(kRate); ++i)
        ASSERT_NEAR(out[2 * loop + i], out[i], 2) << what << ", sample " << i;
}

}  // namespace

TEST_F(StreamedTracks, TheTitleThemePlaysOnceThroughTheSynthesiserAndEndsInSilence) {
    const std::vector<int16_t> out = Play(0, 125);
    size_t last = out.size();
    while (last > 0 && std::abs(out[last - 1]) < 8) --last;
    const double seconds = double(last / 2) / kRate;
    EXPECT_GT(seconds, 60.0);
    EXPECT_LT(seconds, 120.0);
    ExpectLevel(Measure(out, 0, last), "title");
    // Its final chord rings out before the file ends.
    EXPECT_LT(Measure(out, last - kRate, last).rmsDb, -40.0);
    EXPECT_FALSE(performance_->IsPlaying(player_.Find(g_streamedSoundFiles[0].file)->segment));
}

TEST_F(StreamedTracks, TheCourseMusicDrivesForThreeMinutesAndLoopsWithoutASeam) {
    const std::vector<int16_t> out = Play(1, 202);
    const size_t loop = LoopFrames(1);
    EXPECT_GE(loop, size_t(180 * kRate));
    EXPECT_LE(loop, size_t(240 * kRate));
    ExpectLevel(Measure(out, 0, 2 * loop), "course");
    ExpectSeamless(out, loop, "course");
}

TEST_F(StreamedTracks, TheGoalMusicLoopsWithoutASeam) {
    const std::vector<int16_t> out = Play(2, 31);
    const size_t loop = LoopFrames(2);
    EXPECT_GE(loop, size_t(20 * kRate));
    EXPECT_LE(loop, size_t(40 * kRate));
    ExpectLevel(Measure(out, 0, 2 * loop), "goal");
    ExpectSeamless(out, loop, "goal");
}

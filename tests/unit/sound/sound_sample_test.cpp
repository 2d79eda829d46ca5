/*
 * Checks how a sound device creates samples and how a sample picks the buffer to play on. Before
 * each test the fixture opens a device on SDL's dummy audio driver, and afterwards it releases it.
 * Both tests feed the device a ten-second wave image held in memory: one with arguments that
 * creation must refuse, the other by playing until each buffer is busy.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/game_random.h"
#include "sound/sound_device.h"
#include "support/sound/wave_images.h"

using namespace platform;

namespace {

class SoundSampleTest : public testing::Test {
protected:
    void SetUp() override {
        // Set before Initialize, because SDL reads this variable when it opens its audio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_GE(device_.Initialize(nullptr, kDsSclPriority, 2, 44100, 16), 0);
    }
    void TearDown() override { device_.Release(); }
    CSoundDevice device_;
    // Ten seconds, so that nothing finishes while a test runs.
    const sound_test::Bytes long_ = sound_test::Wave16(1, 44100, std::vector<int16_t>(441000, 7));
};

}  // namespace

TEST_F(SoundSampleTest, CreationChecksItsArguments) {
    CSoundSample* sample = nullptr;
    EXPECT_EQ(device_.CreateSample(&sample, long_.data(), long_.size(), 0, 0), kEInvalidArg);
    EXPECT_EQ(device_.CreateSample(nullptr, long_.data(), long_.size(), 0, 1), kEInvalidArg);
    EXPECT_EQ(device_.CreateSample(&sample, long_.data(), 0, 0, 1), kEInvalidArg);
    // A well-formed image without samples fails with kEFail, unlike the bad arguments above.
    const sound_test::Bytes empty = sound_test::Wave16(1, 44100, {});
    EXPECT_EQ(device_.CreateSample(&sample, empty.data(), empty.size(), 0, 1), kEFail);
    CSoundDevice none;
    EXPECT_EQ(none.CreateSample(&sample, long_.data(), long_.size(), 0, 1), kCoENotInitialized);
    EXPECT_EQ(sample, nullptr);
}

TEST_F(SoundSampleTest, PlaysOnFreeBuffersThenOnARandomOne) {
    CSoundSample* sample = nullptr;
    ASSERT_EQ(device_.CreateSample(&sample, long_.data(), long_.size(), kDsbCapsCtrlVolume, 3),
              kSOk);
    EXPECT_EQ(sample->GetBuffer(3), nullptr);
    // Each Play takes the buffer just offered, so the free one moves from 0 to 1 to 2.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sample->GetFreeBuffer(), sample->GetBuffer(i));
        ASSERT_EQ(sample->Play(0, 0), kSOk);
    }
    std::set<SoundBuffer*> chosen;
    GameSrand(1);
    // With an even choice, forty draws miss one of three buffers less than once in a million runs.
    for (int i = 0; i < 40; ++i) chosen.insert(sample->GetFreeBuffer());
    EXPECT_EQ(chosen.size(), 3u) << "with every buffer playing any of them may restart";
    EXPECT_EQ(sample->StopAll(), kSOk);
    // Starts at 1, so the zero expected below has to come from GetStatus.
    uint32_t status = 1;
    sample->GetBuffer(2)->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    delete sample;

    ASSERT_EQ(device_.CreateSample(&sample, long_.data(), long_.size(), 0, 1), kSOk);
    sample->Play(0, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sample->GetFreeBuffer(), sample->GetBuffer(0));
    delete sample;
}

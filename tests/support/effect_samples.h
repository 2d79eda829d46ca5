// The game's own sound effects as the disk audio driver should hear them, for the tests that
// listen to the real program. Header-only: it uses the game's readers, which the integration
// tests link and the support library does not.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "packs/archive_scramble.h"
#include "sound/sound_directory.h"
#include "sound/wave_reader.h"
#include "support/xvfb.h"

namespace testing_support {

// The effect's 16-bit mono samples from the generated sound bank.
inline std::vector<int16_t> EffectSamples(int id) {
    std::string bank = ReadWholeFile(GameDataDir() + "/data820.dat");
    EXPECT_TRUE(DescrambleBuffer(kEffectBankKey, bank));
    const SoundMember& member = kEffectBankMembers[id];
    CWaveReader reader;
    EXPECT_EQ(reader.Open(bank.data() + member.offset, member.size, CWaveReader::kModeRead), 0);
    std::vector<int16_t> samples(reader.DataSize() / 2);
    uint32_t read = 0;
    reader.Read(reinterpret_cast<uint8_t*>(samples.data()), reader.DataSize(), &read);
    EXPECT_EQ(reader.Format()->samplesPerSec, 44100u) << "played at the output rate, unresampled";
    return samples;
}

}  // namespace testing_support

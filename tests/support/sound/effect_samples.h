// The game's own sound effects as the disk audio driver should hear them, for the tests that
// listen to the real program. Header-only: it uses the game's readers, which the integration
// tests link and the support library does not.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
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

// The frame of the stereo output at which the effect starts when, from frame `from` on, the
// output holds silence, the effect once on both channels sample for sample, and silence again;
// nothing, with a failure saying why, otherwise.
inline std::optional<size_t> FindEffectAlone(const std::vector<int16_t>& stereo, size_t from,
                                             int id) {
    const std::vector<int16_t> effect = EffectSamples(id);
    size_t lead = 0;
    while (lead < effect.size() && effect[lead] == 0) ++lead;
    size_t firstSound = 2 * from;
    while (firstSound < stereo.size() && stereo[firstSound] == 0) ++firstSound;
    if (lead == effect.size() || firstSound == stereo.size() || firstSound / 2 < lead) {
        ADD_FAILURE() << "effect " << id << " was not heard";
        return std::nullopt;
    }
    const size_t start = firstSound / 2 - lead;
    if ((start + effect.size()) * 2 > stereo.size()) {
        ADD_FAILURE() << "effect " << id << " was cut off";
        return std::nullopt;
    }
    for (size_t i = 0; i < effect.size(); ++i) {
        for (size_t channel : {0, 1}) {
            if (std::abs(stereo[2 * (start + i) + channel] - effect[i]) > 1) {
                ADD_FAILURE() << "effect " << id << ", frame " << i << ", channel " << channel;
                return std::nullopt;
            }
        }
    }
    for (size_t i = 2 * (start + effect.size()); i < stereo.size(); ++i) {
        if (stereo[i] != 0) {
            ADD_FAILURE() << "sound after effect " << id << " at frame " << i / 2;
            return std::nullopt;
        }
    }
    return start;
}

// Seconds into the output (one channel at 44100 Hz) at which the effect starts: where its
// opening matches the output by normalised cross-correlation, over whatever else plays under it
// (an engine loop, the tails of the loops that a pause stops). Starts closer than 0.3 s count once.
inline std::vector<double> FindEffect(const std::vector<float>& out, int id,
                                      double threshold = 0.8) {
    constexpr double kRate = 44100;
    const std::vector<int16_t> samples = EffectSamples(id);
    size_t lead = 0;
    while (lead < samples.size() && samples[lead] == 0) ++lead;
    const size_t n = std::min<size_t>(2048, samples.size() - lead);
    std::vector<float> e(samples.begin() + long(lead), samples.begin() + long(lead + n));
    double ee = 0;
    for (float v : e) ee += double(v) * v;
    std::vector<double> found;
    if (ee == 0 || out.size() < n) return found;
    double oo = 0;
    for (size_t i = 0; i < n; ++i) oo += double(out[i]) * out[i];
    for (size_t at = 0; at + n < out.size(); ++at) {
        if (oo > 0) {
            double eo = 0;
            for (size_t i = 0; i < n; ++i) eo += double(e[i]) * out[at + i];
            const double r = eo / std::sqrt(ee * oo);
            const double t = double(at) / kRate;
            if (r > threshold && (found.empty() || t - found.back() > 0.3)) found.push_back(t);
        }
        oo += double(out[at + n]) * out[at + n] - double(out[at]) * out[at];
        if (oo < 0) oo = 0;
    }
    return found;
}

}  // namespace testing_support

/*
 * Synthesises the looping sounds, one per row, from filtered noise and tones. Two methods hide the
 * seam: noise is rendered longer than the loop and cross-faded, while tones are rounded to a
 * frequency that fits whole cycles into kLoopSeconds. MakeLoop takes the row's recipe from Raw and
 * normalises the finished mix.
 */
#include "sound/loop_recipes.h"

#include <cmath>

namespace content {
namespace {

using namespace synth;
constexpr int R = kLoopRate;
constexpr double kLoopSeconds = 2.0;
constexpr double kFade = 0.25;
constexpr double kTwoPi = 6.283185307179586;

// Noise shaped by a band, made seamless by cross-fading its ends.
Samples NoiseLoop(uint32_t seed, double centre, double q, double lowPass) {
    // The extra kFade seconds are the material for the cross-fade. The filters run before it, so
    // the ends being joined are already shaped.
    Samples s = WhiteNoise(kLoopSeconds + kFade, R, seed);
    // A centre or lowPass of 0 leaves that filter out, and without a centre q has no effect.
    if (centre > 0)
        BandPass(
            s, R, [=](double) { return centre; }, q);
    if (lowPass > 0) LowPass(s, R, lowPass);
    CrossfadeLoop(s, R, kFade);
    return s;
}

// An engine layer: a fundamental with strong harmonics, a firing pulse and a turbine whine.
// Every partial completes whole cycles in the loop, so it repeats without a seam.
Samples EngineLoop(double fundamental, uint32_t seed) {
    const size_t n = Length(kLoopSeconds, R);
    // Rounds to a multiple of 0.5 Hz, so that two seconds hold a whole number of cycles: 62.5 Hz
    // stays and makes 125.
    const double f = std::round(fundamental * kLoopSeconds) / kLoopSeconds;
    Samples s(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / R;
        double v = 0;
        for (int h = 1; h <= 12; ++h)
            v += std::sin(kTwoPi * f * h * t + h * 0.7) / std::pow(h, 0.8);
        // Scales the harmonics between 0.5 and 1.0. The whine is added afterwards so that it does
        // not pulse with them.
        v *= 0.75 + 0.25 * std::sin(kTwoPi * f * 0.5 * t);
        v += 0.25 * std::sin(kTwoPi * f * 14 * t) + 0.12 * std::sin(kTwoPi * f * 23 * t);
        s[i] = float(v);
    }
    MixInto(s, NoiseLoop(seed, f * 6, 1.0, 0), R, 0, 0.3);
    LowPass(s, R, 4000);
    return s;
}

Samples SquealLoop(double hz, uint32_t seed) {
    const double f = std::round(hz * kLoopSeconds) / kLoopSeconds;
    // Three full swings in the loop bring the pitch back to where it began. The swings average
    // out, so the tone still completes f * 2 cycles.
    const double wobble = 3.0 / kLoopSeconds;
    Samples s = Oscillator(Wave::kTriangle, kLoopSeconds, R, [=](double t) {
        return f * (1.0 + 0.01 * std::sin(kTwoPi * wobble * t));
    });
    MixInto(s, NoiseLoop(seed, hz * 1.4, 2.5, 0), R, 0, 1.5);
    return s;
}

Samples CrowdLoop() {
    Samples s = NoiseLoop(41, 900, 0.7, 0);
    for (int voice = 0; voice < 10; ++voice) {
        Samples v = WhiteNoise(kLoopSeconds + kFade, R, 500 + uint32_t(voice));
        // The ten voices are spread from 500 to 1760 Hz, each with its own noise seed.
        const double formant = 500 + 140.0 * voice;
        BandPass(
            v, R, [=](double t) { return formant * (1.0 + 0.2 * std::sin(3.0 * t + voice)); }, 6.0);
        MultiplyBy(v, R, [=](double t) {
            return 0.6 + 0.4 * std::sin(2.3 * t * (1 + voice % 3) + voice);
        });
        // The wavering of pitch and loudness does not fit the loop length, so each voice is
        // cross-faded only after both have been applied.
        CrossfadeLoop(v, R, kFade);
        MixInto(s, v, R, 0, 1.2);
    }
    return s;
}

Samples Raw(int row) {
    switch (row) {
        case 0:
            return NoiseLoop(1, 3200, 1.2, 0);
        case 1:
            return SquealLoop(2600, 2);
        case 2:
            return SquealLoop(2000, 3);
        case 3:
            return NoiseLoop(4, 0, 0, 500);
        case 4:
            return CrowdLoop();
        case 5: {
            Samples s = NoiseLoop(6, 0, 0, 350);
            MixInto(s, NoiseLoop(7, 1800, 3.0, 0), R, 0, 0.6);
            return s;
        }
        case 6:
            return NoiseLoop(8, 220, 1.5, 0);
        case 7:
            return EngineLoop(40, 9);
        case 8:
            return EngineLoop(85, 10);
        case 9:
            return EngineLoop(60, 11);
        case 10:
            return EngineLoop(62.5, 12);
        case 11:
            return EngineLoop(76, 13);
        // Any row without a case of its own gets this engine layer, including negative ones.
        default:
            return EngineLoop(66, 14);
    }
}

}  // namespace

Samples MakeLoop(int row) {
    Samples s = Raw(row);
    Normalize(s, -1.0);
    return s;
}

}  // namespace content

// Small deterministic synthesis: oscillators, noise, envelopes and filters over mono float
// samples, enough to make every sound the game plays.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace content::synth {

using Samples = std::vector<float>;

enum class Wave { kSine, kTriangle, kSaw, kSquare };

class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    // White noise in -1..1.
    float Next();

private:
    uint32_t state_;
};

size_t Length(double seconds, int rate);

// An oscillator whose frequency follows hz(t) (t in seconds); phase runs on continuously.
Samples Oscillator(Wave wave, double seconds, int rate, const std::function<double(double)>& hz);
// A glide from f0 to f1 (exponential) over the whole length.
Samples Glide(Wave wave, double seconds, int rate, double f0, double f1);
Samples WhiteNoise(double seconds, int rate, uint32_t seed);

// Linear attack, then exponential decay with the time constant tau (seconds).
void Pluck(Samples& s, int rate, double attack, double tau);
// Linear attack, hold, linear release (seconds).
void Gate(Samples& s, int rate, double attack, double release);
void MultiplyBy(Samples& s, int rate, const std::function<double(double)>& gain);

void LowPass(Samples& s, int rate, double hz);
void HighPass(Samples& s, int rate, double hz);
// Resonant band pass (biquad) with a centre that may move: centre(t) in Hz.
void BandPass(Samples& s, int rate, const std::function<double(double)>& centre, double q);

// Adds s into mix starting at the given second.
void MixInto(Samples& mix, const Samples& s, int rate, double at, double gain);
void Normalize(Samples& s, double peakDb);
// Makes the samples loop: the last `fade` seconds are blended into the start, and dropped.
void CrossfadeLoop(Samples& s, int rate, double fade);

}  // namespace content::synth

/*
 * Builds sounds as float vectors: the generators return a new buffer of seconds times rate
 * samples, and the envelopes, filters and level steps rewrite a buffer in place. Envelopes are
 * gain functions of time handed to MultiplyBy, and the high pass is made from the low pass. No
 * buffer stores its rate, so a caller has to pass the same one through the whole chain.
 */
#include "sound/synth.h"

#include <algorithm>
#include <cmath>

namespace content::synth {
namespace {

constexpr double kTau = 6.283185307179586;

// Expects phase in 0..1, one unit per cycle. The triangle starts at its peak: phase 0 gives 1,
// phase 0.5 gives -1.
float Shape(Wave wave, double phase) {
    switch (wave) {
        case Wave::kSine:
            return float(std::sin(kTau * phase));
        case Wave::kTriangle:
            return float(4.0 * std::fabs(phase - 0.5) - 1.0);
        case Wave::kSaw:
            return float(2.0 * phase - 1.0);
        case Wave::kSquare:
            return phase < 0.5 ? 1.0f : -1.0f;
    }
    return 0.0f;
}

}  // namespace

float Noise::Next() {
    // A xorshift step maps zero to zero, which is why the constructor replaces a zero seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits over 2^23 span 0 to just under 2, so the result can reach -1 but not 1.
    return float(state_ >> 8) / float(1 << 23) - 1.0f;
}

size_t Length(double seconds, int rate) {
    return size_t(std::lround(seconds * rate));
}

Samples Oscillator(Wave wave, double seconds, int rate, const std::function<double(double)>& hz) {
    Samples s(Length(seconds, rate));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = Shape(wave, phase);
        phase += hz(double(i) / rate) / rate;
        // Dropping whole cycles keeps the phase in the range Shape needs, even when hz returns a
        // negative frequency.
        phase -= std::floor(phase);
    }
    return s;
}

Samples Glide(Wave wave, double seconds, int rate, double f0, double f1) {
    // f0 and f1 must be nonzero and of the same sign. From 200 to 800 Hz, the halfway point is
    // 400.
    return Oscillator(wave, seconds, rate,
                      [=](double t) { return f0 * std::pow(f1 / f0, t / seconds); });
}

Samples WhiteNoise(double seconds, int rate, uint32_t seed) {
    Noise noise(seed);
    Samples s(Length(seconds, rate));
    for (float& v : s) v = noise.Next();
    return s;
}

void Pluck(Samples& s, int rate, double attack, double tau) {
    MultiplyBy(s, rate, [=](double t) {
        if (t < attack) return t / attack;
        return std::exp(-(t - attack) / tau);
    });
}

void Gate(Samples& s, int rate, double attack, double release) {
    const double total = double(s.size()) / rate;
    MultiplyBy(s, rate, [=](double t) {
        double g = 1.0;
        if (attack > 0 && t < attack) g = t / attack;
        // Taking the smaller gain lets attack and release overlap in a sound shorter than both
        // together.
        if (release > 0 && t > total - release) g = std::min(g, (total - t) / release);
        return std::max(g, 0.0);
    });
}

void MultiplyBy(Samples& s, int rate, const std::function<double(double)>& gain) {
    for (size_t i = 0; i < s.size(); ++i) s[i] = float(s[i] * gain(double(i) / rate));
}

void LowPass(Samples& s, int rate, double hz) {
    const double a = 1.0 - std::exp(-kTau * hz / rate);
    double y = 0;
    for (float& v : s) {
        y += a * (v - y);
        v = float(y);
    }
}

void HighPass(Samples& s, int rate, double hz) {
    Samples low = s;
    LowPass(low, rate, hz);
    for (size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

void BandPass(Samples& s, int rate, const std::function<double(double)>& centre, double q) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // The clamp holds a moving centre below half the rate, where the filter's maths stops
        // making sense.
        const double w = kTau * std::clamp(centre(double(i) / rate), 20.0, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double x = s[i];
        const double y =
            (alpha * x - alpha * x2 + 2.0 * std::cos(w) * y1 - (1.0 - alpha) * y2) / a0;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        s[i] = float(y);
    }
}

void MixInto(Samples& mix, const Samples& s, int rate, double at, double gain) {
    const size_t start = Length(at, rate);
    // The mix only grows; a sound ending inside it leaves the length alone.
    if (mix.size() < start + s.size()) mix.resize(start + s.size(), 0.0f);
    for (size_t i = 0; i < s.size(); ++i) mix[start + i] += float(s[i] * gain);
}

void Normalize(Samples& s, double peakDb) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // Silence has no peak to scale from and would divide by zero.
    if (peak <= 0) return;
    const float gain = float(std::pow(10.0, peakDb / 20.0)) / peak;
    for (float& v : s) v *= gain;
}

void CrossfadeLoop(Samples& s, int rate, double fade) {
    const size_t n = std::min(Length(fade, rate), s.size() / 2);
    // With 1000 samples and a fade of 100, body is 900: s[0] becomes the old s[900], which
    // followed s[899], so the wrap is seamless.
    const size_t body = s.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float w = float(i) / float(n);
        s[i] = s[i] * w + s[body + i] * (1.0f - w);
    }
    s.resize(body);
}

}  // namespace content::synth

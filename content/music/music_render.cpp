/*
 * Synthesises a composition into interleaved stereo samples. RenderStereo renders each distinct
 * note once through DrumHit or Tone, mixes it into a Bus at its start time, runs PingPong over the
 * collected send signal, folds the tail back if the piece loops, and normalises last. Levels and
 * panning come from a table in RenderStereo; the program, volume and pan stored with a part are
 * not read here.
 */
#include "music/music_render.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace content::music {
namespace {

using synth::Samples;
using synth::Wave;

constexpr int kRate = kMusicRate;
// Room after the last beat for releases, the crash and echoes to die away.
constexpr double kTailSeconds = 6;
constexpr double kPi = 3.141592653589793;

// Equal temperament around key 69 at 440 Hz: key 81, twelve semitones up, gives 880.
double Hz(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// Detuned oscillators summed, each a cents offset from hz.
Samples Detuned(Wave wave, double seconds, double hz, std::initializer_list<double> cents) {
    Samples sum(synth::Length(seconds, kRate), 0.0f);
    for (double c : cents) {
        // 1200 cents make an octave, so an offset of 6 raises the frequency by about 0.35%.
        const double f = hz * std::pow(2.0, c / 1200.0);
        const Samples s = synth::Oscillator(wave, seconds, kRate, [f](double) { return f; });
        // Dividing by the number of oscillators keeps the level about the same however many are
        // summed.
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += s[i] / float(cents.size());
    }
    return sum;
}

Samples DrumHit(int key, int velocity) {
    const float gain = float(velocity) / 127.0f;
    Samples s;
    switch (key) {
        case kKick: {
            s = synth::Oscillator(Wave::kSine, 0.42, kRate,
                                  [](double t) { return 48.0 + 110.0 * std::exp(-t / 0.035); });
            synth::Pluck(s, kRate, 0.001, 0.14);
            Samples click = synth::WhiteNoise(0.006, kRate, 11);
            synth::HighPass(click, kRate, 3000);
            // The loop runs over the click, so the click must stay shorter than the drum sound it
            // is added to.
            for (size_t i = 0; i < click.size(); ++i) s[i] += 0.25f * click[i];
            break;
        }
        case kSnare: {
            s = synth::WhiteNoise(0.22, kRate, 23);
            synth::BandPass(
                s, kRate, [](double) { return 2200.0; }, 0.6);
            Samples body = synth::Oscillator(Wave::kTriangle, 0.22, kRate, [](double t) {
                return 180.0 + 60 * std::exp(-t / 0.02);
            });
            synth::Pluck(body, kRate, 0.001, 0.05);
            synth::Pluck(s, kRate, 0.001, 0.07);
            // Noise and body are both made 0.22 seconds long, so one index serves for both; change
            // the two lengths together.
            for (size_t i = 0; i < s.size(); ++i) s[i] = 1.6f * s[i] + 0.5f * body[i];
            break;
        }
        case kClosedHat:
        case kOpenHat: {
            const bool open = key == kOpenHat;
            s = synth::WhiteNoise(open ? 0.3 : 0.08, kRate, open ? 37 : 41);
            synth::HighPass(s, kRate, 7000);
            synth::HighPass(s, kRate, 5000);
            synth::Pluck(s, kRate, 0.0005, open ? 0.09 : 0.018);
            for (float& v : s) v *= 1.2f;
            break;
        }
        // Any key without a case of its own also sounds as a crash.
        default: {  // crash
            s = synth::WhiteNoise(2.2, kRate, 53);
            synth::HighPass(s, kRate, 4000);
            synth::Pluck(s, kRate, 0.002, 0.6);
            for (float& v : s) v *= 0.7f;
            break;
        }
    }
    for (float& v : s) v *= gain;
    return s;
}

// A pitched note of the part, `seconds` long plus its release.
Samples Tone(Part part, int pitch, double seconds, int velocity) {
    const double f = Hz(pitch);
    const float gain = float(velocity) / 127.0f;
    Samples s;
    switch (part) {
        case Part::kBass: {
            s = Detuned(Wave::kSaw, seconds + 0.02, f, {-6, 6});
            const Samples sub =
                synth::Oscillator(Wave::kSine, seconds + 0.02, kRate, [f](double) { return f; });
            for (size_t i = 0; i < s.size(); ++i) s[i] = 0.6f * s[i] + 0.8f * sub[i];
            synth::LowPass(s, kRate, 900);
            synth::LowPass(s, kRate, 1400);
            synth::Pluck(s, kRate, 0.003, 0.35);
            synth::Gate(s, kRate, 0, 0.02);
            break;
        }
        case Part::kChords: {
            // Pads and stabs share a part and are told apart by duration in seconds, not beats. At
            // 145 BPM a stab of 0.3 beats lasts 0.12 seconds and a four-beat pad 1.66.
            const bool stab = seconds < 0.5;
            s = Detuned(Wave::kSaw, seconds + (stab ? 0.08 : 0.35), f, {-9, 0, 9});
            synth::LowPass(s, kRate, stab ? 2600 : 1500);
            synth::LowPass(s, kRate, stab ? 3500 : 2200);
            if (stab) {
                synth::Pluck(s, kRate, 0.004, 0.12);
            } else {
                synth::Gate(s, kRate, 0.12, 0.35);
            }
            break;
        }
        case Part::kArpeggio: {
            s = Detuned(Wave::kSquare, seconds + 0.15, f, {0, 5});
            synth::LowPass(s, kRate, 2400);
            synth::LowPass(s, kRate, 4000);
            synth::Pluck(s, kRate, 0.002, 0.1);
            break;
        }
        default: {  // lead: saws with vibrato that comes in as the note is held
            const double length = seconds + 0.12;
            Samples a = synth::Oscillator(Wave::kSaw, length, kRate, [f](double t) {
                // The vibrato swings 0.5% either way at 5.5 Hz, but reaches that depth only after
                // 0.4 seconds, so short notes stay nearly steady.
                return f * (1 + 0.005 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.4));
            });
            // A square wave an octave below, slightly sharp, thickens the saw.
            const Samples b = Detuned(Wave::kSquare, length, f * 0.5, {7});
            for (size_t i = 0; i < a.size(); ++i) a[i] = 0.7f * a[i] + 0.3f * b[i];
            synth::LowPass(a, kRate, 3200);
            synth::LowPass(a, kRate, 5000);
            synth::Gate(a, kRate, 0.01, 0.12);
            s = std::move(a);
            break;
        }
    }
    for (float& v : s) v *= gain;
    return s;
}

// The mix in progress: the two output channels and a mono send that feeds the echo, all of equal
// length.
struct Bus {
    Samples left, right, send;
    explicit Bus(size_t frames) : left(frames, 0.0f), right(frames, 0.0f), send(frames, 0.0f) {}
    void Add(const Samples& s, size_t at, float gain, float pan, float sendGain, double pumpStart,
             double beatSeconds, bool pump) {
        // Equal-power panning: the squares of both gains add up to gain squared, so loudness holds
        // across the field. In the centre each side gets about 0.71 of the gain.
        const float l = gain * std::sqrt(0.5f * (1 - pan)), r = gain * std::sqrt(0.5f * (1 + pan));
        // Clips the sound at the end of the bus. Taking the smaller of at and the size keeps the
        // unsigned subtraction from wrapping, so a start past the end mixes nothing.
        const size_t n = std::min(s.size(), left.size() - std::min(at, left.size()));
        for (size_t i = 0; i < n; ++i) {
            float v = s[i];
            if (pump) {
                // Ducked under each beat's kick and let back up.
                const double phase = std::fmod(pumpStart + double(i) / kRate, beatSeconds);
                v *= float(1.0 - 0.55 * std::exp(-phase / 0.09));
            }
            left[at + i] += v * l;
            right[at + i] += v * r;
            // The send takes the signal before gain and pan, so changing a part's gain leaves its
            // echoes as loud as before.
            send[at + i] += v * sendGain;
        }
    }
};

// Echoes of the send bus, alternating right and left, dotted eighths apart.
void PingPong(Bus& bus, double beatSeconds) {
    const size_t delay = synth::Length(0.75 * beatSeconds, kRate);
    const size_t frames = bus.left.size();
    Samples a(frames, 0.0f), b(frames, 0.0f);
    Samples send = bus.send;
    synth::LowPass(send, kRate, 3000);
    for (size_t t = delay; t < frames; ++t) {
        // The right line feeds the left one, which returns to the right at 0.45. A single hit
        // echoes at full strength right then left, then at 0.45 right and left, so the echoes
        // fade. At 145 BPM they are 0.31 seconds apart.
        a[t] = send[t - delay] + 0.45f * b[t - delay];
        b[t] = a[t - delay];
    }
    for (size_t t = 0; t < frames; ++t) {
        bus.right[t] += 0.33f * a[t];
        bus.left[t] += 0.33f * b[t];
    }
}

}  // namespace

Samples RenderStereo(const Composition& piece, double peakDb) {
    const double beatSeconds = piece.Seconds(1);
    const size_t body = synth::Length(piece.Seconds(piece.lengthBeats), kRate);
    const size_t tail = synth::Length(kTailSeconds, kRate);
    Bus bus(body + tail);
    // One rendering for each distinct hit or tone.
    std::map<std::tuple<int, int, int, long>, Samples> made;
    const struct {
        Part part;
        float gain, pan, send;
    } mix[kPartCount] = {{Part::kDrums, 0.9f, 0, 0},
                         {Part::kBass, 0.55f, 0, 0},
                         {Part::kChords, 0.16f, -0.25f, 0.05f},
                         {Part::kArpeggio, 0.2f, 0.35f, 0.45f},
                         {Part::kLead, 0.32f, 0.05f, 0.35f}};
    for (const auto& m : mix) {
        const PartNotes& part = piece.Of(m.part);
        int index = 0;
        for (const Note& n : part.notes) {
            const double seconds = piece.Seconds(n.length);
            const long lengthKey = std::lround(seconds * 1000);
            const auto key = std::make_tuple(int(m.part), n.pitch, n.velocity,
                                             m.part == Part::kDrums ? 0 : lengthKey);
            auto found = made.find(key);
            if (found == made.end())
                found = made.emplace(key, m.part == Part::kDrums
                                              ? DrumHit(n.pitch, n.velocity)
                                              : Tone(m.part, n.pitch, seconds, n.velocity))
                            .first;
            // The table's pan is a default. Hats sit to the right, arpeggio notes alternate
            // between the sides, and a chord note is placed by its key modulo 3, so the same key
            // keeps its position: key 64 gives 1 and stays central.
            float pan = m.pan;
            if (m.part == Part::kDrums && (n.pitch == kClosedHat || n.pitch == kOpenHat))
                pan = 0.3f;
            if (m.part == Part::kArpeggio) pan = index % 2 ? 0.45f : -0.15f;
            if (m.part == Part::kChords) pan = float(n.pitch % 3 - 1) * 0.35f;
            const double start = piece.Seconds(n.beat);
            bus.Add(found->second, synth::Length(start, kRate), m.gain, pan, m.send, start,
                    beatSeconds, m.part == Part::kChords || m.part == Part::kBass);
            ++index;
        }
    }
    // Has to run before the fold below, so that echoes of the last notes reach the tail and are
    // carried round to the start.
    PingPong(bus, beatSeconds);

    size_t frames = body + tail;
    // The body of a looping piece should last at least kTailSeconds, so that the whole tail lands
    // in the frames kept. The goal music's 64 beats at 140 BPM last about 27 seconds.
    if (piece.loops) {
        for (size_t i = 0; i < tail; ++i) {
            bus.left[i] += bus.left[body + i];
            bus.right[i] += bus.right[body + i];
        }
        frames = body;
    }
    Samples out(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] = bus.left[i];
        out[2 * i + 1] = bus.right[i];
    }
    // Comes after the fold, since adding the tail can raise the peak.
    synth::Normalize(out, peakDb);
    return out;
}

}  // namespace content::music

/*
 * Synthesises a short sound for each effect id from small recipes, in which oscillators or noise
 * are filtered, shaped over time and mixed together. MakeEffect gets the samples from Raw and
 * passes them through Normalize last. Raw is a chain of tests where the first match wins, so
 * single ids must stand before a range that contains them. Noise seeds are fixed or derived from
 * the id, and layers within a sound use different ones.
 */
#include "sound/effect_recipes.h"

#include <cmath>

namespace content {
namespace {

using namespace synth;
constexpr int R = kEffectRate;

// A struck tone with a touch of its octave.
Samples Bell(double hz, double seconds, double tau) {
    Samples s = Oscillator(Wave::kSine, seconds, R, [=](double) { return hz; });
    // The upper partial is slightly off the octave: for 440 Hz it lies at 884.4, so it slides
    // against the fundamental 4.4 times a second instead of locking to it.
    MixInto(s, Oscillator(Wave::kSine, seconds, R, [=](double) { return hz * 2.01; }), R, 0, 0.3);
    Pluck(s, R, 0.004, tau);
    return s;
}

// Notes one after another, each ringing on under the next.
Samples Chime(std::initializer_list<double> notes, double step, double ring) {
    Samples s;
    double at = 0;
    for (double hz : notes) {
        // Notes start step apart whatever their length. Two notes with step 0.09 and ring 0.3
        // overlap for 0.21 s and end at 0.39 s. The buffer starts empty and relies on MixInto to
        // extend it.
        MixInto(s, Bell(hz, ring, ring / 4), R, at, 1.0);
        at += step;
    }
    return s;
}

Samples Blip(Wave wave, double hz, double seconds) {
    Samples s = Oscillator(wave, seconds, R, [=](double) { return hz; });
    LowPass(s, R, 5000);
    // The last time scales with the length, so a blip of 0.1 s gets 0.06.
    Gate(s, R, 0.003, seconds * 0.6);
    return s;
}

Samples Click(double hz, double seconds, uint32_t seed) {
    Samples s = WhiteNoise(seconds, R, seed);
    BandPass(
        s, R, [=](double) { return hz; }, 4.0);
    Pluck(s, R, 0.0005, seconds / 5);
    // A quieter bell at half the frequency gives the noise a body: a click at 3200 Hz has its bell
    // at 1600.
    MixInto(s, Bell(hz / 2, seconds, seconds / 6), R, 0, 0.5);
    return s;
}

Samples Whoosh(double seconds, double from, double to, uint32_t seed) {
    Samples s = WhiteNoise(seconds, R, seed);
    // The centre moves by equal ratios in equal times, as pitch is heard. From 500 to 3000 Hz it
    // passes about 1225 halfway, not 1750. Both ends must be above zero.
    BandPass(
        s, R, [=](double t) { return from * std::pow(to / from, t / seconds); }, 1.5);
    // Half a sine wave over the length, so the sound rises from silence, peaks in the middle and
    // returns to silence.
    MultiplyBy(s, R, [=](double t) { return std::sin(3.14159265 * t / seconds); });
    return s;
}

Samples Brass(std::initializer_list<double> notes, double step, double last) {
    Samples s;
    double at = 0;
    size_t i = 0;
    for (double hz : notes) {
        // The increment comes first, so i equals the note count exactly on the final note, which
        // gets its own length. The others run a tenth past the step to cover the join: 0.198 s for
        // a step of 0.18.
        const double len = ++i == notes.size() ? last : step * 1.1;
        Samples n = Oscillator(Wave::kSaw, len, R, [=](double t) {
            return hz * (1.0 + 0.004 * std::sin(6.28318 * 5.5 * t));
        });
        // A second saw, half a percent sharp and without the vibrato, thickens the note by beating
        // against the first.
        MixInto(n, Oscillator(Wave::kSaw, len, R, [=](double) { return hz * 1.005; }), R, 0, 0.6);
        LowPass(n, R, 2500);
        Gate(n, R, 0.02, len * 0.3);
        MixInto(s, n, R, at, 1.0);
        at += step;
    }
    return s;
}

Samples Thump(double seconds, double from, double to, uint32_t seed) {
    Samples s = Glide(Wave::kSine, seconds, R, from, to);
    // The tone fades over seconds / 4 and the noise below over half that time, so the noise marks
    // the impact and the falling tone forms the tail.
    Pluck(s, R, 0.002, seconds / 4);
    Samples n = WhiteNoise(seconds, R, seed);
    LowPass(n, R, 900);
    Pluck(n, R, 0.001, seconds / 8);
    MixInto(s, n, R, 0, 0.8);
    return s;
}

// Metal: noise through a few inharmonic resonances, struck and scraped.
Samples Crash(double seconds, double base, uint32_t seed, double scrape) {
    Samples s = WhiteNoise(seconds, R, seed);
    LowPass(s, R, 3000);
    Pluck(s, R, 0.001, seconds / 6);
    // The ratios are not whole numbers, so the resonances do not blend into one pitch as the
    // harmonics of a string would. Each has its own seed, and higher ones are mixed in more
    // softly: gain 2.0 for the first, about 0.72 for the second.
    for (double ratio : {1.0, 2.76, 5.4, 8.93}) {
        Samples ring = WhiteNoise(seconds, R, seed + uint32_t(ratio * 100));
        BandPass(
            ring, R, [=](double) { return base * ratio; }, 30.0);
        Pluck(ring, R, 0.001, seconds / 3);
        MixInto(s, ring, R, 0, 2.0 / ratio);
    }
    // A scrape of 0 leaves out the grinding layer. Otherwise its band swings between 1000 and 4000
    // Hz about six times a second, starting 0.03 s after the strike.
    if (scrape > 0) {
        Samples grind = WhiteNoise(seconds, R, seed * 7 + 3);
        BandPass(
            grind, R, [=](double t) { return 2500 + 1500 * std::sin(40 * t); }, 3.0);
        Gate(grind, R, 0.02, seconds * 0.5);
        MixInto(s, grind, R, 0.03, scrape);
    }
    return s;
}

Samples EngineStart() {
    Samples starter = Oscillator(Wave::kSaw, 0.7, R, [](double t) {
        return (180 + 260 * t) * (1.0 + 0.15 * std::sin(6.28318 * 14 * t));
    });
    LowPass(starter, R, 1800);
    Gate(starter, R, 0.05, 0.1);
    Samples engine = Oscillator(Wave::kSaw, 1.0, R, [](double t) {
        // The revs climb from 45 to 195 Hz in 0.3 s, then fall to 85 by 0.8 s, where the min holds
        // them. Both branches give 195 at 0.3, so the pitch does not jump.
        const double rev =
            t < 0.3 ? 45 + 150 * t / 0.3 : 195 - 110 * std::min(1.0, (t - 0.3) / 0.5);
        return rev * (1.0 + 0.05 * std::sin(6.28318 * 30 * t));
    });
    LowPass(engine, R, 1200);
    Gate(engine, R, 0.03, 0.3);
    Samples s;
    MixInto(s, starter, R, 0, 0.6);
    // The engine and its thump come in at 0.55 s while the 0.7 s starter is still running, so the
    // two overlap for 0.15 s.
    MixInto(s, engine, R, 0.55, 1.0);
    MixInto(s, Thump(0.3, 90, 40, 27), R, 0.55, 0.8);
    return s;
}

Samples Shift(double weight, uint32_t seed) {
    // Weight divides each pitch in the recipe, so a heavier shift sounds lower: at 1.5 the 1800 Hz
    // click drops to 1200. It must be above zero.
    Samples s = Thump(0.15, 110 / weight, 50 / weight, seed);
    MixInto(s, Click(1800 / weight, 0.04, seed + 1), R, 0, 0.7);
    Samples rev = Glide(Wave::kSaw, 0.12, R, 160 / weight, 110 / weight);
    LowPass(rev, R, 900);
    Gate(rev, R, 0.005, 0.08);
    MixInto(s, rev, R, 0.02, 0.5);
    return s;
}

Samples Servo(double seconds, double hz, bool latch) {
    Samples s = Oscillator(Wave::kSaw, seconds, R, [=](double t) {
        // The pitch climbs by a quarter over the length, from 240 to 300 Hz for instance, with a
        // fast 3 percent flutter on top.
        return hz * (1.0 + 0.25 * t / seconds) * (1.0 + 0.03 * std::sin(6.28318 * 22 * t));
    });
    LowPass(s, R, 1400);
    Gate(s, R, 0.03, 0.08);
    // The 0.06 s click starts 0.08 s before the end and so finishes inside the sound. A latching
    // servo must therefore last at least 0.08 s.
    if (latch) MixInto(s, Click(2500, 0.06, 451), R, seconds - 0.08, 1.5);
    return s;
}

Samples Jet(double seconds, uint32_t seed) {
    Samples roar = WhiteNoise(seconds, R, seed);
    LowPass(roar, R, 1200);
    // The next seed keeps the hiss from being the same noise as the roar.
    Samples hiss = WhiteNoise(seconds, R, seed + 1);
    BandPass(
        hiss, R, [](double t) { return 3000 + 800 * t; }, 0.8);
    MixInto(roar, hiss, R, 0, 0.4);
    Gate(roar, R, 0.25, 0.8);
    return roar;
}

Samples Squeal(double seconds, double hz, uint32_t seed) {
    Samples s = Oscillator(Wave::kTriangle, seconds, R,
                           [=](double t) { return hz * (1.0 + 0.02 * std::sin(6.28318 * 9 * t)); });
    Samples n = WhiteNoise(seconds, R, seed);
    BandPass(
        n, R, [=](double) { return hz * 1.5; }, 2.0);
    MixInto(s, n, R, 0, 0.6);
    Gate(s, R, 0.03, seconds * 0.5);
    return s;
}

Samples Pops(int count, double seconds, uint32_t seed) {
    Samples s(Length(seconds, R), 0.0f);
    Noise timing(seed);
    for (int i = 0; i < count; ++i) {
        // Maps a value from -1 to 1 onto the first 0.7 of the length, leaving room for the last
        // pop: in 0.15 s it starts by 0.105 and ends by 0.145.
        const double at = (0.5 + 0.5 * timing.Next()) * seconds * 0.7;
        Samples pop = WhiteNoise(0.04, R, seed + uint32_t(i) * 13);
        LowPass(pop, R, 700 + 400 * i);
        Pluck(pop, R, 0.0005, 0.008);
        // Later pops are brighter and softer. The gain stays positive for up to nine pops; Raw
        // asks for at most five.
        MixInto(s, pop, R, at, 1.0 - 0.12 * i);
    }
    return s;
}

Samples Discharge(double seconds, uint32_t seed) {
    Samples buzz = Oscillator(Wave::kSquare, seconds, R, [](double t) { return 120 + 40 * t; });
    Noise noise(seed);
    // The generator is captured by reference so that it runs on from call to call. The low level
    // is 0.15 rather than 0, which keeps the buzz faintly present between bursts.
    MultiplyBy(buzz, R, [&noise](double) { return noise.Next() > 0.6 ? 1.0 : 0.15; });
    HighPass(buzz, R, 400);
    Samples crackle = WhiteNoise(seconds, R, seed + 9);
    HighPass(crackle, R, 3000);
    MixInto(buzz, crackle, R, 0, 0.5);
    Pluck(buzz, R, 0.005, seconds / 3);
    return buzz;
}

// The musical note n semitones above A4.
double Note(int n) {
    // Twelve steps double the frequency: Note(12) is 880 Hz. Negative n goes below A4, so Note(-2)
    // is about 392.
    return 440.0 * std::pow(2.0, n / 12.0);
}

Samples Raw(int id) {
    if (id == 0) return Chime({Note(3), Note(10)}, 0.09, 0.3);
    if (id == 1) return Glide(Wave::kSquare, 0.2, R, 900, 300);
    if (id == 2) return Click(3200, 0.05, 2);
    if (id == 3) return Click(2200, 0.08, 3);
    if (id == 5) return Click(1500, 0.08, 5);
    if (id == 6) return Chime({Note(0), Note(4), Note(7), Note(12)}, 0.07, 0.4);
    if (id == 7 || id == 8) return Blip(Wave::kSquare, id == 7 ? 1320 : 1100, 0.1);
    if (id == 13) return Whoosh(0.25, 500, 3000, 13);
    if (id == 19) return Brass({Note(0), Note(4), Note(7), Note(12)}, 0.18, 0.9);
    if (id == 20) return Chime({Note(7), Note(14)}, 0.08, 0.3);
    if (id == 22) return Chime({Note(0), Note(7), Note(12)}, 0.1, 0.6);
    if (id == 23) return Blip(Wave::kTriangle, 1600, 0.15);
    if (id == 25) return Chime({Note(2), Note(9), Note(14)}, 0.08, 0.4);
    // Takes the ids from 2 to 26 not matched above, each id 45 Hz above the one before: id 4
    // sounds at 880 Hz.
    if (id >= 2 && id <= 26) return Blip(Wave::kTriangle, 700 + 45.0 * id, 0.1);
    if (id == 27) return EngineStart();
    if (id == 33) return Blip(Wave::kSquare, 1760, 0.06);
    if (id == 36) {
        Samples s = Blip(Wave::kSquare, 2400, 0.08);
        // The second beep starts at 0.12 s, 0.04 s after the first one ends.
        MixInto(s, Blip(Wave::kSquare, 2400, 0.08), R, 0.12, 1.0);
        return s;
    }
    if (id >= 28 && id <= 38) return Blip(Wave::kSquare, 900 + 110.0 * (id - 28), 0.1);
    if (id == 42) return Shift(1.5, 42);
    if (id >= 39 && id <= 41) return Shift(1.0 + 0.1 * (id - 39), uint32_t(id));
    if (id == 43) return Click(4000, 0.05, 43);
    if (id == 44) {
        Samples s = Glide(Wave::kSine, 0.5, R, 200, 2000);
        Gate(s, R, 0.02, 0.1);
        return s;
    }
    if (id == 45) return Servo(0.7, 240, true);
    if (id == 46) return Servo(0.5, 300, false);
    if (id == 52) {
        Samples s = WhiteNoise(0.6, R, 52);
        HighPass(s, R, 3000);
        Gate(s, R, 0.02, 0.2);
        // The 0.4 s whoosh starts at 0.2 s and so ends together with the 0.6 s hiss.
        MixInto(s, Whoosh(0.4, 300, 2500, 53), R, 0.2, 1.2);
        return s;
    }
    if (id == 55) return Jet(3.0, 55);
    if (id == 56 || id == 57) return Thump(0.5, id == 56 ? 70 : 85, 28, uint32_t(id));
    if (id == 58 || id == 59) {
        Samples s = Thump(0.6, 60, 25, uint32_t(id));
        MixInto(s, Whoosh(0.5, 2000, 400, uint32_t(id) + 1), R, 0.02, 0.8);
        return s;
    }
    // These three are crashes without scraping. They must stay above the next test, whose range
    // also contains them.
    if (id == 62 || id == 63 || id == 67)
        return Crash(0.4 + 0.05 * (id % 3), 180 + 10.0 * id, uint32_t(id), 0);
    if (id >= 60 && id <= 67)
        return Crash(0.3 + 0.05 * (id - 60), 300 + 25.0 * id, uint32_t(id), 0.8);
    if (id == 68 || id == 69)
        return Chime({Note(12), Note(16), Note(id == 68 ? 19 : 24)}, 0.12, 0.6);
    if (id == 70) return Chime({Note(7), Note(12), Note(16), Note(19), Note(24)}, 0.07, 0.5);
    if (id == 71) {
        // With a single note only the last argument sets the length, so both notes run 0.8 s and
        // sound together, seven semitones apart.
        Samples s = Brass({Note(12)}, 0.8, 0.8);
        MixInto(s, Brass({Note(19)}, 0.8, 0.8), R, 0, 0.7);
        return s;
    }
    if (id == 72) {
        Samples s = Oscillator(Wave::kSine, 0.3, R, [](double) { return Note(0); });
        Gate(s, R, 0.005, 0.1);
        return s;
    }
    if (id == 73 || id == 74) return Squeal(0.4, id == 73 ? 1800 : 1300, uint32_t(id));
    if (id == 75) {
        Samples s = Blip(Wave::kSine, 2000, 0.07);
        MixInto(s, Blip(Wave::kSine, 2000, 0.07), R, 0.1, 1.0);
        return s;
    }
    if (id == 78) return Chime({Note(7), Note(0)}, 0.12, 0.3);
    if (id == 101) return Chime({Note(3), Note(-2)}, 0.08, 0.2);
    if (id == 84) return Chime({Note(5), Note(9), Note(12)}, 0.09, 0.4);
    if (id >= 76 && id <= 104) {
        // The products scatter neighbouring ids over lengths of 0.05 to 0.24 s and over 24
        // semitones. As 5 and 24 share no factor, 24 ids in a row get 24 different notes. Id 76
        // gives Note(20) for 0.17 s.
        const double seconds = 0.05 + 0.01 * ((id * 7) % 20);
        return Bell(Note((id * 5) % 24), seconds, seconds / 3);
    }
    // Gives two to five pops in 0.15 to 0.27 s: id 105 has three in 0.15 s.
    if (id >= 105 && id <= 111) return Pops(2 + id % 4, 0.15 + 0.03 * (id % 5), uint32_t(id));
    // The fallback for any id not matched above, such as 47 or 112, so an unknown id still makes a
    // sound.
    return Discharge(0.5, uint32_t(id));
}

}  // namespace

Samples MakeEffect(int id) {
    Samples s = Raw(id);
    Normalize(s, -3.0);
    return s;
}

}  // namespace content

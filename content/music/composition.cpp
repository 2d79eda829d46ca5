/*
 * Turns each section's chord string, melody string and flags into timed notes, appended to the
 * parts of a composition. Arrange takes the sections in order: bar by bar it calls Drums and
 * Harmony, then lays the melody over the whole section. The composition's lengthBeats is the
 * shared cursor: a section starts there and moves it on once finished, so EndOnChord has to come
 * after the last Arrange. Notes go in as they are generated, so a part's list is not strictly in
 * time order.
 */
#include "music/composition.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace content::music {
namespace {

constexpr double kBeatsPerBar = 4;

int PitchClass(char letter) {
    // The table is indexed straight from the letter, so chord and melody strings may name notes
    // only with A to G, in upper or lower case.
    static const int kClasses[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    return kClasses[std::toupper(letter) - 'A'];
}

struct Chord {
    int root;  // pitch class
    bool minor;
};

// Reads a letter, then an optional # or b, then an optional m, in that order. "Am" with a
// transpose of 7 gives 9 + 7 = 16, which wraps to 4: E minor.
std::vector<Chord> ParseChords(const char* text, int transpose) {
    std::vector<Chord> chords;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        Chord chord{PitchClass(*p++), false};
        if (*p == '#') chord.root += 1, ++p;
        if (*p == 'b') chord.root -= 1, ++p;
        if (*p == 'm') chord.minor = true, ++p;
        // % keeps the sign of a negative number, so 12 is added before the second %: "Cb" starts
        // as -1 and ends as 11.
        chord.root = ((chord.root + transpose) % 12 + 12) % 12;
        chords.push_back(chord);
    }
    return chords;
}

// Pitch classes of the chord: root, third, fifth.
void ChordTones(const Chord& chord, int out[3]) {
    out[0] = chord.root;
    out[1] = (chord.root + (chord.minor ? 3 : 4)) % 12;
    out[2] = (chord.root + 7) % 12;
}

// The key of a pitch class placed in [low, low + 12).
int InRange(int pitchClass, int low) {
    // For C from 33 up, (0 - 33) % 12 is -9, which wraps to 3 and gives key 36.
    return low + ((pitchClass - low) % 12 + 12) % 12;
}

struct MelodyNote {
    double beats;
    int pitch;  // -1 rest
};

// Pitches keep their octave, a single digit, and are not wrapped as chord roots are: "E5:1" gives
// 12 * 6 + 4 = 76 for one beat. strtod stops at the space or bar line after the number, which the
// next pass skips.
std::vector<MelodyNote> ParseMelody(const char* text, int transpose) {
    std::vector<MelodyNote> notes;
    for (const char* p = text; *p;) {
        if (*p == ' ' || *p == '|') {
            ++p;
            continue;
        }
        MelodyNote note{0, -1};
        if (*p == 'r') {
            ++p;
        } else {
            int pitch = PitchClass(*p++);
            if (*p == '#') ++pitch, ++p;
            if (*p == 'b') --pitch, ++p;
            const int octave = *p++ - '0';
            note.pitch = 12 * (octave + 1) + pitch + transpose;
        }
        if (*p == ':') ++p;
        char* end = nullptr;
        note.beats = std::strtod(p, &end);
        p = end;
        notes.push_back(note);
    }
    return notes;
}

void Add(Composition& piece, Part part, double beat, double length, int pitch, int velocity) {
    piece.Of(part).notes.push_back({beat, length, pitch, velocity});
}

void Drums(Composition& piece, const Section& s, double start, int bar, bool lastBar,
           double sectionBeats) {
    const double b = start + bar * kBeatsPerBar;
    if (s.play & kCrashStart && bar == 0) Add(piece, Part::kDrums, b, 1, kCrash, 100);
    for (int beat = 0; beat < 4; ++beat) {
        const double at = b + beat;
        // In the last two beats of the section the snare sixteenths replace the backbeat, and the
        // kick drops out on the final beat. Their velocity climbs by 6 a hit, from 70 to 112.
        const bool filling = s.play & kFill && lastBar && beat >= 2;
        if (s.play & kFourOnTheFloor && !(filling && beat == 3))
            Add(piece, Part::kDrums, at, 0.5, kKick, 112);
        if (s.play & kBackbeat && beat % 2 == 1 && !filling)
            Add(piece, Part::kDrums, at, 0.5, kSnare, 100);
        if (s.play & (kHats | kDrivingHats)) {
            Add(piece, Part::kDrums, at + 0.5, 0.25, s.play & kDrivingHats ? kOpenHat : kClosedHat,
                s.play & kDrivingHats ? 70 : 78);
            if (s.play & kDrivingHats) {
                Add(piece, Part::kDrums, at + 0.25, 0.25, kClosedHat, 52);
                Add(piece, Part::kDrums, at + 0.75, 0.25, kClosedHat, 58);
            }
        }
        if (filling)
            for (int i = 0; i < 4; ++i)
                Add(piece, Part::kDrums, at + 0.25 * i, 0.25, kSnare,
                    70 + 6 * (4 * (beat - 2) + i));
    }
    if (s.play & kRise) {
        // Quarters, then eighths, then sixteenths in the last quarter of the section, louder.
        const double sectionPos = bar * kBeatsPerBar;
        for (double t = 0; t < kBeatsPerBar; t += 0.25) {
            const double at = sectionPos + t;
            const double progress = at / sectionBeats;
            // In a four-bar section the step shortens at beats 8 and 12, and the velocity grows
            // from 40 to 118. Multiples of a quarter are exact in binary, so fmod can be compared
            // with zero.
            const double step = progress < 0.5 ? 1 : progress < 0.75 ? 0.5 : 0.25;
            if (std::fmod(t, step) != 0) continue;
            Add(piece, Part::kDrums, start + at, 0.25, kSnare, int(40 + 80 * progress));
        }
    }
}

void Harmony(Composition& piece, const Section& s, double b, const Chord& chord, int velocity) {
    int tones[3];
    ChordTones(chord, tones);
    const int bassRoot = InRange(chord.root, 33);  // A1..G#2
    if (s.play & kBass)
        for (int i = 0; i < 8; ++i)
            Add(piece, Part::kBass, b + 0.5 * i, 0.45, bassRoot + (i % 2 ? 12 : 0), 96);
    if (s.play & kRollingBass)
        for (int beat = 0; beat < 4; ++beat)
            for (int i = 1; i < 4; ++i)
                Add(piece, Part::kBass, b + beat + 0.25 * i, 0.22, bassRoot + (i == 3 ? 12 : 0),
                    i == 2 ? 104 : 90);
    if (s.play & kPad)
        for (int tone : tones) Add(piece, Part::kChords, b, 4, InRange(tone, 55), velocity);
    if (s.play & kStabs)
        for (int beat = 0; beat < 4; ++beat)
            for (int tone : tones)
                Add(piece, Part::kChords, b + beat + 0.5, 0.3, InRange(tone, 57), velocity + 10);
    if (s.play & kArpeggio) {
        const int order[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        for (int i = 0; i < 16; ++i) {
            const int k = order[i % 8];
            // Steps 3 and 4 are the root and third an octave up. Each tone is placed in the range
            // by itself, so the line rises evenly for A minor (69, 72, 76, 81, 84) but leaps for F
            // major (77, 69, 72, 89, 81).
            const int pitch = InRange(tones[k % 3], 69) + 12 * (k / 3);
            Add(piece, Part::kArpeggio, b + 0.25 * i, 0.22, pitch, i % 4 == 0 ? 72 : 58);
        }
    }
}

}  // namespace

void Arrange(Composition& piece, const std::vector<Section>& sections) {
    for (const Section& s : sections) {
        const double start = piece.lengthBeats;
        const double sectionBeats = s.bars * kBeatsPerBar;
        const std::vector<Chord> chords = ParseChords(s.chords, s.transpose);
        for (int bar = 0; bar < s.bars; ++bar) {
            Drums(piece, s, start, bar, bar == s.bars - 1, sectionBeats);
            // The progression starts over when the bars outnumber the chords, so the string has to
            // hold at least one.
            Harmony(piece, s, start + bar * kBeatsPerBar, chords[size_t(bar) % chords.size()],
                    s.play & kStabs ? 70 : 64);
        }
        if (s.play & kLead && s.melody) {
            const std::vector<MelodyNote> melody = ParseMelody(s.melody, s.transpose);
            double t = 0;
            // The melody repeats until the section is full. Its beats must add up to more than
            // zero, as t is what ends the loop; rests add no note but still move t on.
            for (size_t i = 0; t < sectionBeats; i = (i + 1) % melody.size()) {
                const MelodyNote& n = melody[i];
                // A note that would cross the end of the section is cut there, so it can't overlap
                // the next one.
                const double length = std::min(n.beats, sectionBeats - t);
                // Phrase starts a little louder.
                if (n.pitch >= 0)
                    Add(piece, Part::kLead, start + t, length * 0.92, n.pitch,
                        std::fmod(t, 8) == 0 ? 108 : 96);
                t += n.beats;
            }
        }
        piece.lengthBeats = start + sectionBeats;
    }
}

void EndOnChord(Composition& piece, const char* chordName, int transpose, double beats,
                double tailBeats) {
    // Only the first chord of the string is used, and there must be one.
    const Chord chord = ParseChords(chordName, transpose).front();
    int tones[3];
    ChordTones(chord, tones);
    const double b = piece.lengthBeats;
    Add(piece, Part::kDrums, b, 1, kCrash, 110);
    Add(piece, Part::kDrums, b, 0.5, kKick, 112);
    Add(piece, Part::kBass, b, beats, InRange(chord.root, 33), 100);
    for (int tone : tones) Add(piece, Part::kChords, b, beats, InRange(tone, 55), 80);
    Add(piece, Part::kLead, b, beats, InRange(chord.root, 69), 100);
    // The tail adds time without notes: 6 beats and a tail of 8 move the end on by 14.
    piece.lengthBeats = b + beats + tailBeats;
}

}  // namespace content::music

// The music's one composition model: a tempo, a length in beats and five parts of notes
// (drums, bass, chords, arpeggio, lead), arranged section by section from chord progressions,
// drum and bass patterns and written melodies. The MIDI writer and the synthesiser both play
// from it.
#pragma once

#include <cstdint>
#include <vector>

namespace content::music {

enum class Part { kDrums, kBass, kChords, kArpeggio, kLead };
constexpr int kPartCount = 5;

// General MIDI drum keys.
enum Drum : int { kKick = 36, kSnare = 38, kClosedHat = 42, kOpenHat = 46, kCrash = 49 };

struct Note {
    double beat;
    double length;  // in beats
    int pitch;      // MIDI key; a drum key in the drum part
    int velocity;   // 1..127
};

struct PartNotes {
    int program;  // General MIDI program, from 0
    int volume;   // the MIDI channel volume, 0..127
    int pan;      // -64..63
    std::vector<Note> notes;
};

struct Composition {
    double bpm = 120;
    double lengthBeats = 0;  // the end: where a looping piece starts again
    bool loops = false;
    PartNotes parts[kPartCount];
    PartNotes& Of(Part part) { return parts[int(part)]; }
    const PartNotes& Of(Part part) const { return parts[int(part)]; }
    double Seconds(double beat) const { return beat * 60.0 / bpm; }
};

// What plays in a section.
enum SectionPart : uint32_t {
    kFourOnTheFloor = 1 << 0,
    kBackbeat = 1 << 1,
    kHats = 1 << 2,
    kDrivingHats = 1 << 3,  // sixteenths and open hats on the off-beats
    kBass = 1 << 4,         // eighths, root and octave
    kRollingBass = 1 << 5,  // the three sixteenths between the kicks
    kPad = 1 << 6,
    kStabs = 1 << 7,  // off-beat chord stabs
    kArpeggio = 1 << 8,
    kLead = 1 << 9,
    kFill = 1 << 10,        // a snare fill in the last bar
    kRise = 1 << 11,        // a snare roll that builds through the section
    kCrashStart = 1 << 12,  // a crash on the first beat
};

struct Section {
    int bars;
    const char* chords;  // one chord a bar, repeated: "Am F C G"
    uint32_t play;       // SectionPart flags
    const char* melody;  // the lead's notes, "E5:1 A5:.5 r:.5 |..." (beats), repeated
    int transpose;       // semitones, for chords and melody
};

// Appends the sections, four beats a bar, from the composition's current length.
void Arrange(Composition& piece, const std::vector<Section>& sections);
// A chord held for `beats` at the end, its root low in the bass, then the piece ends
// `tailBeats` later.
void EndOnChord(Composition& piece, const char* chord, int transpose, double beats,
                double tailBeats);

Composition TitleTheme();
Composition CourseTheme();
Composition GoalTheme();

}  // namespace content::music

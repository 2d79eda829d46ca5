// The three streamed tracks as compositions: the title theme (A minor, plays once and ends
// on its chord), the course music (E minor, 145 BPM, its end running into its start) and the
// goal music (C major, looping).
#include "music/composition.h"

namespace content::music {
namespace {

// Over Am F C G, twice: a question and its answer.
constexpr char kThemeA[] =
    "E5:1 A5:1 G5:.5 E5:.5 D5:.5 E5:.5 | C5:1.5 A4:.5 C5:1 F5:1 | E5:1 G5:1 C6:1 B5:.5 G5:.5 |"
    "B5:1 A5:.5 G5:.5 D5:2 | E5:1 A5:1 B5:1 C6:1 | A5:1.5 F5:.5 C5:1 A5:1 |"
    "G5:1 E5:.5 G5:.5 C6:1 E6:1 | D6:1 C6:.5 B5:.5 A5:2";
// Over F G Em Am F G C E.
constexpr char kThemeB[] =
    "C6:1.5 A5:.5 F5:1 A5:1 | B5:1.5 G5:.5 D5:1 B5:1 | G5:1 E5:1 B4:1 E5:1 | A5:3 r:1 |"
    "C6:1.5 A5:.5 F5:1 C6:1 | D6:1.5 B5:.5 G5:1 D6:1 | E6:1 C6:1 G5:1 E5:1 | G#5:2 B5:2";
// Over Am F G G: the climb to the last chord.
constexpr char kThemeEnd[] =
    "E5:1 A5:1 C6:1 E6:1 | F6:1.5 E6:.5 C6:1 A5:1 | B5:1 D6:1 G6:1 F6:1 | E6:2 D6:1 B5:1";
// Over C G Am F, twice.
constexpr char kVictoryA[] =
    "E5:1 G5:1 C6:1.5 B5:.5 | D6:1.5 B5:.5 G5:1 D5:1 | C6:1 B5:.5 A5:.5 E5:1 A5:1 |"
    "F5:.5 A5:.5 C6:.5 A5:.5 G5:2 | E5:1 G5:1 C6:1 E6:1 | D6:1 B5:1 G5:1 B5:1 |"
    "C6:1.5 B5:.5 A5:1 E5:1 | F5:1 A5:1 G5:2";
constexpr char kVictoryB[] =
    "G5:.5 C6:.5 E6:1 D6:.5 C6:.5 G5:1 | B5:.5 D6:.5 G6:1 F6:.5 D6:.5 B5:1 |"
    "C6:.5 E6:.5 A6:1 G6:.5 E6:.5 C6:1 | A5:.5 C6:.5 F6:1 E6:1 D6:1 |"
    "E6:1.5 D6:.5 C6:1 G5:1 | B5:1.5 C6:.5 D6:1 G5:1 | A5:1 C6:1 E6:1 A6:1 | F6:1 E6:1 D6:2";

constexpr char kMinor[] = "Am F C G";
constexpr char kMinorB[] = "F G Em Am F G C E";
constexpr uint32_t kGroove = kFourOnTheFloor | kBackbeat | kHats;
constexpr uint32_t kDrive = kFourOnTheFloor | kBackbeat | kDrivingHats;

void SetParts(Composition& piece, int bass, int chords, int arpeggio, int lead) {
    piece.Of(Part::kDrums) = {0, 90, 0, {}};
    piece.Of(Part::kBass) = {bass, 120, 0, {}};
    piece.Of(Part::kChords) = {chords, 112, -20, {}};
    piece.Of(Part::kArpeggio) = {arpeggio, 88, 24, {}};
    piece.Of(Part::kLead) = {lead, 120, 0, {}};
}

}  // namespace

Composition TitleTheme() {
    Composition piece;
    piece.bpm = 128;
    // Synth bass, warm pad, square arpeggio, sawtooth lead.
    SetParts(piece, 38, 89, 80, 81);
    Arrange(piece,
            {
                {4, kMinor, kPad, nullptr, 0},
                {4, kMinor, kPad | kArpeggio | kHats | kRise, nullptr, 0},
                {8, kMinor, kGroove | kBass | kPad | kArpeggio | kLead | kCrashStart | kFill,
                 kThemeA, 0},
                {8, kMinorB, kDrive | kBass | kPad | kArpeggio | kLead | kCrashStart | kFill,
                 kThemeB, 0},
                {4, kMinor, kPad | kArpeggio | kRise, nullptr, 0},
                {8, kMinor, kDrive | kBass | kPad | kArpeggio | kLead | kCrashStart | kFill,
                 kThemeA, 0},
                {4, "Am F G G", kDrive | kBass | kPad | kArpeggio | kLead | kFill, kThemeEnd, 0},
            });
    EndOnChord(piece, "Am", 0, 6, 8);
    return piece;
}

Composition CourseTheme() {
    Composition piece;
    piece.bpm = 145;
    piece.loops = true;
    SetParts(piece, 38, 89, 80, 81);
    // A minor's material a fifth higher: E minor, Em C G D.
    const int e = 7;
    const uint32_t full = kDrive | kRollingBass | kStabs | kArpeggio | kCrashStart | kFill;
    Arrange(piece, {
                       {8, kMinor, kFourOnTheFloor | kHats | kRollingBass, nullptr, e},
                       {8, kMinor, kGroove | kRollingBass | kArpeggio | kFill, nullptr, e},
                       {16, kMinor, full, nullptr, e},
                       {16, kMinor, full | kLead, kThemeA, e},
                       {8, kMinorB, kPad | kArpeggio, nullptr, e},
                       {8, kMinor, kPad | kArpeggio | kHats | kRise, nullptr, e},
                       {16, kMinorB, full | kPad | kLead, kThemeB, e},
                       {16, kMinor, full | kLead, kThemeA, e},
                       {16, kMinorB, full | kLead, kThemeB, e},
                       {8, kMinor, kFourOnTheFloor | kHats | kRollingBass | kArpeggio, nullptr, e},
                   });
    return piece;
}

Composition GoalTheme() {
    Composition piece;
    piece.bpm = 140;
    piece.loops = true;
    SetParts(piece, 38, 89, 80, 81);
    const uint32_t band = kBass | kPad | kArpeggio | kLead;
    Arrange(piece, {
                       {8, "C G Am F", kGroove | band | kCrashStart, kVictoryA, 0},
                       {8, "C G Am F", kDrive | band | kCrashStart | kFill, kVictoryB, 0},
                   });
    return piece;
}

}  // namespace content::music

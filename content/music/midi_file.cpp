/*
 * Serialises a composition into the bytes of a MIDI file: a header chunk, a tempo track, then a
 * track for each part. WriteMidiFile turns notes into events at absolute ticks, and Track sorts
 * them and converts the ticks to the deltas the format stores.
 */
#include "music/midi_file.h"

#include <algorithm>
#include <cmath>

namespace content::music {
namespace {

constexpr int kTicksPerBeat = 480;
constexpr int kDrumChannel = 9;

struct Event {
    uint32_t tick;
    int order;  // at one tick: set-up, note-offs, note-ons
    Bytes bytes;
};

// Rounds the absolute position, not the step between notes, so rounding errors don't add up over
// the piece.
uint32_t Tick(double beat) {
    return uint32_t(std::lround(beat * kTicksPerBeat));
}

// Splits off seven bits at a time, lowest first, then writes them in reverse with the top bit set
// on all but the last byte. 480 becomes 0x83 0x60, and zero still gives one byte.
void PutVarLen(Bytes& out, uint32_t value) {
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n--) out.push_back(uint8_t(bytes[n] | (n ? 0x80 : 0)));
}

void PutBe(Bytes& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

Bytes Track(std::vector<Event> events, uint32_t endTick) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // Note-offs come before note-ons at the same tick; otherwise the end of one note would
        // silence a repeat of the same key starting there.
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    Bytes body;
    uint32_t now = 0;
    for (const Event& e : events) {
        PutVarLen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // The subtraction is unsigned, so endTick must not lie before the last event.
    PutVarLen(body, endTick - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    Bytes track = {'M', 'T', 'r', 'k'};
    PutBe(track, uint32_t(body.size()), 4);
    track.insert(track.end(), body.begin(), body.end());
    return track;
}

}  // namespace

Bytes WriteMidiFile(const Composition& piece) {
    const uint32_t endTick = Tick(piece.lengthBeats);
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBe(file, kPartCount + 1, 2);
    PutBe(file, kTicksPerBeat, 2);

    const uint32_t microsPerBeat = uint32_t(std::lround(60e6 / piece.bpm));
    Bytes tempo = {0xFF, 0x51, 0x03};
    PutBe(tempo, microsPerBeat, 3);
    const Bytes tempoTrack = Track({{0, 0, tempo}}, endTick);
    file.insert(file.end(), tempoTrack.begin(), tempoTrack.end());

    for (int p = 0; p < kPartCount; ++p) {
        const PartNotes& part = piece.parts[p];
        // The drums are part 0, so the other parts take channels 0 to 3.
        const uint8_t channel = uint8_t(p == int(Part::kDrums) ? kDrumChannel : p - 1);
        std::vector<Event> events = {
            {0, 0, {uint8_t(0xC0 | channel), uint8_t(part.program)}},
            {0, 0, {uint8_t(0xB0 | channel), 7, uint8_t(part.volume)}},
            {0, 0, {uint8_t(0xB0 | channel), 10, uint8_t(64 + part.pan)}},
        };
        for (const Note& n : part.notes) {
            // A note lasts at least one tick. With both events on one tick, its note-off would
            // sort ahead of its note-on and the key would stay down.
            const uint32_t on = Tick(n.beat), off = std::max(on + 1, Tick(n.beat + n.length));
            events.push_back(
                {on, 2, {uint8_t(0x90 | channel), uint8_t(n.pitch), uint8_t(n.velocity)}});
            events.push_back({off, 1, {uint8_t(0x80 | channel), uint8_t(n.pitch), 0}});
        }
        const Bytes track = Track(std::move(events), endTick);
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

}  // namespace content::music

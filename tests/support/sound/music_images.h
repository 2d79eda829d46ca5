// Music images for tests: a short MIDI file and an Ogg Vorbis sine.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "music/ogg_encoder.h"

namespace sound_test {

using Bytes = std::vector<uint8_t>;

// One piano note of 480 ticks.
inline Bytes MidiNote() {
    Bytes track = {0x00, 0xC0, 0x00,          // piano
                   0x00, 0x90, 60,   110,     // note on
                   0x83, 0x60, 0x80, 60,  0,  // off after 480 ticks
                   0x00, 0xFF, 0x2F, 0x00};
    Bytes file = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                  1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0};
    file.push_back(uint8_t(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// A 441 Hz sine of the given length (one second by default), encoded by the content
// builder's encoder.
inline Bytes OggSine(int frames = 44100) {
    std::vector<float> sine(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        sine[size_t(i)] = 0.5f * std::sin(6.2831853f * 441.0f * i / 44100.0f);
    return content::music::EncodeOggVorbis(sine, 44100, 1, 0.4f);
}

}  // namespace sound_test

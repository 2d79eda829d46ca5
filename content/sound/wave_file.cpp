/*
 * Packs float samples into a complete 16-bit PCM WAVE image in memory: a 44-byte header, then the
 * samples, numbers written low byte first.
 */
#include "sound/wave_file.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

void Put(Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void PutTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

Bytes MakeWave(const synth::Samples& samples, int rate, int channels) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    Bytes out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and itself, hence 44 - 8 = 36.
    Put(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, uint32_t(channels), 2);
    Put(out, uint32_t(rate), 4);
    Put(out, uint32_t(rate * channels) * 2, 4);
    Put(out, uint32_t(channels) * 2, 2);
    Put(out, 16, 2);
    PutTag(out, "data");
    Put(out, dataBytes, 4);
    for (float v : samples) {
        // Clamping comes first because 1.2 would scale to 39320 and turn negative as int16_t.
        const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put(out, uint32_t(uint16_t(int16_t(s))), 2);
    }
    return out;
}

}  // namespace content

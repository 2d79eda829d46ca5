// RIFF images for sound tests: chunks put together by hand so malformed files are easy to make.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sound_test {

using Bytes = std::vector<uint8_t>;

// Appends the lowest byte first, as RIFF stores numbers: 0x1234 in 2 bytes becomes 34 12. Bytes
// above the count are dropped.
inline void PutLe(Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

inline Bytes Chunk(const std::string& id, const Bytes& body) {
    Bytes out(id.begin(), id.end());
    PutLe(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start on even offsets. The pad byte is left out of the size written above: a
    // 3-byte body says 3 but takes 4.
    if (body.size() % 2) out.push_back(0);
    return out;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The form name counts as part of the body, so with a four-letter form the size is 4 more than the
// chunks.
inline Bytes Riff(const std::string& form, const Bytes& chunks) {
    Bytes body(form.begin(), form.end());
    body.insert(body.end(), chunks.begin(), chunks.end());
    return Chunk("RIFF", body);
}

inline Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f;
    // Bytes in one frame: 2 channels of 16 bits give 4, and at 44100 Hz the byte rate below
    // becomes 176400.
    const uint16_t align = uint16_t(channels * bits / 8);
    PutLe(f, tag, 2);
    PutLe(f, channels, 2);
    PutLe(f, rate, 4);
    PutLe(f, rate * align, 4);
    PutLe(f, align, 2);
    PutLe(f, bits, 2);
    return f;
}

inline Bytes Pcm16(const std::vector<int16_t>& samples) {
    Bytes out;
    // The cast keeps the two's complement bits: -2 is stored as FE FF.
    for (int16_t s : samples) PutLe(out, uint16_t(s), 2);
    return out;
}

inline Bytes Wave16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
    return Riff("WAVE", Join({Chunk("fmt ", FormatBody(1, channels, rate, 16)),
                              Chunk("data", Pcm16(samples))}));
}

// A mono sine of whole periods, at amplitude (0..1) of full scale.
inline std::vector<int16_t> Sine(double hz, uint32_t rate, size_t frames, double amplitude) {
    std::vector<int16_t> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = int16_t(
            std::lround(amplitude * 32767.0 * std::sin(6.283185307179586 * hz * double(i) / rate)));
    return s;
}

}  // namespace sound_test

/*
 * Steps and blends packed ARGB colours, either on the whole 32-bit word or byte by byte.
 */
#include "sprites/color_fade.h"

#include <algorithm>

void StepColorAlpha(uint32_t& colour, int step) {
    if (step > 0) {
        const uint32_t amount = static_cast<uint32_t>(step) << 24;
        // Compared before adding, so the sum cannot wrap: 0xF0FFFFFF stepped by 0x20 exceeds
        // 0xDFFFFFFF and becomes 0xFFFFFFFF.
        colour = colour > 0xFFFFFFFFu - amount ? 0xFFFFFFFFu : colour + amount;
    } else if (step < 0) {
        const uint32_t amount = static_cast<uint32_t>(-step) << 24;
        colour = colour < amount + 0x00FFFFFFu ? 0x00FFFFFFu : colour - amount;
    }
}

uint32_t LerpChannel(float t, uint32_t a, uint32_t b) {
    // The channels are unsigned, so the smaller is taken from the larger: 200 to 100 at 0.5 gives
    // 200 - 50 = 150.
    const float value = b > a ? t * static_cast<float>(b - a) + static_cast<float>(a)
                              : static_cast<float>(a) - t * static_cast<float>(a - b);
    // A t outside 0..1 must not wrap the byte.
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f)) << 24;
}

void LerpColor(float t, uint32_t from, uint32_t to, uint32_t& result) {
    uint32_t colour = 0;
    for (int shift : {16, 8, 0, 24}) {
        const uint32_t a = (from >> shift) & 0xFFu, b = (to >> shift) & 0xFFu;
        colour |= (LerpChannel(t, a, b) >> 24) << shift;
    }
    result = colour;
}

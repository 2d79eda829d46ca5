// Colour fades and blends on 32-bit ARGB colours.
#pragma once

#include <cstdint>

// Moves the alpha byte by step (1..255 up, -1..-255 down). A fade that would leave 0x00..0xFF
// saturates to 0xFFFFFFFF or 0x00FFFFFF: the colour turns white, which is what the fades on
// white-tinted sprites expect.
void StepColorAlpha(uint32_t& colour, int step);

// One channel between a and b at t (0..1), truncated, in bits 24-31.
uint32_t LerpChannel(float t, uint32_t a, uint32_t b);

// Channel by channel between two ARGB colours, t in 0..1.
void LerpColor(float t, uint32_t from, uint32_t to, uint32_t& result);

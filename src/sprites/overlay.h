// 2-D overlay pieces queued as sprites: numbers, two-part backgrounds, full-screen fills and
// letterbox bars.
#pragma once

#include <cstdint>

using TextureHandle = uint32_t;

// The plain white 32×32 texture every fill is made of.
constexpr TextureHandle kWhiteTexture = 6;

// value's characters at half width and a 10-pixel pitch; the last starts 20 pixels left of x.
void DrawNumber(float x, float y, int value);
// A 640×480 background of a 512- and a 128-pixel wide part, scaled to the screen.
void DrawBackground(const TextureHandle pair[2], uint32_t colour);
// The whole screen in one colour.
void FillScreen(uint32_t colour);
// Black bars over the top and bottom sixth of the screen.
void DrawLetterbox();

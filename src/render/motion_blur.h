// The motion blur's radial mask: sixteen triangles from the screen edge (O) through an inner
// square (I) to the centre (C), whose alphas keep the centre of the picture sharp.
#pragma once

#include <cstdint>

#include "render/ex_render.h"

constexpr int kRadialMaskVertices = 48;

enum class MaskRing : uint8_t { kOuter, kInner, kCentre };

// The mask's triangle list with alphas 255 on O, 32 on I and 0 on C.
void BuildRadialMask(ScreenVertex* vertices, MaskRing* rings);
// The outer and inner alphas of the high-quality blur for a fade counter and strength.
struct MaskAlphas {
    uint8_t outer, inner;
};
MaskAlphas RadialMaskAlphas(int fadeCounter, float strength);
// The history's opacity for a fade counter and strength.
uint8_t HistoryAlpha(int fadeCounter, float strength);

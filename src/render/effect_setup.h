// The renderer's effect "EFF_FX", its parameters found by semantic, and the light vectors
// bound to it every frame.
#pragma once

#include "platform/gfx/x/effect.h"

// Null when the effect is not in use.
extern platform::gfx::XEffect* g_effect;

// Each 0 when the effect has no parameter of that semantic.
struct EffectHandles {
    platform::gfx::EffectHandle world, view, projection;
    platform::gfx::EffectHandle worldView, viewProjection, worldViewProjection;
    platform::gfx::EffectHandle color[4];
};
extern EffectHandles g_effectHandles;

// COLOR0 specular, COLOR1 diffuse, COLOR2 ambient intensity, COLOR3 the light direction.
// Scenes with their own lighting overwrite them.
extern platform::gfx::Vector4 g_effectColors[4];

platform::gfx::HResult InitEffect();
void ReleaseEffect();

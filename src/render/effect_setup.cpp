/*
 * Loads the renderer's effect and records which of its parameters take the matrices and the light
 * vectors. InitEffect creates the effect, checks that the device can run one of its techniques,
 * and only then looks up the handles, which FindHandles matches by semantic and not by parameter
 * name. ReleaseEffect undoes it all and may be called without an effect.
 */
#include "render/effect_setup.h"

#include <strings.h>

#include "render/renderer.h"

using namespace platform::gfx;

XEffect* g_effect = nullptr;
EffectHandles g_effectHandles = {};
Vector4 g_effectColors[4] = {
    {1.0f, 1.0f, 1.0f, 1.0f},
    {0.8f, 0.8f, 0.8f, 1.0f},
    {0.5f, 0.5f, 0.5f, 1.0f},
    {0.577f, -0.577f, 0.577f, 2770.0f},
};

namespace {

bool Is(const char* semantic, const char* name) {
    // The whole string must match, letter case aside: "WorldView" is worldView and does not also
    // match "world".
    return strcasecmp(semantic, name) == 0;
}

void FindHandles() {
    // Cleared first, so a semantic the effect lacks leaves its handle 0 and none survives from an
    // earlier effect.
    g_effectHandles = {};
    const EffectDesc desc = g_effect->GetDesc();
    for (uint32_t i = 0; i < desc.parameters; ++i) {
        const EffectHandle handle = g_effect->GetParameter(i);
        EffectParameterDesc p;
        if (Failed(g_effect->GetParameterDesc(handle, &p)) || !p.semantic) continue;
        if (p.paramClass == EffectParamClass::kMatrixRows) {
            EffectHandle* const matrices[] = {
                &g_effectHandles.world,          &g_effectHandles.view,
                &g_effectHandles.projection,     &g_effectHandles.worldView,
                &g_effectHandles.viewProjection, &g_effectHandles.worldViewProjection};
            const char* const names[] = {"world",     "view",           "projection",
                                         "worldview", "viewprojection", "worldviewprojection"};
            for (int m = 0; m < 6; ++m)
                if (Is(p.semantic, names[m])) *matrices[m] = handle;
            continue;
        }
        const char* const colors[] = {"COLOR0", "COLOR1", "COLOR2", "COLOR3"};
        for (int c = 0; c < 4; ++c)
            if (Is(p.semantic, colors[c])) g_effectHandles.color[c] = handle;
    }
}

}  // namespace

HResult InitEffect() {
    HResult hr = CreateEffectFromResource(g_d3dDevice, "EFF_FX", &g_effect);
    if (Failed(hr)) return hr;
    EffectHandle technique = 0;
    // This serves only as a test; the technique it finds is not kept.
    hr = g_effect->FindNextValidTechnique(0, &technique);
    if (Failed(hr)) {
        ReleaseEffect();
        return hr;
    }
    FindHandles();
    return kOk;
}

void ReleaseEffect() {
    if (g_effect) g_effect->Release();
    g_effect = nullptr;
    g_effectHandles = {};
}

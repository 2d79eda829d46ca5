/*
 * Keeps the current fog settings in globals and copies them to the device's render states.
 * ResetFog writes both sides. ApplyFog sends the settings with distances adjusted for the camera,
 * while FogOff and FogRestore touch only the two enable states, so the distances from the last
 * ApplyFog stay in force between them.
 */
#include "render/fog_state.h"

#include "platform/gfx/x/maths.h"
#include "race/camera/camera.h"
#include "render/renderer.h"

using namespace platform::gfx;

uint8_t g_fogEnabled = 0;
uint32_t g_fogColor = 0xFFFFFFFFu;
float g_fogStart = 4000.0f;
float g_fogEnd = 10000.0f;

namespace {

// The one course preset whose fog keeps its distances whatever the camera does.
constexpr uint32_t kFixedFogColor = 0xFF000020u;
// Camera distance from its target within which the fog stays as set.
constexpr float kFogAllowance = 1000.0f;

}  // namespace

void ResetFog() {
    g_fogEnabled = 0;
    g_fogColor = 0xFFFFFFFFu;
    g_fogStart = 4000.0f;
    g_fogEnd = 10000.0f;
    g_d3dDevice->SetRenderState(kRsFogEnable, 0);
    g_d3dDevice->SetRenderState(kRsFogColor, 255);
    g_d3dDevice->SetRenderState(kRsFogTableMode, kFogNone);
    g_d3dDevice->SetRenderState(kRsFogVertexMode, kFogLinear);
    // Render states take 32-bit integers, so a float goes in as its bit pattern, not as a
    // converted number.
    g_d3dDevice->SetRenderState(kRsFogStart, FloatBits(g_fogStart));
    g_d3dDevice->SetRenderState(kRsFogEnd, FloatBits(g_fogEnd));
    g_d3dDevice->SetRenderState(kRsRangeFogEnable, g_fogEnabled);
}

void ApplyFog() {
    g_d3dDevice->SetRenderState(kRsFogEnable, g_fogEnabled);
    g_d3dDevice->SetRenderState(kRsFogColor, g_fogColor);
    float start = g_fogStart;
    float end = g_fogEnd;
    // A camera 3000 from its target gives d = 2000, so 4000 to 10000 becomes 5000 to 14000. Only
    // the local copies move; changing the globals would add the push again each frame.
    const float d = Vec3Length(GetCameraEye() - GetCameraAt()) - kFogAllowance;
    if (g_fogColor != kFixedFogColor && d > 0.0f) {
        start += 0.5f * d;
        end += 2.0f * d;
    }
    g_d3dDevice->SetRenderState(kRsFogStart, FloatBits(start));
    g_d3dDevice->SetRenderState(kRsFogEnd, FloatBits(end));
    g_d3dDevice->SetRenderState(kRsRangeFogEnable, g_fogEnabled);
}

void FogOff() {
    g_d3dDevice->SetRenderState(kRsFogEnable, 0);
    g_d3dDevice->SetRenderState(kRsRangeFogEnable, 0);
}

void FogRestore() {
    g_d3dDevice->SetRenderState(kRsFogEnable, g_fogEnabled);
    g_d3dDevice->SetRenderState(kRsRangeFogEnable, g_fogEnabled);
}

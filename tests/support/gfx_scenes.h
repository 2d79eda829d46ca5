// Small scenes drawn the same way on the GL device (pixels read back) and on the recording
// device (states and calls checked). Each leaves the picture in the back buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"

namespace gfx_scenes {

using platform::gfx::Device;

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
constexpr uint32_t kScreenFvf = platform::gfx::kFvfXyzRhw | platform::gfx::kFvfDiffuse |
                                platform::gfx::kFvfTex1;

// A screen-space rectangle as a two-triangle strip, corners on whole pixel coordinates
// shifted by half a pixel so it covers exactly the pixels [left, right) × [top, bottom).
void DrawScreenRect(Device* device, float left, float top, float right, float bottom,
                    uint32_t argb, float z = 0.5f);

// A w × h texture filled from ARGB words, rows top first.
platform::gfx::Texture* MakeTexture(Device* device, uint32_t width, uint32_t height,
                                    const std::vector<uint32_t>& pixels);

// A lit, textured quad at the picture's left (facing the light) and one at the right turned
// away from it, under light 0 and a material, through a vertex buffer.
void LitTexturedScene(Device* device, platform::gfx::Texture* texture);

// Three white quads at view distances 10, 50 and 90 under red linear range fog from 20 to 80,
// left to right.
void FogScene(Device* device);

// Five columns 8 pixels wide, alphas 0, 1, 253, 254, 255, drawn under the alpha test with
// the given reference (greater-or-equal), blending off.
void AlphaTestScene(Device* device, uint32_t reference);

// A half-transparent red quad over blue: normal blending in the left half, additive in the right.
void BlendScene(Device* device);

// A 4 × 1 texture of four colours drawn with point filtering over pixels 10..13 of row 20.
void PixelCentreScene(Device* device, platform::gfx::Texture* stripe);

// A 64 × 64 render-target texture cleared green with a red top-left quarter, then drawn over
// the whole back buffer.
void RenderTargetScene(Device* device);

// Under clockwise culling, four triangles: screen-space then transformed (identity
// matrices), each pair clockwise on screen (culled) at the left and counter-clockwise at the
// right, in the top and bottom halves of a 64 × 64 area.
void CullScene(Device* device);

// A quad facing the viewer whose stage-0 coordinates are the camera-space reflection vector
// through the texture transform u = x + 0.5 z + 0.25, v = 0.5, over a 2 × 1 texture (red,
// green), clamped: straight reflections read green; the vertices' own coordinates read red.
void ReflectionScene(Device* device, platform::gfx::Texture* redGreen);

// An 8 × 8 texture with four levels (red, green, blue, white) drawn minified onto 4 × 4
// pixels at (0, 0) under the given sampler states.
void MipScene(Device* device, platform::gfx::Texture* levels, uint32_t mipFilter, float lodBias,
              uint32_t maxMipLevel);
platform::gfx::Texture* MakeMipTexture(Device* device);

// Black everywhere, then a red clear limited to the viewport (10, 10, 20 × 20).
void ViewportClearScene(Device* device);

}  // namespace gfx_scenes

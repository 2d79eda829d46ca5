/*
 * Draws small fixed pictures through a Direct3D 9 style device, each aimed at one rule of the
 * pipeline: lighting, fog, alpha test, blending, culling, texture sampling, render targets or
 * viewports. A scene sets its states, draws, and leaves the result in the current render target
 * for the caller to read. Flat scenes go through one rectangle helper in screen pixels, while the
 * 3D ones share a fixed camera. Device state outlives a scene: some settings are put back at the
 * end and others stay, so order matters when several run on one device.
 */
#include "support/gfx_scenes.h"

#include <cmath>
#include <cstring>

namespace gfx_scenes {

using namespace platform::gfx;

namespace {

// The fields must stay in this order, as the vertex format of position, normal and one texture
// coordinate pair reads them by offset.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Matches position, diffuse and one texture coordinate pair; the colour is packed as ARGB and sits
// between the two.
struct ColourVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};

// Leaves the scene open, so each caller must finish with EndScene. Depth is cleared to 1, the far
// end.
void Begin(Device* device, uint32_t clearColour) {
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, clearColour, 1.0f, 0);
    device->BeginScene();
}

// The eye sits at the origin looking down -z. With a 90 degree vertical field, a point at distance
// d is in view up to d above or below the axis: at z = -5, y = 2 lands 0.4 of the way from the
// centre to the top.
void SetCamera(Device* device) {
    Matrix view = MatrixLookAtRH({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    Matrix projection = MatrixPerspectiveFovRH(3.14159265f / 2, 4.0f / 3.0f, 1.0f, 1000.0f);
    Matrix world = MatrixIdentity();
    device->SetTransform(kTsView, &view);
    device->SetTransform(kTsProjection, &projection);
    device->SetTransform(kTsWorld, &world);
}

}  // namespace

void DrawScreenRect(Device* device, float left, float top, float right, float bottom,
                    uint32_t argb, float z) {
    // Direct3D 9 puts pixel centres at whole coordinates, so the half pixel shift lays the edges
    // between pixels. A rectangle from 10 to 14 then spans 9.5 to 13.5 and fills exactly pixels 10
    // to 13.
    const ScreenVertex quad[4] = {
        {left - 0.5f, top - 0.5f, z, 1, argb, 0, 0},
        {right - 0.5f, top - 0.5f, z, 1, argb, 1, 0},
        {left - 0.5f, bottom - 0.5f, z, 1, argb, 0, 1},
        {right - 0.5f, bottom - 0.5f, z, 1, argb, 1, 1},
    };
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(kPtTriangleStrip, 2, quad, sizeof(ScreenVertex));
}

// Null when creation fails; otherwise the caller owns the texture and must release it. The vector
// must hold at least width * height pixels, row by row from the top.
Texture* MakeTexture(Device* device, uint32_t width, uint32_t height,
                     const std::vector<uint32_t>& pixels) {
    Texture* texture = nullptr;
    if (Failed(device->CreateTexture(width, height, 1, 0, kFmtA8R8G8B8, kPoolManaged, &texture)))
        return nullptr;
    LockedRect locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // Copied by rows because the pitch, in bytes, may be larger than width * 4.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, &pixels[y * width],
                    width * 4);
    texture->UnlockRect(0);
    return texture;
}

// The light shines along -z. The left quad's normals point straight back at it, giving diffuse
// plus ambient, (0.75, 0.5, 0.75); the right quad's are at a right angle to it, leaving the
// ambient (0.25, 0.25, 0). The texture is applied on top of these.
void LitTexturedScene(Device* device, Texture* texture) {
    // Left quad faces the viewer (+z), right quad faces away from the light (−x).
    const LitVertex vertices[12] = {
        {-3, 2, -5, 0, 0, 1, 0, 0}, {-1, 2, -5, 0, 0, 1, 1, 0}, {-3, -2, -5, 0, 0, 1, 0, 1},
        {-1, 2, -5, 0, 0, 1, 1, 0}, {-1, -2, -5, 0, 0, 1, 1, 1}, {-3, -2, -5, 0, 0, 1, 0, 1},
        {1, 2, -5, -1, 0, 0, 0, 0},  {3, 2, -5, -1, 0, 0, 1, 0},  {1, -2, -5, -1, 0, 0, 0, 1},
        {3, 2, -5, -1, 0, 0, 1, 0},  {3, -2, -5, -1, 0, 0, 1, 1},  {1, -2, -5, -1, 0, 0, 0, 1},
    };
    VertexBuffer* buffer = nullptr;
    const uint32_t fvf = kFvfXyz | kFvfNormal | kFvfTex1;
    device->CreateVertexBuffer(sizeof vertices, kUsageWriteOnly, fvf, kPoolManaged, &buffer);
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices, sizeof vertices);
    buffer->Unlock();

    Begin(device, 0xFF000000);
    SetCamera(device);
    device->SetRenderState(kRsLighting, 1);
    device->SetRenderState(kRsCullMode, kCullNone);
    Light light;
    light.type = kLightDirectional;
    light.diffuse = {0.5f, 0.25f, 0.75f, 0};
    light.ambient = {0.25f, 0.25f, 0.0f, 0};
    light.direction = {0, 0, -1};
    light.range = 1000;
    device->SetLight(0, &light);
    device->LightEnable(0, true);
    Material material;
    material.diffuse = {1, 1, 1, 1};
    material.ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetTexture(0, texture);
    device->SetFVF(fvf);
    device->SetStreamSource(0, buffer, 0, sizeof(LitVertex));
    device->DrawPrimitive(kPtTriangleList, 0, 4);
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->EndScene();
    buffer->Release();
}

// Linear fog runs from 20 to 80, red over white quads. The near quad is before the start and stays
// white, the one at 50 gets (80 - 50) / 60 = half of each, and the far one is past the end and
// turns fully red.
void FogScene(Device* device) {
    Begin(device, 0xFF000000);
    SetCamera(device);
    device->SetRenderState(kRsLighting, 0);
    device->SetRenderState(kRsCullMode, kCullNone);
    device->SetRenderState(kRsFogEnable, 1);
    device->SetRenderState(kRsFogColor, 0xFFFF0000);
    device->SetRenderState(kRsFogTableMode, kFogNone);
    device->SetRenderState(kRsFogVertexMode, kFogLinear);
    // Render states are 32-bit integers, so the float's bits are passed unconverted.
    device->SetRenderState(kRsFogStart, FloatBits(20.0f));
    device->SetRenderState(kRsFogEnd, FloatBits(80.0f));
    // Range fog measures from the eye, not by depth alone. The outer quads move sideways by 0.6 of
    // their depth, which puts them at about 11.7 and 105, still outside the fog's two limits.
    device->SetRenderState(kRsRangeFogEnable, 1);
    device->SetFVF(kFvfXyz | kFvfDiffuse | kFvfTex1);
    const float distances[3] = {10, 50, 90};
    for (int i = 0; i < 3; ++i) {
        // A small quad straight ahead at the distance, moved sideways by the world matrix.
        float d = distances[i];
        // Size and sideways shift both grow with distance, so the three quads look equally large
        // and evenly spaced.
        float s = d * 0.05f;
        const ColourVertex quad[4] = {
            {-s, s, -d, 0xFFFFFFFF, 0, 0}, {s, s, -d, 0xFFFFFFFF, 1, 0},
            {-s, -s, -d, 0xFFFFFFFF, 0, 1}, {s, -s, -d, 0xFFFFFFFF, 1, 1}};
        Matrix world = MatrixTranslation((i - 1) * d * 0.6f, 0, 0);
        device->SetTransform(kTsWorld, &world);
        device->DrawPrimitiveUP(kPtTriangleStrip, 2, quad, sizeof(ColourVertex));
    }
    device->SetRenderState(kRsFogEnable, 0);
    device->EndScene();
}

// Five white squares, 8 pixels wide, pass where their alpha is at least the reference: with 254
// the last two show and the first three stay black. Blending is off so that a passing pixel is
// written as plain white whatever its alpha.
void AlphaTestScene(Device* device, uint32_t reference) {
    Begin(device, 0xFF000000);
    device->SetRenderState(kRsAlphaBlendEnable, 0);
    device->SetRenderState(kRsAlphaTestEnable, 1);
    device->SetRenderState(kRsAlphaRef, reference);
    device->SetRenderState(kRsAlphaFunc, kCmpGreaterEqual);
    // Takes alpha from the vertex colour alone, so no texture can alter the tested value.
    device->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg2);
    device->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    const uint32_t alphas[5] = {0, 1, 253, 254, 255};
    for (int i = 0; i < 5; ++i)
        DrawScreenRect(device, float(i * 8), 0, float(i * 8 + 8), 8, (alphas[i] << 24) | 0xFFFFFF);
    device->SetRenderState(kRsAlphaTestEnable, 0);
    device->EndScene();
}

// Red at alpha 0x80 goes over blue twice. The left square mixes to about (128, 0, 127); the right
// one adds to the blue without dimming it, giving about (128, 0, 255).
void BlendScene(Device* device) {
    Begin(device, 0xFF0000FF);
    device->SetRenderState(kRsAlphaBlendEnable, 1);
    device->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg2);
    device->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    device->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    device->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    DrawScreenRect(device, 0, 0, 32, 32, 0x80FF0000);
    device->SetRenderState(kRsDestBlend, kBlendOne);
    DrawScreenRect(device, 32, 0, 64, 32, 0x80FF0000);
    device->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    device->EndScene();
}

void PixelCentreScene(Device* device, Texture* stripe) {
    Begin(device, 0xFF000000);
    device->SetTexture(0, stripe);
    device->SetSamplerState(0, kSampMinFilter, kTexfPoint);
    device->SetSamplerState(0, kSampMagFilter, kTexfPoint);
    DrawScreenRect(device, 10, 20, 14, 21, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    device->EndScene();
}

// Paints a texture green with a red top left quarter, then stretches it over the back buffer,
// where the red must again be at the top left.
void RenderTargetScene(Device* device) {
    Texture* target = nullptr;
    device->CreateTexture(64, 64, 1, kUsageRenderTarget, kFmtA8R8G8B8, kPoolDefault, &target);
    Surface* targetSurface = nullptr;
    target->GetSurfaceLevel(0, &targetSurface);
    Surface* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);

    device->SetRenderTarget(0, targetSurface);
    device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF00FF00, 1.0f, 0);
    device->BeginScene();
    DrawScreenRect(device, 0, 0, 32, 32, 0xFFFF0000);
    device->EndScene();

    device->SetRenderTarget(0, backBuffer);
    Viewport viewport;
    // Setting a render target resets the viewport to its full size, so this reads the back
    // buffer's dimensions.
    device->GetViewport(&viewport);
    Begin(device, 0xFF000000);
    device->SetTexture(0, target);
    DrawScreenRect(device, 0, 0, float(viewport.width), float(viewport.height), 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    device->EndScene();
    // The two getters each added a reference, released here along with the texture's own.
    backBuffer->Release();
    targetSurface->Release();
    target->Release();
}

// In each pair the first triangle runs clockwise as seen and is dropped, and the second runs
// counter-clockwise and is drawn. The top half tests vertices given in pixels with y down, the
// bottom half transformed ones with y up.
void CullScene(Device* device) {
    Begin(device, 0xFF000000);
    device->SetRenderState(kRsLighting, 0);
    device->SetRenderState(kRsCullMode, kCullCw);
    const ScreenVertex screen[6] = {
        {0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},  {32, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
        {0, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {32, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
        {32, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {64, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
    };
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(kPtTriangleList, 2, screen, sizeof(ScreenVertex));
    // With identity matrices the positions are already clip coordinates, so x from -1 to 1 spans
    // the viewport.
    Matrix identity = MatrixIdentity();
    device->SetTransform(kTsWorld, &identity);
    device->SetTransform(kTsView, &identity);
    device->SetTransform(kTsProjection, &identity);
    Viewport viewport = {0, 32, 64, 32, 0, 1};
    device->SetViewport(&viewport);
    const ColourVertex transformed[6] = {
        {-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},  {0, 1, 0.5f, 0xFFFFFFFF, 0, 0},
        {-1, -1, 0.5f, 0xFFFFFFFF, 0, 0}, {0, 1, 0.5f, 0xFFFFFFFF, 0, 0},
        {0, -1, 0.5f, 0xFFFFFFFF, 0, 0},  {1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
    };
    device->SetFVF(kFvfXyz | kFvfDiffuse | kFvfTex1);
    device->DrawPrimitiveUP(kPtTriangleList, 2, transformed, sizeof(ColourVertex));
    device->EndScene();
}

// The texture coordinate comes from the reflected view direction, not the vertex. For this quad it
// points to +z, and u = x + z / 2 + 0.25 runs from about 0.54 to 0.92, inside the texture's right
// half.
void ReflectionScene(Device* device, Texture* redGreen) {
    Begin(device, 0xFF000000);
    SetCamera(device);
    device->SetRenderState(kRsLighting, 0);
    device->SetTexture(0, redGreen);
    device->SetSamplerState(0, kSampAddressU, kTaddressClamp);
    device->SetTextureStageState(0, kTssTexCoordIndex, kTciCameraSpaceReflectionVector);
    device->SetTextureStageState(0, kTssTextureTransformFlags, kTtffCount2);
    Matrix transform;
    transform.m[0][0] = 1.0f;
    transform.m[2][0] = 0.5f;
    transform.m[3][0] = 0.25f;
    transform.m[3][1] = 0.5f;
    device->SetTransform(kTsTexture0, &transform);
    // The vertices' own u of -10 would clamp to the left edge, which sets it apart from the
    // generated one.
    const LitVertex quad[4] = {
        {-1, 1, -5, 0, 0, 1, -10, 0}, {1, 1, -5, 0, 0, 1, -10, 0},
        {-1, -1, -5, 0, 0, 1, -10, 0}, {1, -1, -5, 0, 0, 1, -10, 0}};
    device->SetFVF(kFvfXyz | kFvfNormal | kFvfTex1);
    device->DrawPrimitiveUP(kPtTriangleStrip, 2, quad, sizeof(LitVertex));
    device->SetTextureStageState(0, kTssTextureTransformFlags, kTtffDisable);
    device->SetTextureStageState(0, kTssTexCoordIndex, 0);
    device->SetSamplerState(0, kSampAddressU, kTaddressWrap);
    device->SetTexture(0, nullptr);
    device->EndScene();
}

// Zero levels asks for the full chain, 8, 4, 2 and 1 texels wide, which is exactly the four
// colours; a larger texture would need more of them. Null on failure, otherwise the caller's to
// release.
Texture* MakeMipTexture(Device* device) {
    Texture* texture = nullptr;
    if (Failed(device->CreateTexture(8, 8, 0, 0, kFmtA8R8G8B8, kPoolManaged, &texture)))
        return nullptr;
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
        LockedRect locked;
        texture->LockRect(level, &locked, nullptr, 0);
        for (uint32_t y = 0; y < texture->Height(level); ++y)
            for (uint32_t x = 0; x < texture->Width(level); ++x)
                static_cast<uint32_t*>(locked.bits)[y * locked.pitch / 4 + x] = colours[level];
        texture->UnlockRect(level);
    }
    return texture;
}

// Eight texels across four pixels select level 1, if the texture is 8 wide. A bias of 1 moves that
// to level 2, and maxMipLevel is the finest level allowed, so 2 gives level 2 even without bias.
void MipScene(Device* device, Texture* levels, uint32_t mipFilter, float lodBias,
              uint32_t maxMipLevel) {
    Begin(device, 0xFF000000);
    device->SetTexture(0, levels);
    device->SetSamplerState(0, kSampMipFilter, mipFilter);
    device->SetSamplerState(0, kSampMipMapLodBias, FloatBits(lodBias));
    device->SetSamplerState(0, kSampMaxMipLevel, maxMipLevel);
    DrawScreenRect(device, 0, 0, 4, 4, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    device->EndScene();
}

// Clear is confined to the viewport, so only pixels 10 to 29 each way turn red and the rest stay
// black. The old viewport is put back for the next draw.
void ViewportClearScene(Device* device) {
    device->Clear(0, nullptr, kClearTarget, 0xFF000000, 1.0f, 0);
    Viewport whole;
    device->GetViewport(&whole);
    Viewport part = {10, 10, 20, 20, 0, 1};
    device->SetViewport(&part);
    device->Clear(0, nullptr, kClearTarget, 0xFFFF0000, 1.0f, 0);
    device->SetViewport(&whole);
}

}  // namespace gfx_scenes

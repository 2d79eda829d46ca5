/*
 * Decides which screen effects can be used, keeps their switches, and holds the drawing helpers
 * that the effect passes share. CreateAll tries the glare, the blur and the mirror independently
 * and records each success as an available flag, which the Enable calls test before they set the
 * matching on flag. A pass saves its targets, calls Begin, sets its sampling, draws quads and ends
 * with End; the helpers all work on the global device and change its state directly.
 */
#include "render/ex_render.h"

#include <cstring>

#include "options/effect_options.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "render/renderer.h"

using namespace platform::gfx;

namespace {

constexpr float kNear = 5.0f;
constexpr float kFar = 45000.0f;
// The eye stands at z 6 looking down the negative z axis, so a quad at z -10 is 16 units away,
// inside the near and far planes.
constexpr float kPassDepth = -10.0f;

}  // namespace

namespace screen_pass {

void SetProjection(float orthoWidth) {
    // Width and height are the same, so a quad of half size 0.97 exactly fills a projection of
    // width 1.94 whatever the target's shape.
    const Matrix projection = MatrixOrthoRH(orthoWidth, orthoWidth, kNear, kFar);
    g_d3dDevice->SetTransform(kTsProjection, &projection);
}

void SetWorld(float x, float y) {
    const Matrix world = MatrixTranslation(x, y, kPassDepth);
    g_d3dDevice->SetTransform(kTsWorld, &world);
}

void Begin(float orthoWidth) {
    Device* d = g_d3dDevice;
    SetProjection(orthoWidth);
    const Matrix view = MatrixLookAtRH({0, 0, 6}, {0, 0, 0}, {0, 1, 0});
    d->SetTransform(kTsView, &view);
    SetWorld(0, 0);
    d->SetRenderState(kRsCullMode, kCullNone);
    d->SetRenderState(kRsLighting, 0);
    d->SetRenderState(kRsZEnable, 0);
}

void SetSampling(TextureFilter filter) {
    Device* d = g_d3dDevice;
    d->SetTextureStageState(0, kTssColorOp, kTopModulate);
    d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    d->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    // Taking alpha from the diffuse colour alone lets the vertex alpha written by SetAlpha set a
    // quad's blend weight, whatever alpha the texture holds.
    d->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg2);
    d->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    d->SetSamplerState(0, kSampMagFilter, filter);
    d->SetSamplerState(0, kSampMinFilter, filter);
    // With clamping, a sample shifted past an edge repeats the border texel instead of bringing in
    // the opposite side of the picture.
    for (SamplerState address : {kSampAddressU, kSampAddressV, kSampAddressW})
        d->SetSamplerState(0, address, kTaddressClamp);
}

// The meshes and glyphs are wound for clockwise culling, so that is what comes back.
void End() {
    Device* d = g_d3dDevice;
    d->SetRenderState(kRsCullMode, kCullCw);
    d->SetRenderState(kRsZEnable, 1);
    d->SetTexture(0, nullptr);
    d->SetTextureStageState(0, kTssColorOp, kTopModulate);
    d->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    d->SetTextureStageState(0, kTssColorArg2, kTaCurrent);
    d->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    d->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    d->SetTextureStageState(0, kTssAlphaArg2, kTaCurrent);
    d->SetRenderState(kRsAlphaBlendEnable, 1);
    d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    for (SamplerState address : {kSampAddressU, kSampAddressV, kSampAddressW})
        d->SetSamplerState(0, address, kTaddressWrap);
    d->SetRenderState(kRsLighting, 1);
    // The passes replaced the camera's matrices with their own, so both are set again here. The
    // world matrix is left as the pass last set it.
    d->SetTransform(kTsProjection, &GetProjectionMatrix());
    d->SetTransform(kTsView, &GetViewMatrix());
}

SavedTargets::SavedTargets() {
    // Both surface getters add a reference, which Restore gives back.
    g_d3dDevice->GetViewport(&viewport_);
    g_d3dDevice->GetRenderTarget(0, &target_);
    g_d3dDevice->GetDepthStencilSurface(&depth_);
}

void SavedTargets::Restore() {
    // The destructor calls this too, so a pass that restored early must not set the targets a
    // second time from pointers already released.
    if (restored_) return;
    restored_ = true;
    g_d3dDevice->SetRenderTarget(0, target_);
    g_d3dDevice->SetDepthStencilSurface(depth_);
    // The viewport comes last because Direct3D resets it to the full target whenever a render
    // target is set.
    g_d3dDevice->SetViewport(&viewport_);
    ReleaseAndClear(target_);
    ReleaseAndClear(depth_);
}

void WriteQuad(ScreenVertex* v, float half, uint32_t colour, bool mirrored) {
    // Mirroring swaps only the u coordinates, 1 on the left and 0 on the right; the positions and
    // their strip order, top pair then bottom pair, stay the same.
    const float left = mirrored ? 1.0f : 0.0f, right = 1.0f - left;
    v[0] = {-half, half, 0, colour, left, 0};
    v[1] = {half, half, 0, colour, right, 0};
    v[2] = {-half, -half, 0, colour, left, 1};
    v[3] = {half, -half, 0, colour, right, 1};
}

bool CreateBuffer(const ScreenVertex* vertices, uint32_t count, VertexBuffer** buffer) {
    const uint32_t bytes = count * sizeof(ScreenVertex);
    if (Failed(g_d3dDevice->CreateVertexBuffer(bytes, kUsageWriteOnly, kScreenVertexFvf,
                                               kPoolManaged, buffer)))
        return false;
    void* data = nullptr;
    // When the lock fails the new buffer stays in *buffer, and releasing it is left to the caller.
    if (Failed((*buffer)->Lock(0, bytes, &data, 0))) return false;
    std::memcpy(data, vertices, bytes);
    (*buffer)->Unlock();
    return true;
}

bool SetAlpha(VertexBuffer* buffer, uint32_t first, uint32_t count, const uint8_t* alphas) {
    void* data = nullptr;
    if (Failed(buffer->Lock(first * sizeof(ScreenVertex), count * sizeof(ScreenVertex), &data, 0)))
        return false;
    // The lock starts at vertex first, so index 0 here is that vertex and alphas[0] belongs to it.
    // Only the top byte changes: 0x80FFFFFF with alpha 64 becomes 0x40FFFFFF.
    auto* v = static_cast<ScreenVertex*>(data);
    for (uint32_t i = 0; i < count; ++i)
        v[i].diffuse = (v[i].diffuse & 0x00FFFFFFu) | (uint32_t(alphas[i]) << 24);
    buffer->Unlock();
    return true;
}

void BindQuad(VertexBuffer* buffer, Texture* texture) {
    Device* d = g_d3dDevice;
    d->SetTexture(0, texture);
    d->SetVertexShader(nullptr);
    d->SetFVF(kScreenVertexFvf);
    d->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
}

void DrawQuad(VertexBuffer* buffer, uint32_t firstVertex, Texture* texture) {
    BindQuad(buffer, texture);
    // Two strip triangles use four vertices, so in a buffer of several quads the second starts at
    // vertex 4 and the third at 8.
    g_d3dDevice->DrawPrimitive(kPtTriangleStrip, firstVertex, 2);
}

}  // namespace screen_pass

CExRender::CExRender() = default;

int CExRender::CreateAll() {
    // The flags are rebuilt from zero, so every effect starts switched off and has to be enabled
    // again after this call.
    flags_ = 0;
    const bool high = g_optionData->HasHighEffects() && GetEffectOptionEx().glare != 2;
    if (Failed(CreateGlare(high))) {
        // A failed creation may have made some of its resources already, so the part is released
        // as a whole; the other parts are still tried.
        ReleaseGlare();
    } else {
        glareLevel_ = 3;
        SetGlareLevel(3);
        flags_ |= kExGlareAvailable;
    }
    if (Failed(CreateMotionBlur()))
        ReleaseMotionBlur();
    else
        flags_ |= kExBlurAvailable;
    if (Failed(CreateMirror()))
        ReleaseMirror();
    else
        flags_ |= kExMirrorAvailable;
    // The result is 0 even when no part could be made; the available flags tell what succeeded.
    return 0;
}

void CExRender::ReleaseAll() {
    ReleaseMotionBlur();
    ReleaseGlare();
    ReleaseMirror();
}

void CExRender::EnableGlare() {
    // Without the available flag the call does nothing, so callers can ask for the glare without
    // testing for it first.
    if (flags_ & kExGlareAvailable) flags_ |= kExGlareOn;
}
void CExRender::DisableGlare() { flags_ &= ~kExGlareOn; }

void CExRender::EnableMotionBlur() {
    if (!(flags_ & kExBlurAvailable)) return;
    flags_ |= kExBlurOn;
    // Enabling only permits the blur: it begins not running, with no fade left over from earlier
    // use.
    blurRunning_ = 0;
    fadeCounter_ = 0;
}
void CExRender::DisableMotionBlur() { flags_ &= ~kExBlurOn; }

void CExRender::EnableMirror() {
    if (flags_ & kExMirrorAvailable) flags_ |= kExMirrorOn;
}
void CExRender::DisableMirror() { flags_ &= ~kExMirrorOn; }

// The switch is read at this call, so asking to show a mirror that is switched off hides it.
void CExRender::ShowMirror() { mirrorVisible_ = (flags_ & kExMirrorOn) ? 1 : 0; }

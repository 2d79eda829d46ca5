/*
 * Renders the queued scene a second time, as seen by the mirror camera, into a texture and lays
 * that texture over the main picture. CreateMirror makes the target, its depth surface and the
 * quad from the screen size, and RenderMirror needs them in place. RenderMirror swaps in the
 * mirror's targets and camera, draws, restores the saved targets and then draws the quad into a
 * small viewport. glareReady_ is held at 0 during that work and set back to 1 on both ways out.
 */
#include "render/mirror.h"

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "race/camera/camera.h"
#include "render/effect_setup.h"
#include "render/ex_render.h"
#include "render/frame_render.h"
#include "render/renderer.h"

using namespace platform::gfx;

namespace {

constexpr float kMirrorWidthShare = 0.6f;
constexpr float kMirrorHeightShare = 0.18f;
// Leaves 0.2 on each side of the 0.6 width, which centres the mirror.
constexpr float kMirrorLeftShare = 0.2f;
constexpr float kMirrorTopShare = 0.02f;
constexpr float kMirrorFov = 0.34906587f;
// The ratio of the two size shares, 0.6 / 0.18, without the screen's own aspect.
constexpr float kMirrorAspect = 3.3333333f;
constexpr float kMirrorLift = 1.0f / 64;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Drops the fraction. On a 640 × 480 screen the mirror is 384 × 86 pixels, placed at 128, 9.
uint32_t Share(int size, float share) { return static_cast<uint32_t>(size * share); }

}  // namespace

Viewport MirrorScreenViewport(int width, int height) {
    return {Share(width, kMirrorLeftShare), Share(height, kMirrorTopShare),
            Share(width, kMirrorWidthShare), Share(height, kMirrorHeightShare), 0.0f, 1.0f};
}

Matrix MirrorProjectionMatrix() {
    return MatrixPerspectiveFovRH(kMirrorFov, kMirrorAspect, 5.0f, 45000.0f);
}

// Returns at the first failure and keeps what was made so far, which ReleaseMirror can then
// release. The mirror starts hidden.
HResult CExRender::CreateMirror() {
    mirrorVisible_ = 0;
    const uint32_t w = Share(g_screenWidth, kMirrorWidthShare);
    const uint32_t h = Share(g_screenHeight, kMirrorHeightShare);
    Device* d = g_d3dDevice;
    if (Failed(d->CreateTexture(w, h, 1, kUsageRenderTarget, kFmtA8R8G8B8, kPoolDefault,
                                &mirrorTexture_)) ||
        Failed(mirrorTexture_->GetSurfaceLevel(0, &mirrorSurface_)))
        return kFail;
    ScreenVertex quad[4];
    screen_pass::WriteQuad(quad, screen_pass::kQuadHalf, kWhite, true);
    if (!screen_pass::CreateBuffer(quad, 4, &mirrorQuad_)) return kFail;
    // Same size as the colour target, since Direct3D needs a depth surface at least as large as
    // the target it serves.
    if (Failed(d->CreateDepthStencilSurface(w, h, GetDepthFormat(), 0, 0, true, &mirrorDepth_)))
        return kFail;
    mirrorViewport_ = {0, 0, w, h, 0.0f, 1.0f};
    mirrorProjection_ = MirrorProjectionMatrix();
    return kOk;
}

void CExRender::ReleaseMirror() {
    ReleaseAndClear(mirrorDepth_);
    ReleaseAndClear(mirrorQuad_);
    ReleaseAndClear(mirrorSurface_);
    ReleaseAndClear(mirrorTexture_);
}

void CExRender::RenderMirror() {
    if (!(flags_ & kExMirrorOn) || !mirrorVisible_) return;
    Device* d = g_d3dDevice;
    glareReady_ = 0;
    screen_pass::SavedTargets saved;
    d->SetRenderTarget(0, mirrorSurface_);
    d->SetDepthStencilSurface(mirrorDepth_);
    // Must follow SetRenderTarget, which resets the viewport to the whole new target.
    d->SetViewport(&mirrorViewport_);
    if (Failed(d->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0, 1.0f, 0))) {
        // Without this the rest of the frame would be drawn into the mirror's texture.
        saved.Restore();
        glareReady_ = 1;
        return;
    }
    mirrorProjection_ = MirrorProjectionMatrix();
    const Matrix& view = GetMirrorViewMatrix();
    d->SetTransform(kTsProjection, &mirrorProjection_);
    d->SetTransform(kTsView, &view);
    // The effect's shaders do not read the device's transforms, so the camera is given to them
    // separately. Handles that were not found are skipped.
    if (g_effect) {
        // View comes first because vectors are rows.
        const Matrix viewProjection = view * mirrorProjection_;
        if (g_effectHandles.view) g_effect->SetMatrix(g_effectHandles.view, &view);
        if (g_effectHandles.projection)
            g_effect->SetMatrix(g_effectHandles.projection, &mirrorProjection_);
        if (g_effectHandles.viewProjection)
            g_effect->SetMatrix(g_effectHandles.viewProjection, &viewProjection);
    }
    DrawQueues(true);
    if (g_mirrorFontGroups) g_mirrorFontGroups->Render();

    // The texture has to stop being the render target before it can be sampled below.
    saved.Restore();
    Viewport sceneViewport;
    d->GetViewport(&sceneViewport);
    const Viewport onScreen = MirrorScreenViewport(g_screenWidth, g_screenHeight);
    d->SetViewport(&onScreen);
    screen_pass::Begin(screen_pass::kWidth);
    screen_pass::SetWorld(0, kMirrorLift);
    screen_pass::SetSampling(kTexfLinear);
    d->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    d->SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    // The mirror covers what lies beneath it, whatever alpha its texture holds.
    d->SetRenderState(kRsAlphaBlendEnable, 0);
    screen_pass::DrawQuad(mirrorQuad_, 0, mirrorTexture_);

    d->SetViewport(&sceneViewport);
    screen_pass::End();
    glareReady_ = 1;
}

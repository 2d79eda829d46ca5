/*
 * Leaves a fading trail by mixing earlier frames into the current one. BeginBlurCapture sends the
 * scene into a capture texture, and RenderMotionBlur later blends in the history, keeps the result
 * as the next history and puts the picture on the saved back buffer. The high-quality path instead
 * leaves the back buffer sharp and lays the history over it through a radial mask. fadeCounter_
 * ties the calls together: it is set to 40 whenever history is kept, and StopMotionBlur lowers it
 * by one per call.
 */
#include "render/motion_blur.h"

#include <algorithm>

#include "render/renderer.h"

using namespace platform::gfx;

namespace {

constexpr int kFadeSteps = 40;
constexpr float kFadeStep = 0.025f;  // 1 / kFadeSteps
constexpr float kMaskBoost = 1.2f;
// Used in place of screen_pass::kWidth when the history is blended, which scales it about the
// centre. As the result is fed back each frame, the scaling builds up into a radial trail.
constexpr float kHighZoomWidth = 1.87f;
// Indexed by glare level minus one: at level 1 a strength of 100 becomes 80, and from level 3 up
// it is unchanged.
constexpr float kHighStrengthFactors[5] = {0.8f, 0.9f, 1.0f, 1.0f, 1.0f};
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct MaskPoint {
    float x, y;
    MaskRing ring;
};

constexpr float kO = 0.97f, kI = 0.1f;
constexpr MaskPoint O(float x, float y) { return {x, y, MaskRing::kOuter}; }
constexpr MaskPoint I(float x, float y) { return {x, y, MaskRing::kInner}; }
constexpr MaskPoint kC = {0, 0, MaskRing::kCentre};

// Twelve triangles fill the band between the outer edge and the inner square, and four fill the
// square around the centre. Their winding is mixed, so they need a pass that does not cull.
constexpr MaskPoint kMaskTriangles[16][3] = {
    {O(-kO, kO), I(-kI, kI), O(0, kO)},   {I(-kI, kI), O(0, kO), I(kI, kI)},
    {O(0, kO), I(kI, kI), O(kO, kO)},     {O(-kO, kO), O(-kO, 0), I(-kI, kI)},
    {I(kI, kI), O(kO, 0), O(kO, kO)},     {O(-kO, 0), I(-kI, -kI), I(-kI, kI)},
    {O(kO, 0), I(kI, kI), I(kI, -kI)},    {O(-kO, 0), O(-kO, -kO), I(-kI, -kI)},
    {I(kI, -kI), O(kO, -kO), O(kO, 0)},   {O(-kO, -kO), O(0, -kO), I(-kI, -kI)},
    {I(-kI, -kI), O(0, -kO), I(kI, -kI)}, {O(0, -kO), O(kO, -kO), I(kI, -kI)},
    {I(-kI, kI), I(-kI, -kI), kC},        {kC, I(kI, -kI), I(kI, kI)},
    {I(-kI, kI), kC, I(kI, kI)},          {kC, I(-kI, -kI), I(kI, -kI)},
};

uint8_t RingAlpha(MaskRing ring, MaskAlphas alphas) {
    return ring == MaskRing::kOuter ? alphas.outer : ring == MaskRing::kInner ? alphas.inner : 0;
}

}  // namespace

void BuildRadialMask(ScreenVertex* vertices, MaskRing* rings) {
    const MaskAlphas created = {255, 32};
    for (int t = 0; t < 16; ++t) {
        for (int k = 0; k < 3; ++k) {
            const MaskPoint& p = kMaskTriangles[t][k];
            const uint32_t alpha = RingAlpha(p.ring, created);
            // White with the ring's alpha, so the colour comes from the texture alone. v is
            // subtracted because y runs up the screen while v runs down the texture.
            vertices[t * 3 + k] = {p.x, p.y, 0, (alpha << 24) | 0xFFFFFF,
                                   0.5f + p.x / screen_pass::kWidth,
                                   0.5f - p.y / screen_pass::kWidth};
            // Kept in vertex order, so that later alphas can be matched to the same vertices.
            rings[t * 3 + k] = p.ring;
        }
    }
}

MaskAlphas RadialMaskAlphas(int fadeCounter, float strength) {
    // Strength is on the scale of an alpha byte. With the counter at 40, strength 100 gives outer
    // 120 and inner 120 × 64 / 255 = 30, while strength 255 would reach 306 and is capped at 255.
    const int outer = std::min(255, static_cast<int>(fadeCounter * kFadeStep * strength * kMaskBoost));
    return {static_cast<uint8_t>(outer), static_cast<uint8_t>(outer * 64 / 255)};
}

uint8_t HistoryAlpha(int fadeCounter, float strength) {
    // Falls in a straight line with the counter: strength 100 gives 100 at 40 and 50 at 20.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(fadeCounter * strength * kFadeStep), 0, 255));
}

HResult CExRender::CreateMotionBlur() {
    Device* d = g_d3dDevice;
    Surface* target = nullptr;
    SurfaceDesc desc;
    if (Failed(d->GetRenderTarget(0, &target))) return kFail;
    const HResult described = target->GetDesc(&desc);
    // GetRenderTarget added a reference, which is dropped before the result is tested so that a
    // failure does not leak it.
    ReleaseAndClear(target);
    if (Failed(described)) return kFail;
    // Both textures copy the back buffer's size and format, so the whole-surface copies between
    // them need no scaling or conversion.
    if (Failed(d->CreateTexture(desc.width, desc.height, 1, kUsageRenderTarget, desc.format,
                                kPoolDefault, &capture_)) ||
        Failed(capture_->GetSurfaceLevel(0, &captureSurface_)) ||
        Failed(d->CreateTexture(desc.width, desc.height, 1, kUsageRenderTarget, desc.format,
                                kPoolDefault, &history_)))
        return kFail;
    backBufferWidth_ = static_cast<float>(desc.width);
    backBufferHeight_ = static_cast<float>(desc.height);
    ScreenVertex quad[4];
    screen_pass::WriteQuad(quad, screen_pass::kQuadHalf, kWhite);
    if (!screen_pass::CreateBuffer(quad, 4, &blurQuad_)) return kFail;
    if (Failed(history_->GetSurfaceLevel(0, &historySurface_))) return kFail;
    blurRunning_ = 0;
    fadeCounter_ = 0;
    ScreenVertex mask[kRadialMaskVertices];
    MaskRing rings[kRadialMaskVertices];
    BuildRadialMask(mask, rings);
    return screen_pass::CreateBuffer(mask, kRadialMaskVertices, &radialMask_) ? kOk : kFail;
}

void CExRender::ReleaseMotionBlur() {
    ReleaseAndClear(historySurface_);
    ReleaseAndClear(history_);
    ReleaseAndClear(captureSurface_);
    ReleaseAndClear(capture_);
    ReleaseAndClear(savedBackBuffer_);
    ReleaseAndClear(blurQuad_);
    ReleaseAndClear(radialMask_);
    blurRunning_ = 0;
    fadeCounter_ = 0;
}

// Leaves fadeCounter_ alone. From rest, the first frame therefore shows no trail and only fills
// the history; the second is the first to blend it.
void CExRender::StartMotionBlur(float strength) {
    blurStrength_ = strength;
    blurRunning_ = 1;
    if (highQuality_ && glareLevel_ >= 1 && glareLevel_ <= 5)
        blurStrength_ = strength * kHighStrengthFactors[glareLevel_ - 1];
}

// The counter rests at 0 once the trail has faded.
void CExRender::StopMotionBlur() {
    // Has to be called again for each step of the fade: 40 calls take a full trail to 0.
    if (fadeCounter_ > 0) --fadeCounter_;
    blurRunning_ = 0;
}

void CExRender::ResetMotionBlur() {
    blurRunning_ = 0;
    fadeCounter_ = 0;
}

void CExRender::BeginBlurCapture() {
    // A stopped blur still captures while its trail is fading.
    if (!(flags_ & kExBlurOn) || (!blurRunning_ && fadeCounter_ <= 0)) return;
    Device* d = g_d3dDevice;
    // Drops a reference left from a capture that was never rendered.
    ReleaseAndClear(savedBackBuffer_);
    if (Failed(d->GetRenderTarget(0, &savedBackBuffer_))) {
        savedBackBuffer_ = nullptr;
        return;
    }
    d->SetRenderTarget(0, captureSurface_);
    // Clears colour only; depth is left as it was.
    d->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0);
}

// The blur's screen pass: point sampled and shifted half a pixel so texels meet pixels.
void CExRender::BeginBlurPass(float orthoWidth) {
    Device* d = g_d3dDevice;
    screen_pass::Begin(orthoWidth);
    screen_pass::SetSampling(kTexfPoint);
    d->SetRenderState(kRsAlphaBlendEnable, 1);
    d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    screen_pass::SetWorld(-0.5f / backBufferWidth_, 0.5f / backBufferHeight_);
}

void CExRender::BlendHistory() {
    // At 0 the history may never have been filled.
    if (fadeCounter_ <= 0) return;
    const uint8_t alpha = HistoryAlpha(fadeCounter_, blurStrength_);
    const uint8_t alphas[4] = {alpha, alpha, alpha, alpha};
    if (screen_pass::SetAlpha(blurQuad_, 0, 4, alphas))
        screen_pass::DrawQuad(blurQuad_, 0, history_);
}

void CExRender::KeepHistory() {
    // While the trail fades the history stays frozen and only its opacity sinks.
    if (!blurRunning_) return;
    g_d3dDevice->StretchRect(captureSurface_, nullptr, historySurface_, nullptr, kTexfNone);
    fadeCounter_ = kFadeSteps;
}

void CExRender::RenderMotionBlur() {
    if (!(flags_ & kExBlurOn) || (!blurRunning_ && fadeCounter_ <= 0) || !savedBackBuffer_)
        return;
    if (highQuality_) return RenderMotionBlurHigh();
    Device* d = g_d3dDevice;
    BeginBlurPass(screen_pass::kWidth);
    // Blending comes before keeping, so the new history already contains the old one and trails
    // build up over several frames.
    BlendHistory();
    KeepHistory();
    screen_pass::End();
    d->StretchRect(captureSurface_, nullptr, savedBackBuffer_, nullptr, kTexfNone);
    d->SetRenderTarget(0, savedBackBuffer_);
    // The device holds its own reference to the current target, so ours can go.
    ReleaseAndClear(savedBackBuffer_);
    d->SetSamplerState(0, kSampMagFilter, kTexfLinear);
    d->SetSamplerState(0, kSampMinFilter, kTexfLinear);
}

void CExRender::RenderMotionBlurHigh() {
    Device* d = g_d3dDevice;
    // The sharp frame is copied out before the history is blended over the capture.
    d->StretchRect(captureSurface_, nullptr, savedBackBuffer_, nullptr, kTexfNone);
    BeginBlurPass(kHighZoomWidth);
    BlendHistory();
    KeepHistory();
    screen_pass::SetProjection(screen_pass::kWidth);
    d->SetRenderTarget(0, savedBackBuffer_);
    ReleaseAndClear(savedBackBuffer_);

    // Read after KeepHistory, which may just have set the counter back to 40.
    const MaskAlphas alphas = RadialMaskAlphas(fadeCounter_, blurStrength_);
    ScreenVertex mask[kRadialMaskVertices];
    MaskRing rings[kRadialMaskVertices];
    // Rebuilt only for the rings, whose order matches the vertices stored in radialMask_.
    BuildRadialMask(mask, rings);
    uint8_t maskAlphas[kRadialMaskVertices];
    for (int i = 0; i < kRadialMaskVertices; ++i) maskAlphas[i] = RingAlpha(rings[i], alphas);
    // If the alphas cannot be written the mask is skipped, and the sharp frame copied earlier
    // stands.
    if (screen_pass::SetAlpha(radialMask_, 0, kRadialMaskVertices, maskAlphas)) {
        d->SetTexture(0, history_);
        d->SetVertexShader(nullptr);
        d->SetFVF(kScreenVertexFvf);
        d->SetStreamSource(0, radialMask_, 0, sizeof(ScreenVertex));
        d->DrawPrimitive(kPtTriangleList, 0, 16);
    }
    screen_pass::End();
    d->SetSamplerState(0, kSampMagFilter, kTexfLinear);
    d->SetSamplerState(0, kSampMinFilter, kTexfLinear);
}

// The screen-effects object: the extra render targets, depth surfaces and vertex buffers of
// the glare, the motion blur and the rear-view mirror, drawn around the normal frame, and
// the flags that say which effect is available and which is on. Made by the renderer's
// set-up only at performance level 0 with effects usable; every caller tests g_exRender.
#pragma once

#include <cstdint>

#include "platform/gfx/device.h"
#include "race/effects/effect_vertices.h"

// Flags word.
enum ExRenderFlag : uint32_t {
    kExGlareAvailable = 1u << 0,
    kExGlareOn = 1u << 1,
    kExBlurAvailable = 1u << 2,
    kExBlurOn = 1u << 3,
    kExMirrorAvailable = 1u << 4,
    kExMirrorOn = 1u << 5,
};

// The vertex of every effect buffer (XYZ | DIFFUSE | TEX1), as the race effects use it.
using ScreenVertex = EffectVertex;
constexpr uint32_t kScreenVertexFvf = kEffectFvf;

// One row of a glare level table.
struct GlareLevelRow {
    int32_t shrinkAlpha;     // quad 1: the glow sources into the small target
    int32_t afterglowAlpha;  // quad 2: last frame's glow fed back
    float spread;            // tap offset
};

class CExRender {
public:
    CExRender();

    // Decides once which parts are available; a part that cannot be made stays off. 0.
    int CreateAll();
    void ReleaseAll();

    void EnableGlare();
    void DisableGlare();
    void EnableMotionBlur();
    void DisableMotionBlur();
    void EnableMirror();
    void DisableMirror();
    bool IsMirrorEnabled() const { return (flags_ & kExMirrorOn) != 0; }

    // The mirror this frame.
    void ShowMirror();
    void HideMirror() { mirrorVisible_ = 0; }
    bool IsMirrorShown() const { return mirrorVisible_ != 0; }
    void RenderMirror();
    platform::gfx::HResult CreateMirror();
    void ReleaseMirror();
    const platform::gfx::Viewport& MirrorViewport() const { return mirrorViewport_; }
    const platform::gfx::Matrix& MirrorProjection() const { return mirrorProjection_; }

    platform::gfx::HResult CreateGlare(bool highQuality);
    void ReleaseGlare();
    // 1..5 picks a row, -1 only re-colours; false for anything else or a failed lock.
    bool SetGlareLevel(int level);
    void RenderGlare();
    bool IsGlareReady() const { return glareReady_ != 0; }
    void SetGlareReady() { glareReady_ = 1; }
    void ClearGlareReady() { glareReady_ = 0; }
    // Off, the glare draws every queued source and all its passes, even when no source can
    // reach the picture: the plain passes, whose pictures the tests compare with.
    void SetGlareLeavesOutDark(bool on) { glareLeavesOutDark_ = on ? 1 : 0; }

    platform::gfx::HResult CreateMotionBlur();
    void ReleaseMotionBlur();
    void BeginBlurCapture();
    // Strength is the history's opacity 0..255 while running.
    void StartMotionBlur(float strength);
    void StopMotionBlur();
    void ResetMotionBlur();
    void RenderMotionBlur();

    uint32_t Flags() const { return flags_; }
    int GlareLevel() const { return glareLevel_; }
    const GlareLevelRow& GlareRow() const { return glareRow_; }
    bool IsHighQuality() const { return highQuality_ != 0; }
    bool NeedsRecolour() const { return recolourNeeded_ != 0; }
    int GlareTargetSize() const { return static_cast<int>(glareTargetWidth_); }
    bool IsBlurRunning() const { return blurRunning_ != 0; }
    int FadeCounter() const { return fadeCounter_; }
    float BlurStrength() const { return blurStrength_; }

private:
    void RenderMotionBlurHigh();
    bool ColourGlareQuads();
    void DrawGlareSources();
    // Clears and quads of the glare, left out while it draws nothing.
    bool ClearGlareTarget(bool withDepth);
    void DrawGlareQuad(uint32_t firstVertex, platform::gfx::Texture* texture);
    // With lit, the spread keeps to the pixels that the colour in that box of glare B can
    // reach, and returns them.
    platform::gfx::Rect SpreadGlare(const platform::gfx::Rect* lit);
    void BeginBlurPass(float orthoWidth);
    void BlendHistory();
    void KeepHistory();

    uint32_t flags_ = 0;
    platform::gfx::VertexBuffer* blurQuad_ = nullptr;
    platform::gfx::VertexBuffer* mirrorQuad_ = nullptr;
    platform::gfx::VertexBuffer* glareQuads_ = nullptr;
    platform::gfx::VertexBuffer* radialMask_ = nullptr;

    uint8_t glareReady_ = 0;
    uint8_t recolourNeeded_ = 0;
    // The last glare drawn left its small targets empty: no source, no afterglow fed back.
    uint8_t glareDark_ = 0;
    // This frame's glare clears and draws (false: it sets its states only).
    uint8_t glareDraws_ = 1;
    // Sources that add only black are not drawn, and the device is asked whether any source
    // sample reached the source target.
    uint8_t glareLeavesOutDark_ = 1;
    GlareLevelRow glareRow_{};
    platform::gfx::Texture* glareSource_ = nullptr;
    platform::gfx::Surface* glareSourceSurface_ = nullptr;
    platform::gfx::Texture* glareA_ = nullptr;
    platform::gfx::Surface* glareASurface_ = nullptr;
    platform::gfx::Texture* glareB_ = nullptr;
    platform::gfx::Surface* glareBSurface_ = nullptr;
    platform::gfx::Surface* glareDepth_ = nullptr;
    float glareTargetWidth_ = 128, glareTargetHeight_ = 128;
    float texelOffsetX_ = 1.0f / 64, texelOffsetY_ = 1.0f / 64;
    float glareOrthoWidth_ = 1.94f;
    uint8_t highQuality_ = 0;

    platform::gfx::Surface* savedBackBuffer_ = nullptr;
    platform::gfx::Texture* capture_ = nullptr;
    platform::gfx::Surface* captureSurface_ = nullptr;
    platform::gfx::Texture* history_ = nullptr;
    platform::gfx::Surface* historySurface_ = nullptr;
    uint8_t blurRunning_ = 0;
    int32_t fadeCounter_ = 0;
    float blurStrength_ = 0;
    float backBufferWidth_ = 0, backBufferHeight_ = 0;

    int32_t glareLevel_ = 3;

    platform::gfx::Texture* mirrorTexture_ = nullptr;
    platform::gfx::Surface* mirrorSurface_ = nullptr;
    platform::gfx::Surface* mirrorDepth_ = nullptr;
    platform::gfx::Viewport mirrorViewport_;
    platform::gfx::Matrix mirrorProjection_;
    uint8_t mirrorVisible_ = 0;
};

extern CExRender* g_exRender;

// What every screen pass shares: a look-at from (0, 0, 6), an orthographic projection of
// the given width, world (x, y, -10), culling, lighting and depth test off.
namespace screen_pass {

constexpr float kWidth = 1.94f;
constexpr float kQuadHalf = 0.97f;

void Begin(float orthoWidth);
void SetProjection(float orthoWidth);
void SetWorld(float x, float y);
// Back to the renderer's defaults, with the main camera's projection and view.
void End();
// A strip quad of ±half, u, v 0..1 (u swapped when mirrored), into four vertices.
void WriteQuad(ScreenVertex* v, float half, uint32_t colour, bool mirrored = false);
// A buffer of `count` vertices filled from `vertices`; false on a failed creation or lock.
bool CreateBuffer(const ScreenVertex* vertices, uint32_t count,
                  platform::gfx::VertexBuffer** buffer);
// Rewrites the alpha of `count` vertices from `first`; false when the lock fails.
bool SetAlpha(platform::gfx::VertexBuffer* buffer, uint32_t first, uint32_t count,
              const uint8_t* alphas);
// The buffer as the stream and the texture on stage 0, as a quad from it is drawn.
void BindQuad(platform::gfx::VertexBuffer* buffer, platform::gfx::Texture* texture);
// One strip of two triangles from `firstVertex` with the texture on stage 0.
void DrawQuad(platform::gfx::VertexBuffer* buffer, uint32_t firstVertex,
              platform::gfx::Texture* texture);
// Stage 0 colour texture × diffuse, alpha the diffuse alone, clamp addressing and the filter.
void SetSampling(platform::gfx::TextureFilter filter);

// The render target, depth surface and viewport a pass draws away from, with a reference
// on each until put back.
class SavedTargets {
public:
    SavedTargets();
    SavedTargets(const SavedTargets&) = delete;
    SavedTargets& operator=(const SavedTargets&) = delete;
    ~SavedTargets() { Restore(); }
    // Puts them back and drops the references; later calls do nothing.
    void Restore();

private:
    platform::gfx::Viewport viewport_;
    platform::gfx::Surface* target_ = nullptr;
    platform::gfx::Surface* depth_ = nullptr;
    bool restored_ = false;
};

}  // namespace screen_pass

template <class T>
void ReleaseAndClear(T*& resource) {
    if (resource) resource->Release();
    resource = nullptr;
}

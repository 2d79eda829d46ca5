#include "render/glare.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/game_random.h"
#include "app/game_state.h"
#include "race/camera/camera.h"
#include "race/effects/smoke_trails.h"
#include "render/draw_queues.h"
#include "render/fog_state.h"
#include "render/frame_render.h"
#include "render/renderer.h"

using namespace platform::gfx;

const GlareLevelRow g_glareLevels[6] = {
    {255, 50, 0.016f}, {255, 37, 0.008f}, {255, 44, 0.012f},
    {255, 50, 0.016f}, {255, 57, 0.018f}, {255, 61, 0.018f},
};
const GlareLevelRow g_glareLevelsHigh[6] = {
    {255, 22, 0.004f}, {255, 16, 0.003f}, {255, 19, 0.003f},
    {255, 22, 0.004f}, {255, 22, 0.005f}, {255, 26, 0.006f},
};

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kGlareVertexBytes = 768;
constexpr float kHighOrthoWidth = 1.964f;
constexpr float kCompositeHalf = 1.0f;
constexpr uint32_t kAfterglowAlphaRef = 32;
// Vertex offsets of the four quads in the glare buffer.
using Tap = std::pair<float, float>;
constexpr uint32_t kShrinkQuad = 0, kAfterglowQuad = 4, kSpreadQuad = 8, kCompositeQuad = 12;

bool ClearTarget(bool withDepth) {
    const uint32_t flags = withDepth ? kClearTarget | kClearZBuffer : kClearTarget;
    return !Failed(g_d3dDevice->Clear(0, nullptr, flags, 0, 1.0f, 0));
}

// The smallest rectangle of the surface's texels that hold any colour (their alpha aside);
// empty when none does, the whole surface when it cannot be read.
Rect ColouredTexels(Surface* surface) {
    const Rect whole = {0, 0, int32_t(surface->Width()), int32_t(surface->Height())};
    LockedRect locked;
    if (Failed(surface->LockRect(&locked, nullptr, kLockReadOnly))) return whole;
    Rect box = {whole.right, whole.bottom, 0, 0};
    for (int32_t y = 0; y < whole.bottom; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) +
                                                            size_t(y) * size_t(locked.pitch));
        int32_t x = 0;
        while (x < whole.right && (row[x] & 0xFFFFFF) == 0) ++x;
        if (x == whole.right) continue;
        int32_t last = whole.right - 1;
        while ((row[last] & 0xFFFFFF) == 0) --last;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, last + 1), y + 1};
    }
    surface->UnlockRect();
    return box.left < box.right ? box : Rect{};
}

// The pixels of a viewport that a screen pass's quad (half its side, moved by x and y, under
// the orthographic view ortho wide) can colour from the texels in the box, as the filter reads
// a texel over each way; a pixel over each way again, to be safe.
Rect ReachedPixels(const Rect& texels, Surface* texture, const Viewport& viewport, float half,
                   float ortho, float x, float y) {
    if (texels.left >= texels.right) return {};
    const auto across = [&](float t, float size, float shift, uint32_t pixels) {
        return float(pixels) * (0.5f + (-half + 2 * half * t / size + shift) / ortho);
    };
    const float width = float(texture->Width()), height = float(texture->Height());
    const auto clamp = [](float at, uint32_t from, uint32_t pixels) {
        return std::clamp(int32_t(at), 0, int32_t(pixels)) + int32_t(from);
    };
    return {clamp(std::floor(across(float(texels.left - 1), width, x, viewport.width)) - 1,
                  viewport.x, viewport.width),
            clamp(std::floor(across(float(texels.top - 1), height, -y, viewport.height)) - 1,
                  viewport.y, viewport.height),
            clamp(std::ceil(across(float(texels.right + 1), width, x, viewport.width)) + 1,
                  viewport.x, viewport.width),
            clamp(std::ceil(across(float(texels.bottom + 1), height, -y, viewport.height)) + 1,
                  viewport.y, viewport.height)};
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.left >= a.right) return b;
    if (b.left >= b.right) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Draws keep inside the rectangle; null lets them cover the viewport again.
void KeepInside(const Rect* rect) {
    if (rect) g_d3dDevice->SetScissorRect(rect);
    g_d3dDevice->SetRenderState(kRsScissorTestEnable, rect ? 1 : 0);
}

// Whether anything is queued that draws into the glare's source.
bool GlareSourcesQueued() {
    return g_drawQueueCount[kLayerLit] > 0 || g_glareAlphaQueued ||
           GetSmokeManager().HasActiveTrails();
}

}  // namespace

int GlareTargetSide(bool highQuality, int screenWidth, int screenHeight) {
    if (!highQuality) return 128;
    return screenWidth >= 800 && screenHeight >= 600 ? 512 : 256;
}

HResult CExRender::CreateGlare(bool highQuality) {
    const int side = GlareTargetSide(highQuality, g_screenWidth, g_screenHeight);
    glareTargetWidth_ = glareTargetHeight_ = static_cast<float>(side);
    texelOffsetX_ = texelOffsetY_ = highQuality ? 2.0f / side : 1.0f / 64;
    glareOrthoWidth_ = highQuality ? kHighOrthoWidth : screen_pass::kWidth;
    highQuality_ = highQuality ? 1 : 0;
    Device* d = g_d3dDevice;
    if (Failed(d->CreateTexture(uint32_t(g_screenWidth), uint32_t(g_screenHeight), 1,
                                kUsageRenderTarget, kFmtA8R8G8B8, kPoolDefault, &glareSource_)) ||
        Failed(glareSource_->GetSurfaceLevel(0, &glareSourceSurface_)))
        return kFail;
    const std::pair<Texture**, Surface**> targets[] = {{&glareA_, &glareASurface_},
                                                       {&glareB_, &glareBSurface_}};
    for (auto [texture, surface] : targets) {
        if (Failed(d->CreateTexture(uint32_t(side), uint32_t(side), 1, kUsageRenderTarget,
                                    kFmtA8R8G8B8, kPoolDefault, texture)) ||
            Failed((*texture)->GetSurfaceLevel(0, surface)))
            return kFail;
        Surface* previous = nullptr;
        d->GetRenderTarget(0, &previous);
        d->SetRenderTarget(0, *surface);
        const bool cleared = ClearTarget(false);
        d->SetRenderTarget(0, previous);
        ReleaseAndClear(previous);
        if (!cleared) return kFail;
    }
    const GlareLevelRow& row = (highQuality ? g_glareLevelsHigh : g_glareLevels)[glareLevel_];
    ScreenVertex vertices[kGlareVertexBytes / sizeof(ScreenVertex)] = {};
    screen_pass::WriteQuad(vertices + kShrinkQuad, screen_pass::kQuadHalf,
                           (uint32_t(row.shrinkAlpha) << 24) | 0xFFFFFF);
    screen_pass::WriteQuad(vertices + kAfterglowQuad, screen_pass::kQuadHalf,
                           (uint32_t(row.afterglowAlpha) << 24) | 0xFFFFFF);
    screen_pass::WriteQuad(vertices + kSpreadQuad, screen_pass::kQuadHalf, kWhite);
    screen_pass::WriteQuad(vertices + kCompositeQuad, kCompositeHalf, kWhite);
    if (!screen_pass::CreateBuffer(vertices, kGlareVertexBytes / sizeof(ScreenVertex),
                                   &glareQuads_))
        return kFail;
    if (Failed(d->CreateDepthStencilSurface(uint32_t(side), uint32_t(side), GetDepthFormat(), 0,
                                            0, true, &glareDepth_)))
        return kFail;
    glareReady_ = 1;
    recolourNeeded_ = 0;
    glareDark_ = 0;
    return kOk;
}

void CExRender::ReleaseGlare() {
    ReleaseAndClear(glareASurface_);
    ReleaseAndClear(glareA_);
    ReleaseAndClear(glareBSurface_);
    ReleaseAndClear(glareB_);
    ReleaseAndClear(glareDepth_);
    ReleaseAndClear(glareSourceSurface_);
    ReleaseAndClear(glareSource_);
    ReleaseAndClear(glareQuads_);
    glareReady_ = 0;
}

bool CExRender::ColourGlareQuads() {
    uint8_t alphas[8];
    for (int i = 0; i < 4; ++i) {
        alphas[i] = static_cast<uint8_t>(glareRow_.shrinkAlpha);
        alphas[4 + i] = static_cast<uint8_t>(glareRow_.afterglowAlpha);
    }
    if (!screen_pass::SetAlpha(glareQuads_, kShrinkQuad, 8, alphas)) {
        recolourNeeded_ = 1;
        return false;
    }
    recolourNeeded_ = 0;
    return true;
}

bool CExRender::SetGlareLevel(int level) {
    if (level >= 1 && level <= 5) {
        glareRow_ = (highQuality_ ? g_glareLevelsHigh : g_glareLevels)[level];
        glareLevel_ = level;
    } else if (level != -1) {
        return false;
    }
    return glareQuads_ ? ColourGlareQuads() : true;
}

void CExRender::DrawGlareSources() {
    DrawLitQueue(glareLeavesOutDark_ != 0);
    if (g_glareAlphaQueued) {
        g_glareAlphaQueued = false;
        DrawAlphaQueue(true);
    }
}

bool CExRender::ClearGlareTarget(bool withDepth) {
    return !glareDraws_ || ClearTarget(withDepth);
}

void CExRender::DrawGlareQuad(uint32_t firstVertex, Texture* texture) {
    if (glareDraws_)
        screen_pass::DrawQuad(glareQuads_, firstVertex, texture);
    else
        screen_pass::BindQuad(glareQuads_, texture);
}

Rect CExRender::SpreadGlare(const Rect* lit) {
    const float s = glareRow_.spread;
    std::vector<Tap> taps;
    if (!highQuality_) {
        taps = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
    } else {
        const float j = 0.87f + 0.15f * static_cast<float>(GameRand()) / kGameRandMax;
        const float d = 1.2f * s, r = 1.6970564f * s;
        for (auto [x, y] : {Tap{-d, -d}, Tap{0, -r}, Tap{d, -d}, Tap{r, 0}, Tap{d, d}, Tap{0, r},
                            Tap{-d, d}, Tap{-r, 0}})
            taps.push_back({j * x, j * y});
        taps.push_back({0, 0});
    }
    Rect reached;
    if (lit) {
        Viewport viewport;
        g_d3dDevice->GetViewport(&viewport);
        for (auto [x, y] : taps)
            reached = Union(reached, ReachedPixels(*lit, glareBSurface_, viewport,
                                                   screen_pass::kQuadHalf, glareOrthoWidth_, x, y));
        KeepInside(&reached);
    }
    for (auto [x, y] : taps) {
        screen_pass::SetWorld(x, y);
        DrawGlareQuad(kSpreadQuad, glareB_);
    }
    if (lit) KeepInside(nullptr);
    return reached;
}

void CExRender::RenderGlare() {
    if (!(flags_ & kExGlareOn) || !glareReady_) return;
    if (recolourNeeded_ && !SetGlareLevel(-1)) return;
    // Without sources or fog the passes add only last frame's afterglow; once that is known
    // to be nothing they would add nothing, so they set their states and leave out every
    // clear and draw (the spread still takes its jitter from the game's random numbers).
    // Queued sources that the scene hides or that lie off screen leave the source target as
    // empty as no sources at all, which the device tells by counting their samples.
    bool quiet = !GlareSourcesQueued() && !g_fogEnabled;
    glareDraws_ = !(quiet && glareDark_);
    Device* d = g_d3dDevice;
    screen_pass::SavedTargets saved;
    d->SetRenderTarget(0, glareSourceSurface_);
    if (!ClearGlareTarget(false)) return;
    d->SetTransform(kTsProjection, &GetProjectionMatrix());
    const Viewport full = {0, 0, uint32_t(g_screenWidth), uint32_t(g_screenHeight), 0.0f, 1.0f};
    d->SetViewport(&full);
    const bool counting = glareDraws_ && glareLeavesOutDark_;
    if (counting) d->BeginSampleCount();
    DrawGlareSources();
    bool sourcesReached = true;
    if (counting && d->EndSampleCount(&sourcesReached) && !sourcesReached) {
        quiet = true;
        glareDraws_ = !glareDark_;
    }

    const uint32_t side = uint32_t(glareTargetWidth_);
    const Viewport small = {0, 0, side, side, 0.0f, 1.0f};
    d->SetRenderTarget(0, glareBSurface_);
    d->SetDepthStencilSurface(glareDepth_);
    if (!ClearGlareTarget(true)) return;
    d->SetViewport(&small);
    screen_pass::Begin(glareOrthoWidth_);
    screen_pass::SetSampling(kTexfLinear);
    d->SetRenderState(kRsAlphaBlendEnable, 1);
    d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    d->SetRenderState(kRsDestBlend, kBlendOne);

    screen_pass::SetWorld(-texelOffsetX_, texelOffsetY_);
    DrawGlareQuad(kShrinkQuad, glareSource_);
    d->SetRenderState(kRsAlphaTestEnable, 1);
    d->SetRenderState(kRsAlphaRef, kAfterglowAlphaRef);
    DrawGlareQuad(kAfterglowQuad, glareA_);
    // The afterglow's fragments carry its quad's alpha alone; below the reference it is never
    // fed back, and a quiet frame then leaves both small targets empty.
    uint32_t alphaFunc = kCmpAlways;
    d->GetRenderState(kRsAlphaFunc, &alphaFunc);
    const bool fedBack =
        AlphaTestPasses(alphaFunc, uint32_t(glareRow_.afterglowAlpha), kAfterglowAlphaRef);
    d->SetRenderState(kRsAlphaRef, 1);
    // Only what holds colour now can spread and reach the picture: the spread and the
    // composite keep to the pixels it can reach, which alone they would change.
    // (A glare known dark has nothing lit and sets the same states.)
    const bool keepToLit = glareLeavesOutDark_ != 0;
    const Rect lit = keepToLit && glareDraws_ ? ColouredTexels(glareBSurface_) : Rect{};

    d->SetRenderTarget(0, glareASurface_);
    if (!ClearGlareTarget(true)) return;
    d->SetViewport(&small);
    const Rect spread = SpreadGlare(keepToLit ? &lit : nullptr);

    saved.Restore();
    screen_pass::SetWorld(0, 0);
    if (keepToLit) {
        Viewport picture;
        d->GetViewport(&picture);
        // The spread's rectangle, as texels, holds all the colour of glare A.
        const Rect reached = ReachedPixels(spread, glareASurface_, picture, kCompositeHalf,
                                           glareOrthoWidth_, 0, 0);
        KeepInside(&reached);
    }
    DrawGlareQuad(kCompositeQuad, glareA_);
    if (keepToLit) KeepInside(nullptr);
    screen_pass::End();
    if (glareDraws_) glareDark_ = quiet && !fedBack;
}

#include "race/effects/streak_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/game_random.h"
#include "app/game_state.h"
#include "options/option_data.h"
#include "packs/texture_manager.h"
#include "platform/window/window.h"
#include "race/effects/effect_vertices.h"
#include "render/renderer.h"

using namespace platform::gfx;

CStreakOverlay* g_streakOverlay = nullptr;

namespace {

constexpr const char* kBufferFailed = "FontGroup create : cannot create VB!";
constexpr uint32_t kStreakFvf = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;
constexpr uint32_t kBufferBytes = kStreakCapacity * 6 * sizeof(StreakVertex);
constexpr TextureHandle kStreakTexture = MakeTextureHandle(0, 5);
constexpr float kPixelScale = 0.0015625f;  // 1/640
constexpr int32_t kStartAlpha = 20;
constexpr int32_t kAlphaStep = 24;
constexpr int32_t kLife = 40;

int Next(int i) { return i + 1 == kStreakCapacity ? 0 : i + 1; }

StreakParticle NewParticle() {
    const float a = static_cast<float>(GameRand()) / kGameRandMax * 6.2831855f;
    const float c = std::cos(a), s = std::sin(a);
    const float width = static_cast<float>(g_screenWidth), height = static_cast<float>(g_screenHeight);
    return {(c * 0.25f + 0.5f) * width, (s * 0.25f + 0.5f) * height, 6 * c, 6 * s, 0.6f * c,
            0.6f * s, kStartAlpha, kLife};
}

}  // namespace

CStreakOverlay::CStreakOverlay() { std::memset(particles_, 0, sizeof particles_); }

CStreakOverlay::~CStreakOverlay() { Release(); }

bool CStreakOverlay::Create(bool available) {
    std::memset(particles_, 0, sizeof particles_);
    writeIndex_ = readIndex_ = 0;
    Release();
    if (!g_d3dDevice ||
        Failed(g_d3dDevice->CreateVertexBuffer(kBufferBytes, 0, kStreakFvf, kPoolDefault,
                                               &vertexBuffer_))) {
        vertexBuffer_ = nullptr;
        platform::ShowMessageBox(nullptr, kBufferFailed, "Error",
                                 platform::kMbOk | platform::kMbIconError);
        return false;
    }
    emittingSteps_ = 0;
    on_ = 0;
    flashEndRequested_ = 0;
    available_ = available ? 1 : 0;
    halfSize_ = static_cast<float>(g_screenWidth) * kPixelScale * 2.0f;
    return true;
}

void CStreakOverlay::Release() {
    if (vertexBuffer_) vertexBuffer_->Release();
    vertexBuffer_ = nullptr;
}

void CStreakOverlay::Reset() {
    std::memset(particles_, 0, sizeof particles_);
    writeIndex_ = readIndex_ = 0;
    emittingSteps_ = 0;
    flashEndRequested_ = 0;
}

void CStreakOverlay::Stop() {
    if (emittingSteps_ == 0 && readIndex_ == writeIndex_) return;
    writeIndex_ = readIndex_ = 0;
    emittingSteps_ = 0;
    flashEndRequested_ = 1;
}

void CStreakOverlay::UpdateEnable() {
    on_ = available_ && g_optionData && g_optionData->GetEffectLevel() > 2 ? 1 : 0;
}

void CStreakOverlay::EmitSix() {
    if (!on_) return;
    for (int i = 0; i < 6 && Next(writeIndex_) != readIndex_; ++i) {
        particles_[writeIndex_] = NewParticle();
        writeIndex_ = Next(writeIndex_);
    }
    ++emittingSteps_;
}

void CStreakOverlay::Update() {
    if (!on_) return;
    for (int i = readIndex_; i != writeIndex_; i = Next(i)) {
        StreakParticle& p = particles_[i];
        p.x += p.vx;
        p.vx += p.ax;
        p.y += p.vy;
        p.vy += p.ay;
        p.alpha = std::min(p.alpha + kAlphaStep, 255);
        --p.life;
    }
    if (particles_[readIndex_].life <= 0)
        while (particles_[readIndex_].life < 1 && readIndex_ != writeIndex_)
            readIndex_ = Next(readIndex_);
}

int CStreakOverlay::LiveCount() const {
    return (writeIndex_ - readIndex_ + kStreakCapacity) % kStreakCapacity;
}

const StreakParticle& CStreakOverlay::Live(int i) const {
    return particles_[(readIndex_ + i) % kStreakCapacity];
}

void CStreakOverlay::Draw() {
    if (readIndex_ == writeIndex_ || !on_ || !vertexBuffer_) return;
    void* data = nullptr;
    if (Failed(vertexBuffer_->Lock(0, 0, &data, 0))) return;
    auto* v = static_cast<StreakVertex*>(data);
    const float s = halfSize_;
    int written = 0;
    for (int i = readIndex_; i != writeIndex_; i = Next(i), ++written) {
        const StreakParticle& p = particles_[i];
        const uint32_t colour = static_cast<uint32_t>(p.alpha) << 24;
        const StreakVertex topLeft = {p.x - s, p.y - s, 0, 0.02f, colour, 0, 0};
        const StreakVertex bottomLeft = {p.x - s, p.y + s, 0, 0.02f, colour, 0, 1};
        const StreakVertex topRight = {p.x + s, p.y - s, 0, 0.02f, colour, 1, 0};
        const StreakVertex bottomRight = {p.x + s, p.y + s, 0, 0.02f, colour, 1, 1};
        StreakVertex* quad = v + written * 6;
        quad[0] = topLeft;
        quad[1] = bottomLeft;
        quad[2] = topRight;
        quad[3] = bottomLeft;
        quad[4] = bottomRight;
        quad[5] = topRight;
    }
    vertexBuffer_->Unlock();
    Device* d = g_d3dDevice;
    d->SetRenderState(kRsFogEnable, 0);
    d->SetRenderState(kRsRangeFogEnable, 0);
    d->SetRenderState(kRsAlphaBlendEnable, 1);
    d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    d->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    Material material;
    material.diffuse = material.ambient = material.specular = material.emissive = {1, 1, 1, 1};
    material.power = 0;
    d->SetMaterial(&material);
    d->SetTexture(0, EffectTexture(kStreakTexture));
    d->SetVertexShader(nullptr);
    d->SetFVF(kStreakFvf);
    d->SetStreamSource(0, vertexBuffer_, 0, sizeof(StreakVertex));
    d->DrawPrimitive(kPtTriangleList, 0, uint32_t(written) * 2);
}

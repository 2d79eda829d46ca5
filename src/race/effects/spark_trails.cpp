/*
 * Keeps a ring of short-lived sparks and draws each as an additive streak. Emit fills the slot at
 * the write index, Update ages the sparks between the read and write indices and adds a line for
 * each to the batch, and Draw renders the batch and empties it, so Update has to come before Draw.
 * The points are already in camera space when they reach the batch, which therefore swaps the
 * device's view matrix for its own while it draws.
 */
#include "race/effects/spark_trails.h"

#include <new>

#include "app/game_state.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/course/course_queries.h"
#include "race/scene/race_state.h"
#include "render/renderer.h"

using namespace platform::gfx;

CSparkTrails* g_sparkTrails = nullptr;

namespace {

constexpr const char* kBufferFailed = "3DLine create : cannot create VB!";
constexpr int32_t kSparkLife = 40;
constexpr uint32_t kSparkColour = 0xFFFFFF00;
constexpr uint32_t kSparkFade = 0x0B0B0000;  // alpha and red fall by 11 a step
constexpr float kSparkFall = 0.32666665f;

Vector3f InView(const Vector3f& p) { return Vec3TransformPoint(p, GetViewMatrix()); }

}  // namespace

bool SparksAllowed() {
    return g_optionData != nullptr && g_optionData->HasEffect(kEffectSparks) &&
           GetEffectOptionEx().spark != 1;
}

bool CLineBatch::Create(int32_t capacity) {
    capacity_ = capacity;
    width_ = 1.0f;
    additive_ = 1;
    count_ = 0;
    if (!vertices_.Create(uint32_t(capacity) * 6, kBufferFailed)) return false;
    ownView_ = MatrixLookAtRH({0, 0, 0}, {0, 0, -10}, {0, 1, 0});
    return true;
}

void CLineBatch::Release() {
    vertices_.Release();
    capacity_ = count_ = 0;
}

void CLineBatch::UpdateViewDirection() {
    Vector3f d = {0, 0, -1};
    if (useView_) d = g_camera.at - g_camera.drawnEye;
    viewDirection_ = Vec3Normalize(d);
}

void CLineBatch::AddLine(const Vector3f& p0, const Vector3f& p1, uint32_t c0, uint32_t c1) {
    if (count_ >= capacity_ || !vertices_.IsCreated()) return;
    // The cross product points across both the line and the view, so the quad faces the viewer. It
    // spreads to one side only: p0 and p1 lie on its edge and width_ is its whole breadth.
    const Vector3f o = Vec3Normalize(Vec3Cross(p1 - p0, viewDirection_)) * width_;
    const Vector3f q0 = p0 - o, q1 = p1 - o;
    EffectVertex* v = vertices_.Data() + count_ * 6;
    v[0] = {p0.x, p0.y, p0.z, c0, 0.2f, 0};
    v[1] = {q0.x, q0.y, q0.z, c0, 0.2f, 1};
    v[2] = {p1.x, p1.y, p1.z, c1, 0.8f, 0};
    v[3] = v[1];
    v[4] = {q1.x, q1.y, q1.z, c1, 0.8f, 1};
    v[5] = v[2];
    ++count_;
}

void CLineBatch::Render() {
    if (count_ < 1 || count_ > capacity_) {
        count_ = 0;
        return;
    }
    if (!vertices_.Upload(uint32_t(count_) * 6)) return;
    Device* d = g_d3dDevice;
    SetEffectStates(additive_ != 0, true, true);
    d->SetRenderState(kRsLighting, 0);
    if (!useView_) d->SetTransform(kTsView, &ownView_);
    d->SetTransform(kTsProjection, &GetProjectionMatrix());
    SetEffectTransformAndMaterial(1.0f);
    vertices_.Draw(EffectTexture(MakeTextureHandle(0, 5)), uint32_t(count_) * 2);
    RestoreEffectStates(additive_ != 0);
    // Puts the camera's view back, or whatever is drawn next would inherit ownView_.
    if (!useView_) d->SetTransform(kTsView, &GetViewMatrix());
    d->SetRenderState(kRsLighting, 1);
}

bool CSparkTrails::Create() {
    Destroy();
    lines_ = new (std::nothrow) CLineBatch;
    if (lines_ == nullptr || !lines_->Create(512)) {
        Destroy();
        return false;
    }
    lines_->SetAdditive(1);
    lines_->SetUseView(0);
    lines_->SetWidth(0.2f);
    return true;
}

void CSparkTrails::Destroy() {
    if (lines_ != nullptr) lines_->Release();
    delete lines_;
    lines_ = nullptr;
    writeIndex_ = readIndex_ = 0;
    armed_ = 0;
}

void CSparkTrails::Reset() {
    writeIndex_ = readIndex_ = 0;
    ClearLines();
}

void CSparkTrails::ClearLines() {
    if (lines_ != nullptr) lines_->Clear();
}

void CSparkTrails::UpdateView() {
    if (lines_ != nullptr) lines_->UpdateViewDirection();
}

void CSparkTrails::Emit(const Vector3f& position, const Vector3f& velocity) {
    // A full ring drops the new spark. One slot stays empty, because equal indices mean an empty
    // ring.
    if ((writeIndex_ + 1) % kSparkRing == readIndex_ || !armed_ || !SparksAllowed()) return;
    Spark& s = sparks_[writeIndex_];
    s.life = kSparkLife;
    s.head = 0;
    s.colour = kSparkColour;
    s.velocity = velocity;
    const Vector3f p = position, seen = InView(p);
    // Filling the whole history with the start point keeps the first streaks from reaching back to
    // points left by the slot's previous spark.
    for (int i = 0; i < kSparkHistory; ++i) {
        s.history[i] = p;
        s.viewHistory[i] = seen;
    }
    writeIndex_ = (writeIndex_ + 1) % kSparkRing;
}

void CSparkTrails::AddStreak(const Spark& s) {
    if (lines_ != nullptr)
        lines_->AddLine(s.viewHistory[s.head], s.viewHistory[(s.head + 1) % kSparkHistory], s.colour, 0);
}

// A spark that would pass below the ground within four more steps of its fall bounces.
void CSparkTrails::FallAndBounce(Spark& s) const {
    // Update calls this for a slot on one tick in four, so the probe looks four moves ahead, to
    // the next chance to turn the spark. A bounce turns a vertical speed of -1 into 0.7 and cuts
    // the sideways speed to 0.7 * 0.9 = 0.63 of what it was.
    s.velocity.y -= kSparkFall;
    const Vector3f& at = s.history[s.head];
    const float probe[3] = {at.x, at.y + 4 * s.velocity.y, at.z};
    float ground = kGroundHeightNone;
    float normal[3];
    if (GetGroundHeight(g_gameState.course, probe, &ground, normal) == kGroundFound && probe[1] < ground) {
        s.velocity.y = -s.velocity.y;
        s.velocity = s.velocity * 0.7f;
    }
    s.velocity.x *= 0.9f;
    s.velocity.z *= 0.9f;
}

void CSparkTrails::Move(Spark& s) {
    const int previous = s.head;
    s.head = (s.head + 1) % kSparkHistory;
    s.history[s.head] = s.history[previous] + s.velocity;
    // Life starts at 40, so the fade applies on the 19 steps that begin with life 19 down to 1: 19
    // * 11 = 209 leaves alpha and red at 46, and neither byte borrows from its neighbour.
    if (s.life < 20) s.colour -= kSparkFade;
    s.viewHistory[s.head] = InView(s.history[s.head]);
    AddStreak(s);
    --s.life;
}

void CSparkTrails::Update() {
    if (writeIndex_ == readIndex_) return;
    if (!SparksAllowed()) {
        Reset();
        return;
    }
    if (g_racePhase.current == kRacePause) {
        // Draw empties the batch, so a paused race has to add the frozen streaks again, without
        // ageing them.
        for (int i = readIndex_; i != writeIndex_; i = (i + 1) % kSparkRing) AddStreak(sparks_[i]);
        return;
    }
    const int k = g_gameState.tickCounter % 4;
    for (int i = readIndex_; i != writeIndex_; i = (i + 1) % kSparkRing) {
        Spark& s = sparks_[i];
        // Sparks start with equal lives and age together, so they die in ring order and the loop
        // at the end can free slots from the front alone.
        if (s.life <= 0) continue;
        if (i % 4 == k) FallAndBounce(s);
        Move(s);
    }
    while (sparks_[readIndex_].life < 1 && readIndex_ != writeIndex_) readIndex_ = (readIndex_ + 1) % kSparkRing;
}

void CSparkTrails::Draw() {
    if (lines_ == nullptr) return;
    if (SparksAllowed()) lines_->Render();
    lines_->Clear();
}

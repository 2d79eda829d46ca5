/*
 * Builds tubes of smoke from a circular list of rings and lends them out through a fixed table of
 * slots. AddPoint lays or moves the newest ring at the nozzle, Update drops expired rings and
 * writes the on-screen stretches as triangles, and Render uploads and draws what the last Update
 * built. Head is the next place to fill and tail the oldest ring, so equal values mean an empty
 * trail. The running total of ring distances places each ring along the tube for fading and
 * texturing. The manager spawns a slot before points can be added to it, and passes updates and
 * draws to its active slots.
 */
#include "race/effects/smoke_trails.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/game_state.h"
#include "race/camera/camera.h"
#include "race/scene/race_state.h"
#include "render/renderer.h"

using namespace platform::gfx;

namespace {

constexpr const char* kBufferFailed = "Smoke effect create : cannot create VB!";

constexpr TextureHandle Tube(int member) { return MakeTextureHandle(55, member); }

constexpr SmokePreset kPresets[15] = {
    {3, 80, 1.8f, 0, 0xFFFFFFFF, Tube(3)}, {2, 80, 1.0f, 0, 0xFFFFFFFF, 0},
    {4, 80, 1.8f, 0, 0xFFFFFFFF, Tube(4)}, {4, 80, 1.8f, 0, 0xFF0000FF, Tube(3)},
    {3, 80, 1.8f, 0, 0xFFFFFFFF, Tube(5)}, {3, 80, 1.8f, 0, 0xFFFFFFFF, Tube(3)},
    {2, 80, 1.0f, 0, 0xFFFFFFFF, 0},       {3, 80, 1.8f, 0, 0xFFFFFFFF, Tube(4)},
    {3, 80, 1.8f, 0, 0xFFFFFFFF, Tube(4)}, {1, 30, 1.0f, 0, 0xFFFFFFFF, 0},
    {1, 30, 1.0f, 0, 0xFFFFFFFF, 0},       {1, 30, 1.0f, 0, 0xFFFFFFFF, 0},
    {1, 30, 1.0f, 0, 0xFFFFFFFF, 0},       {1, 30, 1.0f, 0, 0xFFFFFFFF, 0},
    {1, 30, 1.0f, 0, 0xFFFFFFFF, 0}};
constexpr SmokePreset kFallbackPreset = {1, 40, 1.8f, 0, 0xFFFFFFFF, 0};

constexpr float kR = 0.7071f;
constexpr Vector3f kEightSides[8] = {{1, 0, 0},  {kR, kR, 0},   {0, 1, 0},  {-kR, kR, 0},
                                      {-1, 0, 0}, {-kR, -kR, 0}, {0, -1, 0}, {kR, -kR, 0}};
constexpr Vector3f kFourSides[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};

// Adding the segment count first keeps the index before 0 from going negative: -1 becomes 179.
int Wrap(int index) { return (index + kSmokeSegments) % kSmokeSegments; }

// The tube's colour at a place along it: the older half fades, a weak trail more so.
uint32_t ColourAt(uint32_t colour, float t, float strength) {
    // t runs from 0 at the oldest ring towards 1 at the newest. At t = 0.25 and full strength the
    // alpha is 127, at strength 0.5 it is 63, and it replaces the colour's own alpha.
    if (t >= 0.5f) return colour;
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(510.0f * t * strength, 0.0f, 255.0f));
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

const SmokePreset& GetSmokePreset(int preset) {
    return preset >= 0 && preset < 15 ? kPresets[preset] : kFallbackPreset;
}

bool CSmokeTrail::Create(bool fourSided) {
    Release();
    // The side count has to be set before the buffer is sized: 180 rings of 8 sides take 8640
    // vertices, of 4 sides 4320.
    sides_ = fourSided ? 4 : 8;
    segments_.reset(new (std::nothrow) SmokeSegment[kSmokeSegments]());
    if (segments_ == nullptr) return false;
    vertices_.Create(uint32_t(kSmokeSegments * sides_ * 6), kBufferFailed);
    Reset();
    return true;
}

void CSmokeTrail::Release() {
    vertices_.Release();
    segments_.reset();
    texture_.reset();
}

// The rings themselves are left in place, as equal head and tail already mark them unused. A
// counter of -1 makes both of the next two spaced points start a ring, so the tube gets an anchor
// and a second ring to stretch.
void CSmokeTrail::Empty() {
    head_ = tail_ = built_ = 0;
    totalLength_ = 0;
    clearRequested_ = 0;
    spacingCounter_ = -1;
}

void CSmokeTrail::Reset() { Empty(); }

void CSmokeTrail::SetPreset(int preset, int multiplier) {
    preset_ = GetSmokePreset(preset);
    // The preset is the trail's own copy, so the table keeps its spacing: 3 with a multiplier of 2
    // becomes 6 here only.
    if (multiplier > 1) preset_.spacing *= multiplier;
    const TexEntry* entry = preset_.texture != 0 ? LookupTexture(preset_.texture) : nullptr;
    texture_ = entry != nullptr ? entry->texture : nullptr;
}

void CSmokeTrail::AddPoint(const Matrix4& placement, const Vector3f& velocity, int strength) {
    if (segments_ == nullptr) return;
    if (clearRequested_) {
        built_ = head_ = tail_ = 0;
        totalLength_ = 0;
        clearRequested_ = 0;
        spacingCounter_ = -1;
    }
    // Strength 10 gives 0.5 and anything from 20 up gives 1. It sets the ring's radius here and,
    // for the whole trail, the fade and the ageing speed.
    strength_ = strength >= 20 ? 1.0f : std::max(0.0f, strength * 0.05f);
    int k;
    // Update sets this flag, so at most one ring is added between two updates; further points move
    // the newest ring instead.
    if (newSegmentAllowed_) {
        // One place is kept free, so a full trail holds 179 rings and cannot be mistaken for an
        // empty one. A point that would need a new ring is then dropped.
        if ((tail_ == 0 && head_ == kSmokeSegments - 1) || tail_ - 1 == head_) return;
        // With spacing 3 and one point per update, the counter runs -1, 0, 1, 2, 0: the first two
        // points start rings, the next two drag the newest ring along with the nozzle, and the
        // fifth starts another.
        if (spacingCounter_ <= 0) {
            k = head_;
            head_ = Wrap(head_ + 1);
        } else {
            k = Wrap(head_ - 1);
            // The moved ring's old distance leaves the total here because the new one is added at
            // the end.
            totalLength_ -= segments_[k].length;
        }
        newSegmentAllowed_ = 0;
    } else {
        k = Wrap(head_ - 1);
        totalLength_ -= segments_[k].length;
    }
    if (++spacingCounter_ >= preset_.spacing) spacingCounter_ = 0;

    Matrix4 m = placement;
    // The first ring sits clear of the nozzle.
    if (k == tail_) m = MatrixMultiply(MatrixTranslation(0, 0, 20), placement);
    SmokeSegment& s = segments_[k];
    const Vector3f* unit = sides_ == 4 ? kFourSides : kEightSides;
    const float scale = strength_ * preset_.radius;
    for (int i = 0; i < sides_; ++i) s.ring[i] = Vec3TransformPoint(unit[i] * scale, m);
    s.velocity = velocity * preset_.velocityScale;
    s.life = preset_.life;
    // The distance is taken between the same side of both rings. The oldest ring has none before
    // it, so its length is 0.
    s.length = k == tail_ ? 0 : Vec3Length(s.ring[2] - segments_[Wrap(k - 1)].ring[2]);
    totalLength_ += s.length;
}

// Tells whether the piece ending at this ring should be built, judging by one projected point and
// a margin of a full screen on each side. At width 800, with y in range, x = 700 is visible, a
// following 1700 still returns true so the piece leaving the screen is kept, and 1900 after that
// returns false. A change of sign in x or y between two rings counts as visible, since the piece
// may cross the screen.
bool CSmokeTrail::ClipSegment(const SmokeSegment& segment) {
    const Vector3f p = Vec3Project(segment.ring[0], viewport_, projection_, view_, world_);
    const float w = float(g_screenWidth), h = float(g_screenHeight);
    const bool wasVisible = visible_;
    const bool sameSide = p.x * previousX_ > 0 && p.y * previousY_ > 0;
    previousX_ = p.x;
    previousY_ = p.y;
    if (p.x > -w && p.x < 2 * w && p.y > -h && p.y < 2 * h) {
        visible_ = true;
        return true;
    }
    if (sameSide) {
        visible_ = false;
        return wasVisible;
    }
    visible_ = true;
    return true;
}

// Writes one piece of tube between ring a and the next newer ring b, two triangles per side. The
// quad number is the piece's place in the array, not the ring's index.
void CSmokeTrail::BuildSegment(SmokeSegment& a, const SmokeSegment& b, int quad, float u) {
    float t0 = 0, t1 = 0;
    // A total of zero leaves both places at 0 and avoids the division.
    if (totalLength_ > 0) {
        t0 = u * 0.9921875f / totalLength_;
        t1 = (u * 0.9921875f + b.length) / totalLength_;
    }
    const uint32_t c0 = ColourAt(preset_.colour, t0, strength_);
    const uint32_t c1 = ColourAt(preset_.colour, t1, strength_);
    const float sides = float(sides_);
    for (int s = 0; s < sides_; ++s) {
        const int s1 = s + 1 == sides_ ? 0 : s + 1;
        // Ring a drifts as its piece is built, so a ring whose piece is clipped stays where it
        // was.
        a.ring[s] = a.ring[s] + a.velocity;
        // The texture goes round the tube four times in all, half a repeat per side with 8 sides
        // and a whole one with 4.
        const float us = s / sides * 4, us1 = (s + 1) / sides * 4;
        const Vector3f& a0 = a.ring[s];
        const Vector3f& a1 = a.ring[s1];
        const Vector3f& b0 = b.ring[s];
        const Vector3f& b1 = b.ring[s1];
        EffectVertex* v = vertices_.Data() + (quad * sides_ + s) * 6;
        v[0] = {a0.x, a0.y, a0.z, c0, us, t0};
        v[1] = {b0.x, b0.y, b0.z, c1, us, t1};
        v[2] = {a1.x, a1.y, a1.z, c0, us1, t0};
        v[3] = v[1];
        v[4] = {b1.x, b1.y, b1.z, c1, us1, t1};
        v[5] = v[2];
    }
}

void CSmokeTrail::Update() {
    newSegmentAllowed_ = 1;
    if (segments_ == nullptr || !vertices_.IsCreated()) return;
    // Clearing this before the early returns means Render draws nothing for an empty trail or a
    // single ring.
    built_ = 0;
    if (tail_ == head_) {
        Empty();
        return;
    }
    // A weak trail ages eight times as fast: a life of 80 is used up in 10 updates, not 80.
    const int d = strength_ < 1 ? 8 : 1;
    while (segments_[tail_].life <= 0) {
        segments_[tail_].life = 0;
        tail_ = Wrap(tail_ + 1);
        // The new oldest ring's length reached back to the ring just dropped, so it leaves the
        // total and becomes 0.
        totalLength_ -= segments_[tail_].length;
        segments_[tail_].length = 0;
        if (tail_ == head_) {
            Empty();
            return;
        }
    }
    const int newest = Wrap(head_ - 1);
    // One ring makes no tube, so it is only moved and aged.
    if (tail_ == newest) {
        SmokeSegment& only = segments_[tail_];
        only.life -= d;
        for (int i = 0; i < sides_; ++i) only.ring[i] = only.ring[i] + only.velocity;
        return;
    }
    g_d3dDevice->GetViewport(&viewport_);
    view_ = GetViewMatrix();
    projection_ = GetProjectionMatrix();
    world_ = MatrixIdentity();
    float u = 1.0f / 256;
    visible_ = false;
    // Zeros make the same-side test fail, so the oldest ring counts as visible wherever it falls
    // and the first piece is always built.
    previousX_ = previousY_ = 0;
    ClipSegment(segments_[tail_]);
    for (int i = tail_; i != newest; i = Wrap(i + 1)) {
        const int j = Wrap(i + 1);
        // Numbering only the pieces that pass packs them without gaps, so Render can upload one
        // block from the start.
        if (ClipSegment(segments_[j])) BuildSegment(segments_[i], segments_[j], built_++, u);
        // The distance grows for clipped pieces too, otherwise fade and texture would slide along
        // the tube as parts leave the screen.
        u += segments_[j].length;
        segments_[i].life -= d;
    }
    segments_[newest].life -= d;
}

void CSmokeTrail::Render(int pass) {
    if (segments_ == nullptr || built_ == 0) return;
    // Five pieces of 8 sides make 240 vertices, drawn as 80 triangles.
    const uint32_t vertices = uint32_t(built_ * sides_ * 6);
    if (!vertices_.Upload(vertices)) return;
    SetEffectStates(true, false, false);
    SetEffectTransformAndMaterial(pass == 1 ? 0.05f : 1.0f);
    vertices_.Draw(texture_ ? texture_->DeviceTexture() : nullptr, uint32_t(sides_ * built_ * 2));
    RestoreEffectStates(true);
}

bool CSmokeManager::Create(uint8_t enable, int quality) {
    Destroy();
    enabled_ = enable;
    if (enable == 0) return false;
    // Quality 0 doubles the ring spacing, and qualities below 2 get four-sided tubes, so 1 differs
    // from 0 in spacing alone.
    spacingMultiplier_ = quality == 0 ? 2 : 1;
    for (Slot& slot : slots_) {
        slot.trail = new (std::nothrow) CSmokeTrail;
        if (slot.trail == nullptr || !slot.trail->Create(quality < 2)) {
            Destroy();
            return false;
        }
        slot.state = kSlotReady;
    }
    return true;
}

void CSmokeManager::Destroy() {
    for (Slot& slot : slots_) {
        if (slot.trail != nullptr) slot.trail->Release();
        delete slot.trail;
        // Clearing the pointer and state lets Destroy run again, as from Create or the destructor,
        // without freeing a trail twice.
        slot = {};
    }
    enabled_ = 0;
}

// Takes the lowest ready slot and empties its trail before setting the preset. The slot stays
// active, even with no rings left, until StopAll or Destroy.
int CSmokeManager::Spawn(int preset) {
    if (!enabled_) return -1;
    for (int i = 0; i < kSmokeSlots; ++i) {
        if (slots_[i].state != kSlotReady) continue;
        slots_[i].trail->Reset();
        slots_[i].trail->SetPreset(preset, spacingMultiplier_);
        slots_[i].state = kSlotActive;
        return i;
    }
    return -1;
}

bool CSmokeManager::AddPoint(int slot, const Matrix4& placement, const Vector3f& velocity, int strength) {
    if (!enabled_ || slot < 0 || slot >= kSmokeSlots) return false;
    // A slot that is in range but not active adds no ring, yet the call still returns true.
    if (slots_[slot].state == kSlotActive) slots_[slot].trail->AddPoint(placement, velocity, strength);
    return true;
}

// The rings already laid go on fading until the next point arrives, and are dropped then.
void CSmokeManager::RequestClear(int slot) {
    if (slot >= 0 && slot < kSmokeSlots && slots_[slot].state == kSlotActive) slots_[slot].trail->RequestClear();
}

void CSmokeManager::UpdateAll() {
    // A pause freezes the rings, while RenderAll can go on drawing the pieces built last.
    if (!enabled_ || g_racePhase.current == kRacePause) return;
    for (Slot& slot : slots_)
        if (slot.state == kSlotActive) slot.trail->Update();
}

void CSmokeManager::RenderAll(int pass) {
    if (!enabled_) return;
    for (Slot& slot : slots_)
        if (slot.state == kSlotActive) slot.trail->Render(pass);
}

bool CSmokeManager::HasActiveTrails() const {
    if (!enabled_) return false;
    for (const Slot& slot : slots_)
        if (slot.state == kSlotActive) return true;
    return false;
}

// The slots stay active, so their holders can go on adding points; StopAll also makes them ready
// for Spawn.
void CSmokeManager::ResetAll() {
    for (Slot& slot : slots_)
        if (slot.state == kSlotActive) slot.trail->Reset();
}

void CSmokeManager::StopAll() {
    for (Slot& slot : slots_) {
        if (slot.state != kSlotActive) continue;
        slot.trail->Reset();
        slot.state = kSlotReady;
    }
}

CSmokeManager& GetSmokeManager() {
    // Built on the first call and disabled until Create succeeds.
    static CSmokeManager manager;
    return manager;
}

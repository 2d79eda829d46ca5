// The machines' booster trails: tubes of smoke laid ring by ring behind a nozzle, the older
// half fading out. The manager owns 32 trails and hands them out by slot.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/x/texture.h"
#include "race/effects/effect_vertices.h"
#include "render/matrix_stack.h"

constexpr int kSmokeSegments = 180;
constexpr int kSmokeSlots = 32;

struct SmokePreset {
    int32_t spacing;  // a ring is started on every spacing-th point
    int32_t life;     // frames a ring lives
    float radius;
    float velocityScale;
    uint32_t colour;
    TextureHandle texture;  // 0: none
};

// The preset of a machine type; any other number gives the fallback.
const SmokePreset& GetSmokePreset(int preset);

struct SmokeSegment {
    Vector3f ring[8];
    Vector3f velocity;
    float length;  // from the segment before
    int32_t life;
};

class CSmokeTrail {
public:
    // False when the segments cannot be had; a failed buffer leaves a trail that draws nothing.
    bool Create(bool fourSided);
    void Release();
    void Reset();
    void SetPreset(int preset, int multiplier);
    void RequestClear() { clearRequested_ = 1; }
    void AddPoint(const Matrix4& placement, const Vector3f& velocity, int strength);
    // Once per frame: ages the rings and turns the visible ones into the tube.
    void Update();
    // pass 1: the lit list's pass; 0: the draw layers'.
    void Render(int pass);

    int32_t Head() const { return head_; }
    int32_t Tail() const { return tail_; }
    int32_t Built() const { return built_; }
    int32_t Sides() const { return sides_; }
    const SmokeSegment& Segment(int index) const { return segments_[index]; }
    const SmokePreset& Preset() const { return preset_; }
    const EffectVertex* Vertices() const { return vertices_.Data(); }

private:
    bool ClipSegment(const SmokeSegment& segment);
    void BuildSegment(SmokeSegment& a, const SmokeSegment& b, int quad, float u);
    void Empty();

    std::unique_ptr<SmokeSegment[]> segments_;
    CEffectVertices vertices_;
    SmokePreset preset_ = {};
    std::shared_ptr<platform::XTexture> texture_;  // held while the trail may draw it
    int32_t sides_ = 8;
    int32_t spacingCounter_ = -1;
    int32_t built_ = 0;
    int32_t head_ = 0;
    int32_t tail_ = 0;
    float totalLength_ = 0;
    float strength_ = 0;
    uint8_t clearRequested_ = 0;
    uint8_t newSegmentAllowed_ = 1;
    // Scratch of one update: the screen test.
    platform::gfx::Viewport viewport_;
    Matrix4 view_, projection_, world_;
    float previousX_ = 0, previousY_ = 0;
    bool visible_ = false;
};

class CSmokeManager {
public:
    // False when enable is 0 or a trail cannot be had (the manager is then disabled).
    bool Create(uint8_t enable, int quality);
    void Destroy();
    uint8_t IsEnabled() const { return enabled_; }
    // A trail slot 0..31 with the preset, or -1 when disabled or none is free.
    int Spawn(int preset);
    // A ring for the trail of an active slot at the placement; false when disabled or the slot
    // is out of range.
    bool AddPoint(int slot, const Matrix4& placement, const Vector3f& velocity, int strength);
    // The slot's trail starts afresh at its next point.
    void RequestClear(int slot);
    // Skipped while disabled or the race is paused.
    void UpdateAll();
    // pass: 1 for the lit list's pass, 0 for the plain one.
    void RenderAll(int pass);
    // Whether RenderAll can draw anything.
    bool HasActiveTrails() const;
    void ResetAll();
    // Resets every active trail and hands it back.
    void StopAll();

    CSmokeTrail* Trail(int slot) const { return slots_[slot].trail; }

    CSmokeManager() = default;
    CSmokeManager(const CSmokeManager&) = delete;
    CSmokeManager& operator=(const CSmokeManager&) = delete;
    ~CSmokeManager() { Destroy(); }

private:
    enum SlotState : int32_t { kSlotNone = 0, kSlotReady = 1, kSlotActive = 2 };
    struct Slot {
        CSmokeTrail* trail;
        int32_t state;
    };
    Slot slots_[kSmokeSlots] = {};
    uint8_t enabled_ = 0;
    int32_t spacingMultiplier_ = 1;
};

CSmokeManager& GetSmokeManager();

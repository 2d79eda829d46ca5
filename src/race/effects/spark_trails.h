// Camera-facing line quads drawn in one call, and the sparks thrown from the machines: a ring
// of short-lived points each leaving a streak of its last positions.
#pragma once

#include <cstdint>

#include "race/effects/effect_vertices.h"
#include "render/matrix_stack.h"

class CLineBatch {
public:
    bool Create(int32_t capacity);
    void Release();
    void Clear() { count_ = 0; }
    void SetAdditive(uint8_t additive) { additive_ = additive; }
    // 0: lines in view space, drawn with the batch's own view; 1: world space, camera view.
    void SetUseView(uint8_t useView) { useView_ = useView; }
    void SetWidth(float width) { width_ = width; }
    void UpdateViewDirection();
    // One quad on one side of the line, turned toward the viewer; dropped when full.
    void AddLine(const Vector3f& p0, const Vector3f& p1, uint32_t c0, uint32_t c1);
    void Render();

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    const EffectVertex* Vertices() const { return vertices_.Data(); }

private:
    CEffectVertices vertices_;
    Vector3f viewDirection_ = {0, 0, -1};
    Matrix4 ownView_;
    float width_ = 1.0f;
    uint8_t useView_ = 0;
    uint8_t additive_ = 1;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
};

constexpr int kSparkRing = 128;
constexpr int kSparkHistory = 8;

struct Spark {
    int32_t life;
    int32_t head;
    uint32_t colour;
    Vector3f velocity;
    Vector3f history[kSparkHistory];
    Vector3f viewHistory[kSparkHistory];
};

// Sparks follow the option's sparks flag, unless "effectOptionEx.ini" turns them off.
bool SparksAllowed();

class CSparkTrails {
public:
    bool Create();
    void Destroy();
    // Drops every spark (a change of camera).
    void Reset();
    void ClearLines();
    void UpdateView();
    // Starts one spark; refused when the ring is full, unarmed or sparks are off.
    void Emit(const Vector3f& position, const Vector3f& velocity);
    // One fixed step.
    void Update();
    void Draw();
    void Arm(bool armed) { armed_ = armed ? 1 : 0; }

    // Sparks in the ring, live or not.
    int32_t Count() const { return (writeIndex_ - readIndex_ + kSparkRing) % kSparkRing; }
    const Spark& At(int ringIndex) const { return sparks_[ringIndex]; }
    const CLineBatch* Lines() const { return lines_; }

    CSparkTrails() = default;
    CSparkTrails(const CSparkTrails&) = delete;
    CSparkTrails& operator=(const CSparkTrails&) = delete;
    ~CSparkTrails() { Destroy(); }

private:
    void FallAndBounce(Spark& s) const;
    void Move(Spark& s);
    void AddStreak(const Spark& s);

    CLineBatch* lines_ = nullptr;
    int32_t writeIndex_ = 0;
    int32_t readIndex_ = 0;
    uint8_t armed_ = 0;
    Spark sparks_[kSparkRing] = {};
};

extern CSparkTrails* g_sparkTrails;

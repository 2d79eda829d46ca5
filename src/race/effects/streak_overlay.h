// The boost's second stage on screen: particles streaming outward from an ellipse around the
// centre, drawn as pre-transformed quads, and the gamma flash the renderer drives from the
// count of emitting steps.
#pragma once

#include <cstdint>

#include "platform/gfx/device.h"

constexpr int kStreakCapacity = 248;

struct StreakParticle {
    float x, y;
    float vx, vy;
    float ax, ay;
    int32_t alpha;
    int32_t life;
};

struct StreakVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(StreakVertex) == 28);

class CStreakOverlay {
public:
    CStreakOverlay();
    CStreakOverlay(const CStreakOverlay&) = delete;
    CStreakOverlay& operator=(const CStreakOverlay&) = delete;
    ~CStreakOverlay();

    // `available`: the gamma control can set the ramp. False after the "Error" box.
    bool Create(bool available);
    void Release();
    // Empty ring, no emitting steps, no flash end request.
    void Reset();
    // Ends a flash that ran: empties the ring and asks the renderer to restore the ramp.
    void Stop();
    // On when available and the EFFECT level is above 2.
    void UpdateEnable();
    void SwitchOff() { on_ = 0; }
    void EmitSix();
    void Update();
    void Draw();

    bool IsOn() const { return on_ != 0; }
    bool IsAvailable() const { return available_ != 0; }
    int EmittingSteps() const { return emittingSteps_; }
    bool IsFlashEndRequested() const { return flashEndRequested_ != 0; }
    void ClearFlashEndRequest() { flashEndRequested_ = 0; }
    // Live particles, oldest first.
    int LiveCount() const;
    const StreakParticle& Live(int i) const;
    float HalfSize() const { return halfSize_; }

private:
    StreakParticle particles_[kStreakCapacity];
    platform::gfx::VertexBuffer* vertexBuffer_ = nullptr;
    uint8_t available_ = 0;
    uint8_t on_ = 0;
    uint8_t flashEndRequested_ = 0;
    float halfSize_ = 2.0f;
    int32_t writeIndex_ = 0;
    int32_t readIndex_ = 0;
    int32_t emittingSteps_ = 0;
};

extern CStreakOverlay* g_streakOverlay;

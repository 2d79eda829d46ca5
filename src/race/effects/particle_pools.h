// The race's mesh particles (booster exhaust, wheel dust, contact flashes) in fixed pools:
// emitters take the first free slot, one update per fixed step ages them, one draw per frame
// orders the live ones and queues a camera-facing mesh for each.
#pragma once

#include <cstdint>

#include "packs/model_manager.h"
#include "render/matrix_stack.h"

constexpr int kParticleSlots = 2048;

enum ParticleKind : int32_t {
    kParticleFree = 0,
    kParticleFloating = 1,  // animated, world position
    kParticleExhaust = 2,   // follows its emitter
    kParticleMark = 3,      // a square of quad-mark batch A
    kParticleDust = 4,      // animated, follows its emitter
    kParticleFollowing = 5, // animated, follows its emitter
    kParticleFlash = 6,     // animated, drawn with its own placement
};

struct Particle {
    int32_t kind;
    const MeshId* frames;
    int32_t frameCount;
    MeshId mesh;
    Vector3f position;  // world, or in the frame of the emitter (or own) matrix
    Vector3f velocity;
    float gravity;
    float baseSize;
    float size;
    int32_t age;
    int32_t life;
    Matrix4 matrix;
    const Matrix4* emitter;
    Vector3f drawnPosition;
    float sortKey;
};

class CParticlePool {
public:
    // One exhaust puff that follows the emitter matrix.
    void EmitBoost(const Matrix4* emitter, float strength);
    // One dust particle, on one call in four.
    void EmitWheel(const Matrix4* emitter, const Vector3f& direction);
    void EmitFlash(const Matrix4& placement, float size);
    void Update();
    // Orders the live particles and queues each, composing on the top of the matrix stack.
    void Draw();
    void Clear();

    int32_t LiveCount() const { return liveCount_; }
    const Particle& Slot(int index) const { return slots_[index]; }
    Particle& Slot(int index) { return slots_[index]; }
    // Slot indexes in drawing order after the last draw (LiveCount of them).
    const int16_t* DrawList() const { return drawList_; }

private:
    // The first free slot, or null when only the last one is left.
    Particle* TakeSlot();
    void Sort();
    void DrawParticle(Particle& p, const Matrix4& base);

    Particle slots_[kParticleSlots];
    int16_t drawList_[kParticleSlots];
    int32_t liveCount_;
};

extern CParticlePool g_boostParticles;
extern CParticlePool g_wheelParticles;
extern CParticlePool g_flashParticles;

// The race's three pools, always in this order: exhaust, dust, flash.
void UpdateRaceParticles();
void DrawRaceParticles();
void ClearRaceParticles();

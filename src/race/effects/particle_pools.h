// Particle pools (stand-in: the emitters the cars call, nothing is kept yet).
#pragma once

#include "platform/gfx/x/maths.h"

class CParticlePool {
public:
    // One exhaust puff that follows the emitter matrix.
    void EmitBoost(const platform::gfx::Matrix* emitter, float strength);
    // One dust particle, on one call in four.
    void EmitWheel(const platform::gfx::Matrix* emitter, const platform::gfx::Vector3& direction);
    void EmitFlash(const platform::gfx::Matrix& placement, float size);
};

extern CParticlePool g_boostParticles;
extern CParticlePool g_wheelParticles;
extern CParticlePool g_flashParticles;

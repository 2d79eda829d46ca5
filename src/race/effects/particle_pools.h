// Particle pools (stand-in: the emitters the cars call, nothing is kept yet).
#pragma once

#include "race/car/car_physics_maths.h"

class CParticlePool {
public:
    // One exhaust puff that follows the emitter matrix.
    void EmitBoost(const carmath::Matrix* emitter, float strength);
    // One dust particle, on one call in four.
    void EmitWheel(const carmath::Matrix* emitter, const carmath::Vector3& direction);
    void EmitFlash(const carmath::Matrix& placement, float size);
};

extern CParticlePool g_boostParticles;
extern CParticlePool g_wheelParticles;
extern CParticlePool g_flashParticles;

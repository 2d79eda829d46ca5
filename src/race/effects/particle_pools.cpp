#include "race/effects/particle_pools.h"

CParticlePool g_boostParticles;
CParticlePool g_wheelParticles;
CParticlePool g_flashParticles;

void CParticlePool::EmitBoost(const platform::gfx::Matrix*, float) {}
void CParticlePool::EmitWheel(const platform::gfx::Matrix*, const platform::gfx::Vector3&) {}
void CParticlePool::EmitFlash(const platform::gfx::Matrix&, float) {}

#include "race/effects/particle_pools.h"

CParticlePool g_boostParticles;
CParticlePool g_wheelParticles;
CParticlePool g_flashParticles;

void CParticlePool::EmitBoost(const carmath::Matrix*, float) {}
void CParticlePool::EmitWheel(const carmath::Matrix*, const carmath::Vector3&) {}
void CParticlePool::EmitFlash(const carmath::Matrix&, float) {}

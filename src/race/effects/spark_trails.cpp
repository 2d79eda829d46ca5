#include "race/effects/spark_trails.h"

CSparkTrails* g_sparkTrails = nullptr;

bool CSparkTrails::Create() { return true; }
void CSparkTrails::Destroy() {}
void CSparkTrails::ClearLines() {}
void CSparkTrails::Update() {}
void CSparkTrails::UpdateView() {}
void CSparkTrails::Emit(const platform::gfx::Vector3&, const platform::gfx::Vector3&) {}
void CSparkTrails::Draw() {}
void CSparkTrails::Reset() { ++resetCount; }

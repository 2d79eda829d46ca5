#include "race/effects/streak_overlay.h"

CStreakOverlay* g_streakOverlay = nullptr;

bool CStreakOverlay::Create(bool) { return true; }
void CStreakOverlay::Release() {}
void CStreakOverlay::Draw() {}

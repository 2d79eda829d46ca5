/*
 * Keeps an overlay's on/off switch: Create stores whether it is available, and UpdateEnable
 * derives the switch from that and the effect level.
 */
#include "race/effects/streak_overlay.h"

#include "options/option_data.h"

CStreakOverlay* g_streakOverlay = nullptr;

bool CStreakOverlay::Create(bool fullScreenGamma) {
    available_ = fullScreenGamma;
    on_ = false;
    return true;
}
void CStreakOverlay::Release() {}
void CStreakOverlay::Draw() {}

void CStreakOverlay::UpdateEnable() {
    on_ = available_ && g_optionData != nullptr && g_optionData->GetEffectLevel() > 2;
}

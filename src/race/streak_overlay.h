// Screen streak overlay (stand-in).
#pragma once

class CStreakOverlay {
public:
    bool Create(bool fullScreenGamma);
    void Release();
};

extern CStreakOverlay* g_streakOverlay;

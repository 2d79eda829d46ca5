// Screen streak overlay (stand-in).
#pragma once

class CStreakOverlay {
public:
    bool Create(bool fullScreenGamma);
    void Release();
    void Draw();
    bool IsOn() const { return false; }
    int EmittingSteps() const { return 0; }
    bool IsFlashEndRequested() const { return false; }
    void ClearFlashEndRequest() {}
};

extern CStreakOverlay* g_streakOverlay;

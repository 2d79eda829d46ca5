// Screen streak overlay (stand-in: it keeps its switch but draws nothing yet).
#pragma once

class CStreakOverlay {
public:
    bool Create(bool fullScreenGamma);
    void Release();
    void Draw();
    // On when the gamma ramp can be set and the EFFECT level is above 2.
    void UpdateEnable();
    void SwitchOff() { on_ = false; }
    bool IsOn() const { return on_; }
    int EmittingSteps() const { return 0; }
    bool IsFlashEndRequested() const { return false; }
    void ClearFlashEndRequest() {}

private:
    bool available_ = false;
    bool on_ = false;
};

extern CStreakOverlay* g_streakOverlay;

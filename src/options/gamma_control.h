// Gamma control (stand-in).
#pragma once

class CGammaControl {
public:
    bool Init();
    // Whether the device takes a full-screen gamma ramp.
    bool SupportsFullScreenGamma() const { return false; }
    void SetBrightness(int level);
    // The inverted ramp of a flash; false when the ramp cannot be set.
    bool Flash(int strength);
    void Reapply();
};

extern CGammaControl* g_gammaControl;

// Applies a BRIGHTNESS level to the gamma ramp when the gamma control exists.
void SetBrightnessLevel(int level);

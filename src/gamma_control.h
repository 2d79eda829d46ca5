// Gamma control (stand-in).
#pragma once

class CGammaControl {
public:
    bool Init();
    // Whether the device takes a full-screen gamma ramp.
    bool SupportsFullScreenGamma() const { return false; }
};

extern CGammaControl* g_gammaControl;

// Smoke trails (stand-in).
#pragma once

#include <cstdint>

class CSmokeManager {
public:
    // False when enable is 0.
    bool Create(uint8_t enable, int quality);
    void Destroy();
    void UpdateAll();
    // A trail slot 0..31 with the preset, or -1 when none is free.
    int Spawn(int preset);
    // lit: 1 for the glow pass, 0 for the plain one.
    void RenderAll(int lit);
};

CSmokeManager& GetSmokeManager();

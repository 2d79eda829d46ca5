// Smoke trails (stand-in).
#pragma once

#include <cstdint>

#include "render/matrix_stack.h"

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
    uint8_t IsEnabled() const;
    // A ring of the slot's trail at the placement; false when the slot holds no trail.
    bool AddPoint(int slot, const Matrix4& placement, const Vector3f& velocity, int strength);
    // The slot's trail starts afresh at its next point.
    void RequestClear(int slot);
};

CSmokeManager& GetSmokeManager();

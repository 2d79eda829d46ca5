// Spark trails (stand-in).
#pragma once

#include <cstdint>

#include "platform/gfx/x/maths.h"

class CSparkTrails {
public:
    bool Create();
    void Destroy();
    void ClearLines();
    void Update();
    void UpdateView();
    // Starts one spark.
    void Emit(const platform::gfx::Vector3& position, const platform::gfx::Vector3& velocity);
    void Draw();
    // Drops every spark (a change of camera).
    void Reset();

    int32_t resetCount = 0;  // calls of Reset, for the stand-in's callers to check
};

extern CSparkTrails* g_sparkTrails;

// Spark trails (stand-in).
#pragma once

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
};

extern CSparkTrails* g_sparkTrails;

// Spark trails (stand-in).
#pragma once

#include "race/car/car_physics_maths.h"

class CSparkTrails {
public:
    bool Create();
    void Destroy();
    void ClearLines();
    void Update();
    void UpdateView();
    // Starts one spark.
    void Emit(const carmath::Vector3& position, const carmath::Vector3& velocity);
    void Draw();
};

extern CSparkTrails* g_sparkTrails;

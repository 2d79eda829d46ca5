// The replays' race camera (stand-in: it films from the view it is handed).
#pragma once

#include <cstdint>

#include "platform/gfx/x/maths.h"

class CCarState;

class CRaceCamera {
public:
    static constexpr int32_t kMaxTargets = 8;

    // Clears the targets and draws a new shake target.
    void Reset();
    // Appends a car to film (up to eight).
    void AddTarget(const CCarState* car);
    // Seeds the camera with the current view.
    void SetEyeTarget(const platform::gfx::Vector3& eye, const platform::gfx::Vector3& at,
                      float fov);
    void Update();
    void GetView(platform::gfx::Vector3* eye, platform::gfx::Vector3* at, float* fov) const;
    void NewShakeTarget();

    const CCarState* targets[kMaxTargets];
    int32_t targetCount;
    platform::gfx::Vector3 eye, at;
    float fov;
};

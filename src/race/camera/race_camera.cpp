#include "race/camera/race_camera.h"

void CRaceCamera::Reset() {
    for (const CCarState*& target : targets) target = nullptr;
    targetCount = 0;
    NewShakeTarget();
}

void CRaceCamera::AddTarget(const CCarState* car) {
    if (targetCount < kMaxTargets) targets[targetCount++] = car;
}

void CRaceCamera::SetEyeTarget(const platform::gfx::Vector3& newEye,
                               const platform::gfx::Vector3& newAt, float newFov) {
    eye = newEye;
    at = newAt;
    fov = newFov;
}

void CRaceCamera::Update() {}

void CRaceCamera::GetView(platform::gfx::Vector3* outEye, platform::gfx::Vector3* outAt,
                          float* outFov) const {
    *outEye = eye;
    *outAt = at;
    *outFov = fov;
}

void CRaceCamera::NewShakeTarget() {}

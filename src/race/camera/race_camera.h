// The replays' television director: course cameras chosen by route zone, short car-relative
// shots between two of them, a slow hand-held shake, and an eye kept above the ground (and a
// car shot's eye on the road's side of the walls).
#pragma once

#include <cstdint>

#include "platform/gfx/x/maths.h"
#include "race/camera/tv_camera_tables.h"

class CCarState;

// The car-relative shots and the course cameras' kinds share one mode number.
constexpr int32_t kTvDriveByMode = 19;
constexpr int32_t kTvTransitionLastFrame = 60;

class CRaceCamera {
public:
    static constexpr int32_t kMaxTargets = 8;

    // Clears the targets, the director's choice and both frame counters; draws a shake target.
    void Reset();
    // Appends a car to film (up to eight); the first one is followed.
    void AddTarget(const CCarState* car);
    // Seeds the camera with the current view.
    void SetEyeTarget(const platform::gfx::Vector3& eye, const platform::gfx::Vector3& at,
                      float fov);
    // Director, shot, shake and ground clamp with the current course's tables.
    void Update();
    void UpdateWith(const CourseTvTables& tables);
    void GetView(platform::gfx::Vector3* eye, platform::gfx::Vector3* at, float* fov) const;
    void NewShakeTarget();

    platform::gfx::Vector3 eye, at;  // the look-at before the shake
    float fov;
    platform::gfx::Vector3 shakeOffset, shakeTarget, shakeCarry;
    float shakeBlend;
    int32_t shakeCountdown;
    float shakeScale;
    const CCarState* targets[kMaxTargets];
    int32_t targetCount;
    int32_t followedTarget;
    int32_t courseCamera;
    int32_t zoneChoice;
    int32_t mode, previousMode;
    int32_t transitionMode;
    uint8_t inTransition;
    int32_t transitionFrame;
    int32_t zoneFrame;

private:
    void Direct(const CourseTvTables& tables, const CCarState& car);
    void CarShot(const CCarState& car);
    // Seen from outside, a wall hides the car: a car shot's eye behind a wall, under its top,
    // comes in to the road's side of the nearest wall between it and the car.
    void KeepInsideTheWalls(const platform::gfx::Vector3& car);
    void CourseShot(const TvCameraRow& row, const CCarState& car);
    void DrawShakeTarget();
    void ShakeStep();
    void ClampToGround();
};

// The course's tables; a course outside the slots films with course 0's.
const CourseTvTables& TvTablesOf(int32_t course);

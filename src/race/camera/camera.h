// The main camera, whose view and projection every 3-D drawing uses, and the mirror camera
// looking back from the player's car. The main camera runs in one of twelve modes.
#pragma once

#include <cstdint>

#include "platform/gfx/x/maths.h"
#include "race/camera/race_camera.h"

class CCarState;

enum CameraMode : int32_t {
    kCameraFree = 0,
    kCameraTop = 1,
    kCameraHigh = 2,
    kCameraChase = 3,
    kCameraSpeedChase = 4,
    kCameraCockpit = 5,
    kCameraMachineSelect = 6,
    kCameraCourseSelect = 7,
    kCameraNone = 8,
    kCameraReplay = 9,
    kCameraReplayAlternate = 10,
    kCameraShowcase = 11,
};

inline constexpr platform::gfx::Matrix kCameraIdentity = {
    {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Starts as ResetCamera leaves it.
struct CCamera {
    int32_t mode = 8;
    float fov = 45;                         // vertical, degrees
    uint16_t freePitch = 0, freeYaw = 0x8000;  // 65536 = a full turn
    platform::gfx::Vector3 upRotation;  // pitch, yaw, roll turning the up vector
    platform::gfx::Vector3 eye, at = {0, 0, -1}, up = {0, 1, 0};
    // The eye the view is built from: the eye, but in the chase views kept in sight of the
    // car, on the road's side of the walls. The chase steps move the eye, never this.
    platform::gfx::Vector3 drawnEye;
    platform::gfx::Vector3 eyeTarget;             // where the eye moves toward in the chase modes
    platform::gfx::Vector3 focus = {0, 0, -1};  // where the look-at moves toward
    platform::gfx::Matrix view = kCameraIdentity, inverseView = kCameraIdentity;
    // The inverse view's rotation, for camera-facing sprites.
    platform::gfx::Matrix billboard = kCameraIdentity;
    platform::gfx::Matrix projection = kCameraIdentity;
    // The views of the four previous frames, newest first.
    platform::gfx::Matrix viewHistory[4] = {kCameraIdentity, kCameraIdentity, kCameraIdentity,
                                            kCameraIdentity};
    CRaceCamera raceCamera;  // the main camera's only
};

extern CCamera g_camera;
extern CCamera g_mirrorCamera;
// The cockpit view's smoothed pitch, yaw and roll, and whether the next step takes the car's
// attitude at once.
extern platform::gfx::Vector3 g_cockpitAngles;
extern uint8_t g_cockpitSnap;
// The main camera's field of view, for the car detail levels.
extern float g_viewFovDegrees;

void ResetCamera();
// Once per fixed step: the mode's step, the drawn eye, the up vector, the view and the mirror.
void UpdateCamera();
// Once per frame: the view history, and the device's view and projection.
void ApplyCameraTransforms();
void UpdateMirrorCamera(const CCarState& car);

void SetCameraMode(int mode);
int GetCameraMode();
// The drawn eye.
platform::gfx::Vector3 GetCameraEye();
platform::gfx::Vector3 GetCameraAt();
// The eye and the drawn eye.
void SetCameraEye(float x, float y, float z);
const platform::gfx::Matrix& GetViewMatrix();
const platform::gfx::Matrix& GetProjectionMatrix();
const platform::gfx::Matrix& GetMirrorViewMatrix();
// The device projection: right-handed perspective, near 5, far 45000.
void SetProjection(float fovDegrees, float aspect);

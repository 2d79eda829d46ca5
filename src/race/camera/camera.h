// Cameras (stand-in: the main camera's mode, eye, look-at and view, and the projection every
// frame sets).
#pragma once

#include "platform/gfx/x/maths.h"
#include "race/car/car_physics_maths.h"

extern float g_viewFovDegrees;

void ResetCamera();
// Sets the device's view and projection for this frame.
void ApplyCameraTransforms();
// Rebuilds the view from the current eye and look-at.
void UpdateCamera();

void SetCameraMode(int mode);
int GetCameraMode();
carmath::Vector3 GetCameraEye();
carmath::Vector3 GetCameraAt();
void SetCameraEye(float x, float y, float z);
const carmath::Matrix& GetViewMatrix();
const platform::gfx::Matrix& GetProjectionMatrix();
const platform::gfx::Matrix& GetMirrorViewMatrix();
// The device projection: right-handed perspective, near 5, far 45000.
void SetProjection(float fovDegrees, float aspect);

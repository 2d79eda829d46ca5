// Cameras (stand-in: the main camera's mode, eye, look-at and view, and the projection every
// frame sets).
#pragma once

#include "platform/gfx/x/maths.h"

extern float g_viewFovDegrees;

void ResetCamera();
// Sets the device's view and projection for this frame.
void ApplyCameraTransforms();
// Rebuilds the view from the current eye and look-at.
void UpdateCamera();

void SetCameraMode(int mode);
int GetCameraMode();
platform::gfx::Vector3 GetCameraEye();
platform::gfx::Vector3 GetCameraAt();
void SetCameraEye(float x, float y, float z);
const platform::gfx::Matrix& GetViewMatrix();
const platform::gfx::Matrix& GetProjectionMatrix();
const platform::gfx::Matrix& GetMirrorViewMatrix();
// The device projection: right-handed perspective, near 5, far 45000.
void SetProjection(float fovDegrees, float aspect);

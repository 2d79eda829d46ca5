// Cameras (stand-in: the main camera's mode, eye, look-at and view only).
#pragma once

#include "race/car_physics_maths.h"

extern float g_viewFovDegrees;

void ResetCamera();
void ApplyCameraTransforms();
// Rebuilds the view from the current eye and look-at.
void UpdateCamera();

void SetCameraMode(int mode);
int GetCameraMode();
carmath::Vector3 GetCameraEye();
carmath::Vector3 GetCameraAt();
void SetCameraEye(float x, float y, float z);
const carmath::Matrix& GetViewMatrix();

// Cameras (stand-in).
#pragma once

extern float g_viewFovDegrees;

void ResetCamera();
void ApplyCameraTransforms();
void UpdateCamera();

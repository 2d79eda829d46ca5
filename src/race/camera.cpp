#include "race/camera.h"

float g_viewFovDegrees = 45.0f;

void ResetCamera() {}
void ApplyCameraTransforms() {}
void UpdateCamera() {}

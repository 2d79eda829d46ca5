/*
 * Holds one camera as file-level state. The view is worked out only in UpdateCamera, so after
 * SetCameraEye GetViewMatrix still returns the earlier matrix until UpdateCamera runs; ResetCamera
 * puts back an identity view, not a computed one.
 */
#include "race/camera.h"

float g_viewFovDegrees = 45.0f;

namespace {

int g_cameraMode = 8;
carmath::Vector3 g_eye = {0, 0, 0};
carmath::Vector3 g_at = {0, 0, -1};
carmath::Matrix g_view = carmath::MatrixIdentity();

}  // namespace

void ResetCamera() {
    g_cameraMode = 8;
    g_eye = {0, 0, 0};
    g_at = {0, 0, -1};
    g_view = carmath::MatrixIdentity();
}

void ApplyCameraTransforms() {}

void UpdateCamera() { g_view = carmath::MatrixLookAtRH(g_eye, g_at, {0, 1, 0}); }

void SetCameraMode(int mode) { g_cameraMode = mode; }
int GetCameraMode() { return g_cameraMode; }
carmath::Vector3 GetCameraEye() { return g_eye; }
carmath::Vector3 GetCameraAt() { return g_at; }
void SetCameraEye(float x, float y, float z) { g_eye = {x, y, z}; }
const carmath::Matrix& GetViewMatrix() { return g_view; }

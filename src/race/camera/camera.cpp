#include "race/camera/camera.h"

#include "app/game_state.h"
#include "render/renderer.h"

float g_viewFovDegrees = 45.0f;

namespace {

constexpr float kNear = 5.0f;
constexpr float kFar = 45000.0f;
constexpr float kPi = 3.14159265358979f;

int g_cameraMode = 8;
platform::gfx::Vector3 g_eye = {0, 0, 0};
platform::gfx::Vector3 g_at = {0, 0, -1};
platform::gfx::Matrix g_view = platform::gfx::MatrixIdentity();
platform::gfx::Matrix g_projection = platform::gfx::MatrixIdentity();
platform::gfx::Matrix g_mirrorView = platform::gfx::MatrixIdentity();

platform::gfx::Matrix Perspective(float fovDegrees, float aspect) {
    return platform::gfx::MatrixPerspectiveFovRH(fovDegrees * kPi / 180.0f, aspect, kNear, kFar);
}

}  // namespace

void ResetCamera() {
    g_cameraMode = 8;
    g_eye = {0, 0, 0};
    g_at = {0, 0, -1};
    g_view = platform::gfx::MatrixIdentity();
}

void ApplyCameraTransforms() {
    g_projection = Perspective(
        g_viewFovDegrees, static_cast<float>(g_screenWidth) / static_cast<float>(g_screenHeight));
    if (!g_d3dDevice) return;
    g_d3dDevice->SetTransform(platform::gfx::kTsView, &g_view);
    g_d3dDevice->SetTransform(platform::gfx::kTsProjection, &g_projection);
}

void UpdateCamera() {
    g_view = platform::gfx::MatrixLookAtRH(g_eye, g_at, {0, 1, 0});
}

void SetCameraMode(int mode) {
    g_cameraMode = mode;
}
int GetCameraMode() {
    return g_cameraMode;
}
platform::gfx::Vector3 GetCameraEye() {
    return g_eye;
}
platform::gfx::Vector3 GetCameraAt() {
    return g_at;
}
void SetCameraEye(float x, float y, float z) {
    g_eye = {x, y, z};
}
const platform::gfx::Matrix& GetViewMatrix() {
    return g_view;
}
const platform::gfx::Matrix& GetProjectionMatrix() {
    return g_projection;
}
const platform::gfx::Matrix& GetMirrorViewMatrix() {
    return g_mirrorView;
}

void SetProjection(float fovDegrees, float aspect) {
    const platform::gfx::Matrix projection = Perspective(fovDegrees, aspect);
    if (g_d3dDevice) g_d3dDevice->SetTransform(platform::gfx::kTsProjection, &projection);
}

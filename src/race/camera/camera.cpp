#include "race/camera/camera.h"

#include <cstring>

#include "app/game_state.h"
#include "render/renderer.h"

float g_viewFovDegrees = 45.0f;

namespace {

constexpr float kNear = 5.0f;
constexpr float kFar = 45000.0f;
constexpr float kPi = 3.14159265358979f;

int g_cameraMode = 8;
carmath::Vector3 g_eye = {0, 0, 0};
carmath::Vector3 g_at = {0, 0, -1};
carmath::Matrix g_view = carmath::MatrixIdentity();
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
    g_view = carmath::MatrixIdentity();
}

void ApplyCameraTransforms() {
    g_projection = Perspective(
        g_viewFovDegrees, static_cast<float>(g_screenWidth) / static_cast<float>(g_screenHeight));
    if (!g_d3dDevice) return;
    platform::gfx::Matrix view;
    std::memcpy(view.m, g_view.m, sizeof view.m);
    g_d3dDevice->SetTransform(platform::gfx::kTsView, &view);
    g_d3dDevice->SetTransform(platform::gfx::kTsProjection, &g_projection);
}

void UpdateCamera() {
    g_view = carmath::MatrixLookAtRH(g_eye, g_at, {0, 1, 0});
}

void SetCameraMode(int mode) {
    g_cameraMode = mode;
}
int GetCameraMode() {
    return g_cameraMode;
}
carmath::Vector3 GetCameraEye() {
    return g_eye;
}
carmath::Vector3 GetCameraAt() {
    return g_at;
}
void SetCameraEye(float x, float y, float z) {
    g_eye = {x, y, z};
}
const carmath::Matrix& GetViewMatrix() {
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

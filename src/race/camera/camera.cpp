#include "race/camera/camera.h"

#include <algorithm>

#include "app/game_state.h"
#include "base/vector_math.h"
#include "input/control_mapping.h"
#include "input/input_devices.h"
#include "platform/input/key_codes.h"
#include "race/camera/sight_line.h"
#include "race/effects/spark_trails.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"

using platform::gfx::Matrix;
using platform::gfx::Vector3;

Vector3 g_cockpitAngles;
uint8_t g_cockpitSnap = 0;
float g_viewFovDegrees = 45.0f;

namespace {

constexpr float kNear = 5.0f;
constexpr float kFar = 45000.0f;
constexpr float kPi = 3.14159265358979f;
constexpr float kDefaultFov = 45.0f;
constexpr uint16_t kFreeTurnStep = 256;
// The speed chase view stretches fully at 160 m/s (576 km/h).
constexpr float kStretchPerSpeed = 0.00625f;
// The least room a chase view's drawn eye keeps from the car's middle: beyond the tail, or
// over the car.
constexpr float kChaseRoom = 35.0f;

const Vector3 kUp = {0, 1, 0};

Matrix Perspective(float fovDegrees, float aspect) {
    return platform::gfx::MatrixPerspectiveFovRH(fovDegrees * kPi / 180.0f, aspect, kNear, kFar);
}

// v through rotations issued on the matrix stack by `rotate`, the stack left as it was.
template <typename Rotate>
Vector3 Rotated(const Vector3& v, Rotate rotate) {
    PushMatrix();
    LoadIdentityMatrix();
    rotate();
    Vector3 out;
    TransformByTopMatrix(v, &out);
    PopMatrix();
    return out;
}

// R(v): about y by the car's heading.
Vector3 ByHeading(const CCarState& car, const Vector3& v) {
    return Rotated(v, [&] { RotateMatrixY(car.attitude.y); });
}

// Roll, then pitch, then yaw (x pitch, y yaw, z roll).
Vector3 ByAngles(const Vector3& angles, const Vector3& v) {
    return Rotated(v, [&] { RotateMatrixYXZ(angles); });
}

Vector3 Towards(const Vector3& from, const Vector3& to, float share) {
    return from + (to - from) * share;
}

// The point `distance` from `at` on the way to `eye`.
Vector3 AtDistance(const Vector3& at, const Vector3& eye, float distance) {
    return at + platform::gfx::Vec3Normalize(eye - at) * distance;
}

const CCarState& PlayerCar() {
    const int player = std::clamp(g_gameState.playerRacer, 0, 7);
    return g_gameState.racers[player].car;
}

void StepFreeCamera(CCamera& c) {
    c.fov = kDefaultFov;
    const platform::JoystickState& stick = g_joyState;
    const bool right = IsKeyHeld(kKeyRight), left = IsKeyHeld(kKeyLeft);
    const bool upKey = IsKeyHeld(kKeyUp), downKey = IsKeyHeld(kKeyDown);
    if (right || stick.x > kStickThreshold) c.freeYaw -= kFreeTurnStep;
    if (left || stick.x < -kStickThreshold) c.freeYaw += kFreeTurnStep;
    if (upKey || stick.y < -kStickThreshold) c.freePitch += kFreeTurnStep;
    if (downKey || stick.y > kStickThreshold) c.freePitch -= kFreeTurnStep;
    const float pitch = c.freePitch * (2 * kPi / 65536.0f);
    const float yaw = c.freeYaw * (2 * kPi / 65536.0f);
    const Vector3 direction = Rotated({0, 0, 10}, [&] {
        RotateMatrixY(yaw);
        RotateMatrixX(pitch);
    });
    const bool slow = IsKeyHeld(kKeyX) || IsMappedButtonHeld(kButtonShiftUp);
    const float speed = slow ? 0.1f : 2.0f;
    if (downKey || IsKeyHeld(kKeyNumpad2) || IsMappedButtonHeld(kButtonShiftDown))
        c.eye = c.eye + direction * speed;
    if (upKey || IsKeyHeld(kKeyNumpad8) || IsMappedButtonHeld(kButtonViewChange))
        c.eye = c.eye - direction * speed;
    c.at = c.eye + direction;
}

// The chase views: the look-at eases to the focus, the eye to a point behind the car, then
// the eye is held at its distance and height over the look-at.
void StepChase(CCamera& c, const CCarState& car, const Vector3& focus, float atShare,
               float distance, float height) {
    const Vector3 position = car.position;
    c.focus = focus;
    c.at = Towards(c.at, c.focus, atShare);
    c.eyeTarget = position + ByHeading(car, {0, 5, 60});
    c.eye = Towards(c.eye, c.eyeTarget, 0.1f);
    c.eye = AtDistance(c.at, c.eye, distance);
    c.eye.y = c.at.y + height;
}

void StepCockpit(CCamera& c, const CCarState& car) {
    const Vector3 position = car.position;
    const Vector3 attitude = car.attitude;
    c.fov = 90;
    c.at = position + Vector3{0, 11, 0};
    c.eyeTarget = position + ByAngles(attitude, {0, 30, 60});
    c.eye = Towards(c.eye, c.eyeTarget, 0.5f);
    c.eye = AtDistance(c.at, c.eye, 2);
    if (g_cockpitSnap) {
        g_cockpitAngles = attitude;
        g_cockpitSnap = 0;
    } else {
        // Half-way the short way round, so a heading crossing ±π does not swing the view.
        g_cockpitAngles.x += WrapAngle(attitude.x - g_cockpitAngles.x) * 0.5f;
        g_cockpitAngles.y += WrapAngle(attitude.y - g_cockpitAngles.y) * 0.5f;
        g_cockpitAngles.z += WrapAngle(attitude.z - g_cockpitAngles.z) * 0.5f;
    }
    c.upRotation = g_cockpitAngles;
}

// The select screens' views.
void SetFixedView(CCamera& c, const Vector3& eye, const Vector3& at) {
    c.eye = eye;
    c.at = at;
    c.up = kUp;
    c.fov = kDefaultFov;
}

void StepMode(CCamera& c) {
    const CCarState& car = PlayerCar();
    const Vector3 position = car.position;
    switch (c.mode) {
    case kCameraFree:
        StepFreeCamera(c);
        break;
    case kCameraTop:
        c.at = position;
        c.eye = position + Vector3{0, 500, 200};
        c.fov = kDefaultFov;
        break;
    case kCameraHigh:
        c.fov = kDefaultFov;
        c.focus = position + Vector3{0, 20, 0};
        c.at = Towards(c.at, c.focus, 0.4f);
        c.eyeTarget = position + ByHeading(car, {0, 35, 60});
        c.eye = Towards(c.eye, c.eyeTarget, 0.35f);
        break;
    case kCameraChase:
        c.fov = 90;
        StepChase(c, car, position + Vector3{0, 20, 0}, 0.5f, 50, 20);
        break;
    case kCameraSpeedChase: {
        const float k = std::clamp(static_cast<float>(car.speed) * kStretchPerSpeed, 0.0f, 1.0f);
        c.fov = 60 + 40 * k;
        const Vector3 focus = position + Vector3{0, 17, 0} + ByHeading(car, {0, 0, 5});
        StepChase(c, car, focus, 0.5f, 48 - 35 * k, 15 - 8 * k);
        break;
    }
    case kCameraCockpit:
        StepCockpit(c, car);
        break;
    case kCameraMachineSelect:
        SetFixedView(c, {0, 13, 14}, {0, 11.5f, 0});
        break;
    case kCameraCourseSelect:
        SetFixedView(c, {0, 300, 750}, {0, 0, 0});
        break;
    case kCameraReplay:
    case kCameraReplayAlternate:
        c.raceCamera.SetEyeTarget(c.eye, c.at, c.fov);
        c.raceCamera.Update();
        c.raceCamera.GetView(&c.eye, &c.at, &c.fov);
        break;
    default:  // none, the showcase: the eye and look-at stay as set
        break;
    }
}

// The chase views' eye follows the car wherever it goes; only the eye they are drawn from
// keeps to the road's side of the walls, so that the chase never steers by its own correction.
Vector3 DrawnEye(const CCamera& c) {
    if (c.mode != kCameraChase && c.mode != kCameraSpeedChase) return c.eye;
    return KeepInSight(g_gameState.course, SightPointOf(PlayerCar().position), c.eye, kChaseRoom);
}

void BuildView(CCamera& c) {
    c.view = platform::gfx::MatrixLookAtRH(c.drawnEye, c.at, c.up);
    c.inverseView = platform::gfx::MatrixIdentity();
    platform::gfx::MatrixInverse(c.view, &c.inverseView);
    c.billboard = c.inverseView;
    for (int i = 0; i < 3; ++i) {
        c.billboard.m[3][i] = 0;
        c.billboard.m[i][3] = 0;
    }
}

}  // namespace

void ResetCamera() {
    g_camera = CCamera{};
    g_camera.raceCamera.Reset();
    for (const CRacer& racer : g_gameState.racers) g_camera.raceCamera.AddTarget(&racer.car);
}

void UpdateCamera() {
    CCamera& c = g_camera;
    c.upRotation = {};
    StepMode(c);
    c.drawnEye = DrawnEye(c);
    g_viewFovDegrees = c.fov;
    c.up = ByAngles(c.upRotation, kUp);
    BuildView(c);
    UpdateMirrorCamera(PlayerCar());
}

void UpdateMirrorCamera(const CCarState& car) {
    CCamera& m = g_mirrorCamera;
    const Vector3 position = car.position;
    const Vector3 attitude = car.attitude;
    m.focus = position + Vector3{0, 18, 0};
    m.at = m.focus;
    // Ahead of the car, looking back past it.
    m.eyeTarget = position + ByAngles(attitude, {0, 21, -70});
    m.eye = AtDistance(m.at, m.eyeTarget, 2);
    m.upRotation = attitude;
    m.up = ByAngles(m.upRotation, kUp);
    m.view = platform::gfx::MatrixLookAtRH(m.eye, m.at, m.up);
}

void ApplyCameraTransforms() {
    CCamera& c = g_camera;
    std::copy_backward(c.viewHistory, c.viewHistory + 3, c.viewHistory + 4);
    c.viewHistory[0] = c.view;
    c.projection = Perspective(
        c.fov, static_cast<float>(g_screenWidth) / static_cast<float>(g_screenHeight));
    if (!g_d3dDevice) return;
    g_d3dDevice->SetTransform(platform::gfx::kTsView, &c.view);
    g_d3dDevice->SetTransform(platform::gfx::kTsProjection, &c.projection);
}

void SetCameraMode(int mode) {
    const int old = g_camera.mode;
    if (mode != old && old != kCameraNone && mode != kCameraNone && g_sparkTrails)
        g_sparkTrails->Reset();
    g_camera.mode = mode;
    if (mode == kCameraCockpit) g_cockpitSnap = 1;
}

int GetCameraMode() { return g_camera.mode; }

platform::gfx::Vector3 GetCameraEye() {
    return {g_camera.drawnEye.x, g_camera.drawnEye.y, g_camera.drawnEye.z};
}

platform::gfx::Vector3 GetCameraAt() { return {g_camera.at.x, g_camera.at.y, g_camera.at.z}; }

void SetCameraEye(float x, float y, float z) { g_camera.eye = g_camera.drawnEye = {x, y, z}; }

const Matrix& GetViewMatrix() { return g_camera.view; }

const Matrix& GetProjectionMatrix() { return g_camera.projection; }

const Matrix& GetMirrorViewMatrix() { return g_mirrorCamera.view; }

void SetProjection(float fovDegrees, float aspect) {
    const Matrix projection = Perspective(fovDegrees, aspect);
    if (g_d3dDevice) g_d3dDevice->SetTransform(platform::gfx::kTsProjection, &projection);
}

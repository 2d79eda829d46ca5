#include "race/viewer/model_viewer_scene.h"

#include <initializer_list>

#include "app/game_state.h"
#include "input/control_mapping.h"
#include "input/input_devices.h"
#include "packs/model_manager.h"
#include "race/camera/camera.h"
#include "race/car/car_state.h"
#include "race/machine/machine_drawing.h"
#include "race/course/course_lights.h"
#include "render/effect_setup.h"
#include "render/layer_states.h"
#include "render/matrix_stack.h"

namespace {

constexpr int kViewerPacks[] = {118, 119, 122};
constexpr int32_t kViewedMachine = 10;
constexpr int32_t kLightCourse = 2;
constexpr float kLightStep = 0.1f;
constexpr double kShowSpeed = 100;  // m/s, so the wheels turn and the gears climb
constexpr int32_t kShowBoosts = 3;
constexpr int32_t kBoostForm = 2;
constexpr int32_t kFlamesLit = 30;
constexpr float kTurnPerStep = 0.01f;  // radians

int32_t g_viewerSteps = 0;
CCarState g_viewerCar;

bool Held(uint8_t state) { return (state & 0x80) != 0; }

bool MappedButton(const platform::JoystickState& joy, ButtonFunction entry) {
    const int32_t button = g_inputRecord.buttonMap[entry];
    return button >= 0 && button < 128 && Held(joy.buttons[button]);
}

// One source of a light key in one step: its key, or its stick side, or its mapped button.
struct LightKey {
    int key;
    int axis;  // 'x', 'y' or 0
    int sign;  // which side of the stick
    int button;  // a button-map entry, or -1
};

bool Active(const LightKey& k, const uint8_t* keys, const platform::JoystickState& joy) {
    if (Held(keys[k.key])) return true;
    const int32_t value = k.axis == 'x' ? joy.x : k.axis == 'y' ? joy.y : 0;
    if (k.axis && value * k.sign > kStickThreshold) return true;
    return k.button >= 0 && MappedButton(joy, static_cast<ButtonFunction>(k.button));
}

// Acts once per press of the key (or its stick side or button), never while it is held.
bool NewlyActive(const LightKey& k) {
    return Active(k, g_keyState, g_joyState) && !Active(k, g_prevKeyState, g_prevJoyState);
}

// Not clamped: the keys can take a light past white or below black.
void AddToLight(int light, float amount) {
    platform::gfx::Vector4& colour = g_effectColors[light];
    colour.x += amount;
    colour.y += amount;
    colour.z += amount;
}

void StepLightKeys() {
    if (NewlyActive({kKeyRight, 'x', 1, -1})) AddToLight(0, kLightStep);
    if (NewlyActive({kKeyLeft, 'x', -1, -1})) AddToLight(0, -kLightStep);
    // The arrows move lights 1 and 2 the opposite ways at once; the number pad moves light 1
    // in every step it is held.
    if (NewlyActive({kKeyDown, 0, 0, kButtonShiftUp})) AddToLight(1, kLightStep);
    if (IsKeyHeld(kKeyNumpad2)) AddToLight(1, kLightStep);
    if (NewlyActive({kKeyUp, 0, 0, kButtonShiftDown})) AddToLight(1, -kLightStep);
    if (IsKeyHeld(kKeyNumpad8)) AddToLight(1, -kLightStep);
    if (NewlyActive({kKeyUp, 'y', -1, -1})) AddToLight(2, kLightStep);
    if (NewlyActive({kKeyDown, 'y', 1, -1})) AddToLight(2, -kLightStep);
}

void StepViewedCar() {
    CCarState& car = g_viewerCar;
    car.TakeControls(g_inputRecord);
    car.speed = kShowSpeed;
    car.boostsRemaining = kShowBoosts;
    car.boostCooldown = 0;
    car.Step();
    car.position = {0, 0, 0};
    car.attitude = {0, 0, 0};
    if (car.form == kBoostForm) car.boostCounter = kFlamesLit;
}

bool LeavePressed() {
    for (const int key : {kKeyReturn, kKeyNumpadEnter})
        if (Held(g_keyState[key]) && !Held(g_prevKeyState[key])) return true;
    return MappedButton(g_joyState, kButtonPause) && !MappedButton(g_prevJoyState, kButtonPause);
}

}  // namespace

CCarState& ViewerCar() { return g_viewerCar; }

int32_t ViewerStepCount() { return g_viewerSteps; }

void ViewerSceneInit() {
    g_viewerSteps = 0;
    g_viewerCar = CCarState{};
    for (const int pack : kViewerPacks) LoadModelPack(pack);
    const float origin[3] = {0, 0, 0};
    g_viewerCar.Reset(0, kViewedMachine, "unknown", kDriverLocal, origin, 0);
    const CourseLightSet& lights = g_courseLights[kLightCourse].a;
    for (int light = 0; light < 3; ++light)
        g_effectColors[light] = {lights.colors[light][0], lights.colors[light][1],
                                 lights.colors[light][2], 1};
    g_gameState.course = kLightCourse;
    ResetCamera();
    g_gameState.scenePhase = kPhaseUpdate;
}

void ViewerSceneUpdate() {
    ++g_viewerSteps;
    StepLightKeys();
    StepViewedCar();
    if (LeavePressed()) g_gameState.scenePhase = kPhaseExit;
}

void ViewerSceneExit() { g_gameState.nextScene = kSceneModelViewer; }

void ViewerSceneDraw() {
    const float turn = kTurnPerStep * static_cast<float>(g_viewerSteps);
    ApplyCameraTransforms();
    SetViewMatrix(platform::gfx::MatrixRotationY(turn));
    PushMatrix();
    TranslateMatrix(0, -10, -50);
    RotateMatrixY(turn);
    DrawMachine(g_viewerCar);
    PopMatrix();
}

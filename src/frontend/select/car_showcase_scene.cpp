/*
 * Lets the player look over the unlocked machines on a ring, change the front one's form and
 * switch camera views. Init lists the unlocked machine ids, then lays out the ring, the camera and
 * a two-row menu. Each update reads input according to the menu's row, moves the camera, wraps the
 * cursor and then glides the machines towards the slots that the cursor gives them. Slots and
 * nameColours go by list position but previews go by machine id, and machines[i] leads from one to
 * the other. Exit releases the font group.
 */
#include "frontend/select/car_showcase_scene.h"

#include <cmath>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/select/carousel.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "race/camera/camera.h"
#include "race/machine/machine_drawing.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr int32_t kRingRow = 0, kExitRow = 1;
constexpr float kRingRadius = 450;
constexpr float kTwoPi = 6.28318531f;
constexpr float kStartHeading = 3.0f;
constexpr float kTurnPerStep = 0.005f;
constexpr float kGlide = 0.05f;
constexpr float kSettledDistance = 10;
constexpr uint32_t kClear = 0x00FFFFFF;
constexpr int kEffectRing = 39, kEffectExit = 78;
constexpr int kMusic = 142, kMusicFadeMs = 0, kMusicOffset = -9600;
constexpr int kPitPack = 1;
constexpr int kShadowLayer = 12;
constexpr float kShadowDrop = -0.1f;

// Each row has the order that WriteCamera reads: field of view, eye, look-at point, up vector. The
// two must change together.
constexpr float kCameraPresets[kShowcaseCameraPresets][kShowcaseCameraValues] = {
    {45, 0, 15, 55, 0, 5.5f, 0, 0, 1, 0},
    {45, 30, 40, -25, 0, 0, 0, 0, 1, 0},
    {45, -40, 35, 10, 0, 5, 0, 0, 1, 0},
};

// Sounds of machines 0 to 10; the others play none.
constexpr int kSoundedMachines = 11;
constexpr int kFormSoundA[kSoundedMachines] = {52, 54, 52, 53, 53, 52, 54, 53, 52, 52, 52};
constexpr int kFormSoundB1[kSoundedMachines] = {0, 0, 47, 0, 0, 0, 0, 0, 0, 53, 54};
constexpr int kFormSoundB2[kSoundedMachines] = {53, 54, 53, 54, 54, 53, 54, 54, 53, 53, 45};
constexpr int kModeSoundC[kSoundedMachines] = {45, 51, 48, 45, 45, 45, 51, 45, 45, 48, 45};

// Floor spots of model pack 1 by machine id.
constexpr int kShadowMember[kMachineTypeCount] = {16, 15, 13, 14, 17, 16, 15, 17,
                                                  13, 18, 13, 13, 16, 16, 16};

const MenuLabel kListLabels[] = {"CAR SELECT", "EXIT"};

bool HasSounds(int32_t m) {
    return m >= 0 && m < kSoundedMachines;
}

void WriteCamera(const float (&values)[kShowcaseCameraValues]) {
    g_camera.fov = values[0];
    g_camera.eye = {values[1], values[2], values[3]};
    g_camera.at = {values[4], values[5], values[6]};
    g_camera.up = {values[7], values[8], values[9]};
}

// Only a change of preset starts a move, so calling this on every update with the accelerator held
// does not restart the count. The move sets out from wherever s.camera is now, even halfway
// through an earlier one.
void AimCamera(CCarSelectScene& s, int32_t preset) {
    if (preset == s.cameraPreset) return;
    s.cameraPreset = preset;
    s.cameraMoveCounter = kShowcaseCameraMoveSteps;
    for (int v = 0; v < kShowcaseCameraValues; ++v) s.cameraTarget[v] = kCameraPresets[preset][v];
}

// Linear over the move: each step covers an equal share of what is left.
void MoveCamera(CCarSelectScene& s) {
    if (s.cameraMoveCounter > 0) {
        // Dividing by the steps left keeps the pace even and lands on the target with the last
        // step, where k is 1. An eye x going from 0 to 30 in 40 steps gains 30 / 40 = 0.75, then
        // 29.25 / 39 = 0.75 again.
        const float k = float(s.cameraMoveCounter);
        for (int v = 0; v < kShowcaseCameraValues; ++v)
            s.camera[v] += (s.cameraTarget[v] - s.camera[v]) / k;
        --s.cameraMoveCounter;
    }
    WriteCamera(s.camera);
}

// With neither pedal held, the menu and the ring take the directions. With only the accelerator
// held, left and right change the camera preset instead, and with the brake held nothing is read.
void StepRingRow(CCarSelectScene& s) {
    const bool accelerator = WasControlHeld(MachineControl::kAccelerator);
    const bool brake = WasControlHeld(MachineControl::kBrake);
    if (!accelerator && !brake) {
        s.list.Input(false);
        if (IsNewDirectionPress(MenuDirection::kRight) && s.settled) {
            PlayEffect(kEffectRing);
            // May step outside the list here; CarSelectSceneUpdate wraps the cursor before
            // anything uses it as an index.
            ++s.cursor;
        }
        if (IsNewDirectionPress(MenuDirection::kLeft) && s.settled) {
            PlayEffect(kEffectRing);
            --s.cursor;
        }
    } else if (accelerator && !brake) {
        int32_t preset = s.cameraPreset;
        if (IsNewDirectionPress(MenuDirection::kLeft))
            preset = WrapIndex(preset + 1, kShowcaseCameraPresets);
        if (IsNewDirectionPress(MenuDirection::kRight))
            preset = WrapIndex(preset - 1, kShowcaseCameraPresets);
        AimCamera(s, preset);
    }
}

// The animation counter runs out first; only the front machine takes a press, and only once
// its last change has finished.
bool TakesFormPress(CCarState& r, int32_t i) {
    // Counts down before the test for the front machine, so a change still finishes after its
    // machine has been turned away.
    if (r.formChangeRemaining > 0) --r.formChangeRemaining;
    return i == g_carSelectScene.cursor && r.formChangeRemaining == 0;
}

int32_t FirstTimer(int32_t m) {
    return g_machineSpecs[m].transformAnimationLength;
}
int32_t SecondTimer(int32_t m) {
    return g_machineSpecs[m].boostFormAnimationLength;
}

void ChangeForm(CCarState& r, int32_t m, int32_t form, int32_t length) {
    // The sound depends on the form being left, so it is chosen before the new form is started.
    CarSelectPlayFormSound(m, r.form);
    r.StartFormAnimation(form, length);
}

// X or TRANSFORM folds the machine out of its road form and back.
void ToggleMode(CCarState& r, int32_t m) {
    // From form 2 or 3 the press is ignored; boost has to bring the machine back to form 1 first.
    if (r.form != 0 && r.form != 1) return;
    CarSelectPlayModeSound(m);
    r.StartFormAnimation(r.form == 0 ? 1 : 0, FirstTimer(m));
}

void DrawShadowAndMachine(CCarState& car) {
    PushMatrix();
    TranslateMatrix(car.position.x, car.position.y, car.position.z);
    PushMatrix();
    TranslateMatrix(0, kShadowDrop, 0);
    QueueMeshInLayer(MakeMeshId(kPitPack, kShadowMember[car.machineType]), kShadowLayer);
    PopMatrix();
    PopMatrix();
    DrawMachine(car);
}

bool SelectShowcaseFont() {
    const CCarSelectScene& s = g_carSelectScene;
    if (!g_fontGroups || g_fontGroups->SelectGroup(s.fontGroup) != 1) return false;
    g_fontGroups->ResetStyle();
    return true;
}

}  // namespace

void CarSelectSceneInit() {
    CCarSelectScene& s = g_carSelectScene;
    s.count = 0;
    // Without option data the list stays empty; the loops over count then do nothing and WrapIndex
    // holds the cursor at 0.
    for (int32_t machine = 0; machine < kMachineTypeCount; ++machine)
        if (g_optionData != nullptr && g_optionData->IsUnlocked(machine))
            s.machines[s.count++] = machine;
    for (uint32_t& colour : s.nameColours) colour = kClear;
    s.cursor = 0;
    // The turntable works this out only after the first input has been read, so it starts true to
    // let that press through.
    s.settled = true;
    s.drawnOnce = false;

    s.fontGroup = g_fontGroups ? g_fontGroups->CreateGroup(0, 256, 32) : -1;
    if (SelectShowcaseFont()) g_fontGroups->SetVisible(false);

    s.list.Reset();
    s.list.SetLabels(2, kListLabels);
    s.list.SetItemPos(8, 80, kRingRow);
    s.list.SetItemPos(8, 100, kExitRow);
    s.list.SetItemScale(0.7f, 0.7f, -1);
    s.list.SetItemSpacing(kMenuTextSpacing, -1);
    s.list.SetItemColor(kMenuTextColour, kRingRow);
    s.list.SetItemColor(kMenuLeaveTextColour, kExitRow);
    s.list.SetActive(true);
    s.list.SetFontGroup(s.fontGroup);

    CarSelectSetLight();
    CarSelectLayout();
    CarSelectApplyCamera();
    PlayMusic(kMusic, kMusicFadeMs, kMusicOffset);
    g_gameState.scenePhase = kPhaseUpdate;
}

void CarSelectSetLight() {
    SetMachineSceneLight();
}

void CarSelectLayout() {
    CCarSelectScene& s = g_carSelectScene;
    s.ringPosition = s.cursor;
    // The ring's front is at the origin, its centre 450 behind it.
    for (int32_t i = 0; i < s.count; ++i) {
        // With four machines the slots are (0, 0), (450, -450), (0, -900) and (-450, -450) in x
        // and z. An empty list never reaches the division.
        const float angle = float(i) * kTwoPi / float(s.count);
        s.slots[i] = {kRingRadius * std::sin(angle), 0,
                      kRingRadius * std::cos(angle) - kRingRadius};
        s.startPositions[i] = s.slots[i];
    }
    // Records go by machine id but slots by list position, and the two agree only while no lower
    // id is locked. With 0, 2 and 5 unlocked, record 5 starts at the origin and then glides to
    // slot 2, its place in the list.
    for (int32_t k = 0; k < kMachineTypeCount; ++k) {
        const bool onRing = k < s.count;
        const float position[3] = {onRing ? s.slots[k].x : 0, 0, onRing ? s.slots[k].z : 0};
        s.previews[k] = CCarState{};
        s.previews[k].Reset(k, k, "", kDriverLocal, position, onRing ? kStartHeading : 0);
        s.previews[k].drawAngles = s.previews[k].attitude;
    }
    PrepareMachinePacks(s.machines, s.count);
}

void CarSelectApplyCamera() {
    CCarSelectScene& s = g_carSelectScene;
    ResetCamera();
    SetCameraMode(kCameraShowcase);
    s.cameraPreset = 0;
    s.cameraMoveCounter = 0;
    for (int v = 0; v < kShowcaseCameraValues; ++v)
        s.camera[v] = s.cameraTarget[v] = kCameraPresets[0][v];
    // Comes last so that the first preset overrides what ResetCamera has set.
    WriteCamera(s.camera);
}

void CarSelectSceneUpdate() {
    CCarSelectScene& s = g_carSelectScene;
    SetCameraMode(kCameraShowcase);
    if (s.list.GetListCursor() == kRingRow) {
        StepRingRow(s);
    } else if (s.list.Input(false) == kExitRow) {
        PlayEffect(kEffectExit);
        g_gameState.scenePhase = kPhaseExit;
    }
    MoveCamera(s);
    s.cursor = WrapIndex(s.cursor, s.count);
    s.ringPosition = s.cursor;
    CarSelectUpdateTurntable();
}

void CarSelectUpdateTurntable() {
    CCarSelectScene& s = g_carSelectScene;
    for (int32_t i = 0; i < s.count; ++i) {
        const int32_t m = s.machines[i];
        CCarState& r = s.previews[m];
        const MachineSpec& spec = g_machineSpecs[m];
        // Boost-only is tested first, so such a machine gets form C whatever its boostKind;
        // machines without a form change skip all three.
        if (spec.formKind == kFormKindBoostOnly)
            CarSelectAnimateFormC(r, m, i);
        else if (spec.formKind != kFormKindNone && spec.boostKind == kBoostKindTwoStage)
            CarSelectAnimateFormB(r, m, i);
        else if (spec.formKind != kFormKindNone)
            CarSelectAnimateFormA(r, m, i);
        // Neighbours turn in opposite senses.
        r.attitude.y += i % 2 == 1 ? kTurnPerStep : -kTurnPerStep;
        // Turning the ring only reassigns the slots: with five machines and the cursor at 1, list
        // position 1 heads for slot 0 at the front and position 0 for slot 4.
        const CCarState::Vector3& slot = s.slots[WrapIndex(i - s.ringPosition, s.count)];
        const CCarState::Vector3 d = {slot.x - r.position.x, slot.y - r.position.y,
                                      slot.z - r.position.z};
        s.settled = std::fabs(d.x) < kSettledDistance;
        r.position = {r.position.x + kGlide * d.x, r.position.y + kGlide * d.y,
                      r.position.z + kGlide * d.z};
        r.drawAngles = r.attitude;
    }
}

// Boost swaps forms 1 and 2 and does nothing in form 0; TRANSFORM swaps 0 and 1. When both are
// pressed, boost is taken and TRANSFORM is not looked at.
void CarSelectAnimateFormA(CCarState& r, int32_t m, int32_t i) {
    if (!TakesFormPress(r, i)) return;
    if (IsNewControlPress(MachineControl::kBoost)) {
        if (r.form == 1)
            ChangeForm(r, m, 2, SecondTimer(m));
        else if (r.form == 2)
            ChangeForm(r, m, 1, FirstTimer(m));
    } else if (IsNewControlPress(MachineControl::kTransform)) {
        ToggleMode(r, m);
    }
}

// Here boost runs round three forms, 1 to 2 to 3 and back to 1. The last step is the one that
// leaves form 3 and so plays the B sounds.
void CarSelectAnimateFormB(CCarState& r, int32_t m, int32_t i) {
    if (!TakesFormPress(r, i)) return;
    if (IsNewControlPress(MachineControl::kBoost)) {
        if (r.form == 1)
            ChangeForm(r, m, 2, SecondTimer(m));
        else if (r.form == 2)
            ChangeForm(r, m, 3, FirstTimer(m));
        else if (r.form == 3)
            ChangeForm(r, m, 1, FirstTimer(m));
    } else if (IsNewControlPress(MachineControl::kTransform)) {
        ToggleMode(r, m);
    }
}

void CarSelectAnimateFormC(CCarState& r, int32_t m, int32_t i) {
    // TakesFormPress has to stay on the left of the ||, because it also counts the animation down,
    // which must happen with no button pressed.
    if (!TakesFormPress(r, i) || !IsNewControlPress(MachineControl::kBoost)) return;
    if (r.form == 0)
        ChangeForm(r, m, 2, SecondTimer(m));
    else if (r.form == 2)
        ChangeForm(r, m, 0, FirstTimer(m));
}

void CarSelectPlayFormSound(int32_t m, int32_t oldForm) {
    if (!HasSounds(m)) return;
    if (oldForm != 3) {
        PlayEffect(kFormSoundA[m]);
        return;
    }
    if (kFormSoundB1[m] != 0) PlayEffect(kFormSoundB1[m]);
    if (kFormSoundB2[m] != 0) PlayEffect(kFormSoundB2[m]);
}

void CarSelectPlayModeSound(int32_t m) {
    if (HasSounds(m)) PlayEffect(kModeSoundC[m]);
}

void CarSelectSceneDraw() {
    CarSelectDrawMachines();
    if (SelectShowcaseFont()) g_fontGroups->SetVisible(true);
    CarSelectDrawNames();
    g_carSelectScene.list.Draw();
}

void CarSelectDrawMachines() {
    CCarSelectScene& s = g_carSelectScene;
    if (!s.drawnOnce) {
        s.drawnOnce = true;
        return;
    }
    const bool all = g_optionData != nullptr && g_optionData->HasHighEffects();
    // Without high effects only the front machine and its neighbours are drawn. With two machines
    // both neighbours are the same one, still drawn once.
    const int32_t before = WrapIndex(s.cursor - 1, s.count),
                  after = WrapIndex(s.cursor + 1, s.count);
    for (int32_t i = 0; i < s.count; ++i)
        if (all || i == s.cursor || i == before || i == after)
            DrawShadowAndMachine(s.previews[s.machines[i]]);
}

void CarSelectDrawNames() {
    CCarSelectScene& s = g_carSelectScene;
    const float h = float(g_screenHeight);
    const bool shortScreen = g_screenHeight <= 481;
    const float y = h - 25 * h / 480 - 125 + (shortScreen ? 30 : 0);
    const float scale = shortScreen ? 0.8f : 1.0f;
    for (int32_t i = 0; i < s.count; ++i) {
        // The names share one spot and cross-fade there. The fade is stepped in the draw, so its
        // speed follows the number of draws, not of updates.
        StepColorAlpha(s.nameColours[i], i == s.cursor ? 4 : -4);
        QueueSprite(MachineNamePicture(s.machines[i]), 8, y, scale, scale, 0, 0, 0,
                    s.nameColours[i]);
    }
}

void CarSelectSceneExit() {
    CCarSelectScene& s = g_carSelectScene;
    if (SelectShowcaseFont()) {
        g_fontGroups->SetVisible(false);
        // Released, so that coming back does not use up the groups.
        g_fontGroups->ReleaseGroup(s.fontGroup);
    }
    s.fontGroup = -1;
    g_gameState.nextScene = kSceneMainMenu;
}

/*
 * Lets the player pick an unlocked machine and then its transmission, passing through an intro, a
 * choosing, a variant and a leaving state. Init builds the machine list before it places the slots
 * and sets up the previews, as these depend on it; machines, slots and previews go by list
 * position here, while nameColours go by machine id. In a choosing step the carousel moves index,
 * and the cars then glide to the slots that index gives them. direction is handed from the update
 * to the next draw, which uses it up. Exit stores the choice and picks the next scene.
 */
#include "frontend/select/machine_select_scene.h"

#include "app/game_state.h"
#include "frontend/select/carousel.h"
#include "frontend/widgets/menu_input.h"
#include "options/option_data.h"
#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "race/machine/machine_drawing.h"
#include "race/effects/streak_overlay.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr float kHeading = 2.827f;
constexpr int32_t kIntroSteps = 86;
constexpr int32_t kMoveDelay = 24;
constexpr uint32_t kClear = 0x00FFFFFF;
constexpr uint32_t kVariantFloor = 0x40FFFFFF;
constexpr int kEffectMove = 13, kEffectConfirm = 25, kEffectCancel = 101, kEffectVariant = 8,
              kEffectDecide = 22;
constexpr int kMusic = 137, kMusicFadeMs = 800, kMusicOffset = -600;
constexpr TextureHandle kBackgroundLeft = MakeTextureHandle(2, 19);
constexpr TextureHandle kBackgroundStrip = MakeTextureHandle(2, 20);
constexpr TextureHandle kAutomaticPicture = MakeTextureHandle(2, 21);
constexpr TextureHandle kManualPicture = MakeTextureHandle(2, 22);
// "CAR SELECT", one letter picture each.
constexpr IntroLetter kIntroLetters[] = {{13, 0, 8},   {12, 24, 16},  {16, 48, 24},
                                         {17, 82, 30}, {14, 106, 38}, {15, 130, 46},
                                         {14, 154, 54}, {13, 178, 62}, {18, 202, 70}};
constexpr float kIntroLeft = 97;

// Machines 1 and 6 come in one transmission only.
bool HasOneVariant(int32_t machine) { return machine == 1 || machine == 6; }

int32_t CurrentMachine(const CMachineSelectScene& s) {
    return s.machines[WrapIndex(s.index, s.count)];
}

void BuildMachineList(CMachineSelectScene& s) {
    // Unlocked machines fill the array from the front in display order and locked ones from the
    // back, so the first locked machine lands in the last place. The carousel then needs only the
    // first count entries.
    int32_t locked = kMachineTypeCount - 1;
    s.count = 0;
    for (const int32_t machine : g_machineDisplayOrder) {
        if (g_optionData != nullptr && g_optionData->IsUnlocked(machine))
            s.machines[s.count++] = machine;
        else
            s.machines[locked--] = machine;
    }
}

void PlaceSlots(CMachineSelectScene& s) {
    const int32_t n = s.count;
    for (CCarState::Vector3& slot : s.slots) slot = {0, 0, -100};
    // A lone machine stands on the front slot.
    if (n == 1) {
        // The general formula below would have n / 2 = 0 and put it at x = -100 instead.
        s.slots[0] = {0, 0, -50};
        return;
    }
    // Slot 0 is the front; the first half runs towards positive x and the rest comes round from
    // the negative side. Five machines get x = 0, 100, -300, -200, -100.
    const int32_t half = n / 2;
    for (int32_t k = 0; k < n; ++k)
        s.slots[k] = {k < half ? 100.0f * float(k) : -100.0f * float(n - k), 0, -50};
}

void FadeNames(CMachineSelectScene& s) {
    const int32_t current = CurrentMachine(s);
    for (int32_t machine = 0; machine < kMachineTypeCount; ++machine)
        StepColorAlpha(s.nameColours[machine], machine == current ? 4 : -4);
}

void ChooseStreaks() {
    if (g_streakOverlay == nullptr) return;
    // Asked for by holding down while the transmission is confirmed, at an effect level above 2.
    // Otherwise the overlay is switched off, so an earlier choice does not carry over.
    const bool wanted = g_optionData != nullptr && g_optionData->GetEffectLevel() > 2 &&
                        IsDirectionHeld(MenuDirection::kDown);
    if (wanted)
        g_streakOverlay->UpdateEnable();
    else
        g_streakOverlay->SwitchOff();
}

void StepChoosing(CMachineSelectScene& s) {
    MachineSelectUpdateCarousel();
    MachineSelectMoveCars();
    if (IsConfirmPress()) {
        PlayEffect(kEffectConfirm);
        s.state = kMachineSelectVariant;
    }
    // A, X and BRAKE count as both: they confirm and then cancel in the same step.
    if (IsCancelPress()) {
        PlayEffect(kEffectCancel);
        s.state = kMachineSelectLeaving;
        s.cancelled = true;
    }
}

void StepVariant(CMachineSelectScene& s) {
    MachineSelectUpdateVariant();
    MachineSelectMoveCars();
    // These machines have nothing to choose, so the scene ends on the first variant step, without
    // the fade-out of the leaving state.
    if (HasOneVariant(CurrentMachine(s))) {
        g_gameState.scenePhase = kPhaseExit;
        return;
    }
    // Cancel is tested first, so a press that counts as both goes back to choosing. cancelled
    // stays false, because the scene is not left.
    if (IsCancelPress()) {
        PlayEffect(kEffectCancel);
        s.state = kMachineSelectChoosing;
    } else if (IsConfirmPress()) {
        PlayEffect(kEffectDecide);
        ChooseStreaks();
        s.state = kMachineSelectLeaving;
    }
}

void StepVariantColour(uint32_t& colour, int step) {
    StepColorAlpha(colour, step);
    // Keeps the unchosen picture faintly visible at alpha 0x40. It also turns the initial 0, which
    // has no colour bits, into white on the first step.
    if ((colour >> 24) < (kVariantFloor >> 24)) colour = kVariantFloor;
}

}  // namespace

void MachineSelectSceneInit() {
    CMachineSelectScene& s = g_machineSelectScene;
    SetCameraEye(0, 13, 14);
    s.state = kMachineSelectIntro;
    s.introCounter = s.index = s.variant = s.moveDelay = s.direction = 0;
    for (int32_t& drawn : s.drawn) drawn = 0;
    s.backgroundColour = kClear;
    s.variantColours[0] = s.variantColours[1] = 0;
    s.cancelled = false;
    BuildMachineList(s);
    PlaceSlots(s);
    for (int32_t i = 0; i < kMachineTypeCount; ++i) {
        const float position[3] = {s.slots[i].x, s.slots[i].y, s.slots[i].z};
        s.previews[i] = CCarState{};
        s.previews[i].Reset(i, s.machines[i], "", kDriverLocal, position, kHeading);
        s.previews[i].position = s.slots[i];
        s.nameColours[i] = kClear;
    }
    PrepareMachinePacks(s.machines, s.count);
    SetMachineSceneLight();
    PlayMusic(kMusic, kMusicFadeMs, kMusicOffset);
    ResetCamera();
    g_gameState.scenePhase = kPhaseUpdate;
}

void MachineSelectSceneUpdate() {
    CMachineSelectScene& s = g_machineSelectScene;
    SetCameraMode(kCameraMachineSelect);
    UpdateCamera();
    switch (s.state) {
        case kMachineSelectIntro:
            if (++s.introCounter > kIntroSteps) {
                s.state = kMachineSelectChoosing;
                MachineSelectMoveCars();
            }
            break;
        case kMachineSelectChoosing: StepChoosing(s); break;
        case kMachineSelectVariant: StepVariant(s); break;
        default: MachineSelectLeave(); break;
    }
}

void MachineSelectUpdateCarousel() {
    CMachineSelectScene& s = g_machineSelectScene;
    StepColorAlpha(s.backgroundColour, 16);
    FadeNames(s);
    // After a move the delay of 24 has to run below 0, so the next one is taken 25 updates later
    // at the earliest. A right press sets the delay and thereby shuts out a left press in the same
    // update.
    if (IsNewDirectionPress(MenuDirection::kRight) && s.moveDelay < 0) {
        ++s.index;
        s.moveDelay = kMoveDelay;
        s.direction = -1;
        PlayEffect(kEffectMove);
    }
    if (IsNewDirectionPress(MenuDirection::kLeft) && s.moveDelay < 0) {
        --s.index;
        s.moveDelay = kMoveDelay;
        s.direction = 1;
        PlayEffect(kEffectMove);
    }
    s.index = WrapIndex(s.index, s.count);
    --s.moveDelay;
}

void MachineSelectMoveCars() {
    CMachineSelectScene& s = g_machineSelectScene;
    if (s.count <= 0) return;
    for (int32_t i = 0; i < kMachineTypeCount; ++i) {
        CCarState& car = s.previews[i];
        const CCarState::Vector3& target = s.slots[WrapIndex(i - s.index, s.count)];
        const CCarState::Vector3 d = {target.x - car.position.x, target.y - car.position.y,
                                      target.z - car.position.z};
        // A car jumping from one end of the line to the other crosses quickly.
        const float share = d.x > -200 && d.x < 200 ? 0.03f : 0.3f;
        // With five cars, the one going from x = -300 to 100 has 400 to cover: 280 are left after
        // one update, 196 after the second, and from there the slow share applies.
        car.position = {car.position.x + share * d.x, car.position.y + share * d.y,
                        car.position.z + share * d.z};
        car.attitude.y = kHeading;
        car.drawAngles = car.attitude;
    }
}

void MachineSelectUpdateVariant() {
    CMachineSelectScene& s = g_machineSelectScene;
    StepColorAlpha(s.backgroundColour, 16);
    FadeNames(s);
    if (HasOneVariant(CurrentMachine(s))) {
        StepColorAlpha(s.variantColours[0], -16);
        StepColorAlpha(s.variantColours[1], -16);
        return;
    }
    // Index 0 belongs to the manual picture and 1 to the automatic one; the exit stores the same
    // number as the transmission.
    StepVariantColour(s.variantColours[s.variant], 8);
    StepVariantColour(s.variantColours[1 - s.variant], -8);
    // Left adds one and right takes one away: with two variants either flips it.
    for (const MenuDirection side : {MenuDirection::kLeft, MenuDirection::kRight})
        if (IsNewDirectionPress(side)) {
            s.variant = 1 - s.variant;
            PlayEffect(kEffectVariant);
        }
}

void MachineSelectLeave() {
    CMachineSelectScene& s = g_machineSelectScene;
    StepColorAlpha(s.backgroundColour, -16);
    for (uint32_t& colour : s.nameColours) StepColorAlpha(colour, -16);
    StepColorAlpha(s.variantColours[0], -16);
    StepColorAlpha(s.variantColours[1], -16);
    // The background alone decides when the scene ends; the names and variant pictures fade
    // alongside and are not waited for.
    if (s.backgroundColour == kClear) g_gameState.scenePhase = kPhaseExit;
}

void MachineSelectSceneDraw() {
    switch (g_machineSelectScene.state) {
        case kMachineSelectIntro: MachineSelectDrawIntro(); break;
        case kMachineSelectChoosing:
            MachineSelectDrawBackground();
            MachineSelectDrawCars();
            MachineSelectDrawNames();
            break;
        // Variant and leaving share this view, so the names are drawn only while choosing.
        default:
            MachineSelectDrawBackground();
            MachineSelectDrawCars();
            MachineSelectDrawVariant();
            break;
    }
}

void MachineSelectDrawIntro() {
    DrawIntroLetters(kIntroLetters, g_machineSelectScene.introCounter, kIntroLeft);
}

void MachineSelectDrawBackground() {
    DrawSelectBackground(kBackgroundLeft, kBackgroundStrip, g_machineSelectScene.backgroundColour);
}

void MachineSelectDrawCars() {
    CMachineSelectScene& s = g_machineSelectScene;
    if (s.count <= 0) return;
    const int32_t n = s.count;
    s.drawn[0] = s.index;
    s.drawn[1] = WrapIndex(s.index + 1, n);
    s.drawn[2] = WrapIndex(s.index - 1, n);
    // The car that has just left the three front places is still gliding, so it is drawn as a
    // fourth. After a right press direction is -1, and index - 2 is the car that was the left
    // neighbour before. The entry keeps its value in later draws, when direction is 0 again.
    if (s.direction != 0) s.drawn[3] = WrapIndex(s.index + 2 * s.direction, n);
    s.direction = 0;
    ApplyCameraTransforms();
    // With fewer than four machines some positions coincide: each car is drawn once.
    for (int k = 0; k < 4; ++k) {
        // With two machines and index 0 the entries can be 0, 1, 1, 0, and two cars are drawn.
        bool repeated = false;
        for (int j = 0; j < k; ++j) repeated = repeated || s.drawn[j] == s.drawn[k];
        if (!repeated) DrawMachinePreview(s.previews[s.drawn[k]]);
    }
}

void MachineSelectDrawNames() {
    const float x = float(g_screenWidth) / 2 - 256, y = 0.75f * float(g_screenHeight);
    for (int32_t machine = 0; machine < kMachineTypeCount; ++machine)
        QueueSprite(MachineNamePicture(machine), x, y, 1, 1, 0, 0, 0,
                    g_machineSelectScene.nameColours[machine]);
}

void MachineSelectDrawVariant() {
    const CMachineSelectScene& s = g_machineSelectScene;
    const float centre = float(g_screenWidth) / 2, y = 0.75f * float(g_screenHeight);
    QueueSprite(kManualPicture, centre - 112, y, 1, 1, 0, 0, 0, s.variantColours[0]);
    QueueSprite(kAutomaticPicture, centre + 48, y, 1, 1, 0, 0, 0, s.variantColours[1]);
}

void MachineSelectSceneExit() {
    const CMachineSelectScene& s = g_machineSelectScene;
    CGameState& game = g_gameState;
    game.machine = CurrentMachine(s);
    // A machine with a single transmission gets 1, whatever variant was chosen for another machine
    // before.
    game.transmission = HasOneVariant(game.machine) ? 1 : s.variant;
    // Kind 0 skips the course select unless its mode is 1, and mode 2 skips it for any kind: kind
    // 0 with mode 0 races at once, kind 1 with mode 0 goes on to choose a course.
    const bool straightToRace = (game.raceKind == 0 && game.raceMode != 1) || game.raceMode == 2;
    if (s.cancelled) {
        StopMusic();
        game.nextScene = kSceneMainMenu;
    } else if (straightToRace) {
        StopMusic();
        game.nextScene = kSceneRace;
    } else {
        game.nextScene = kSceneCourseSelect;
    }
}

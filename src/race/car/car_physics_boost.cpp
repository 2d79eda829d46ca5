// Machine forms and the boost with its second stage.
#include <algorithm>

#include "race/car/car_physics_sounds.h"
#include "race/car/car_state.h"
#include "sound/sound_manager.h"

namespace {

// A boost form returns to the transformed form.
constexpr int32_t kTransformedForm = 1;

}  // namespace

// Keeps the form being left in previousForm before overwriting it, and starts the countdown that
// StepForm runs down by one per step.
void CCarState::StartFormAnimation(int32_t newForm, int32_t length) {
    formChangeLength = formChangeRemaining = length;
    previousForm = form;
    form = newForm;
}

void CCarState::StepForm() {
    const MachineSpec& s = Spec();
    if (s.formKind == kFormKindNone) return;
    // Counted down before the form handlers run, so an animation started below keeps its full
    // length until the next step, and a new toggle is accepted in the very step the count reaches
    // 0.
    if (formChangeRemaining > 0) --formChangeRemaining;
    if (s.formKind == kFormKindBoostOnly) {
        StepFormBoostOnly(s);
    } else {
        StepFormToggle(s);
    }
}

// The form follows the boost counters in order of rank: second stage 3, boost 2, then back to the
// transformed form, and only then the driver's toggle. The early returns make each change start
// its animation and sound once. Step calls StepForm before StepBoost, so a boost shows in the form
// one step after it begins.
void CCarState::StepFormToggle(const MachineSpec& s) {
    const MachineSounds* sounds = MachineSoundsOf(machineType);
    if (secondStageCounter > 0) {
        if (form == 3) return;
        StartFormAnimation(3, s.boostFormAnimationLength);
        if (sounds != nullptr) {
            PlayCarEffect(sounds->secondStageStart[0]);
            PlayCarEffect(sounds->secondStageStart[1]);
        }
    } else if (boostCounter > 0) {
        if (form == 2) return;
        StartFormAnimation(2, s.boostFormAnimationLength);
        if (sounds != nullptr) PlayCarEffect(sounds->boostFormStart);
    } else if (IsBoostForm(form)) {
        StartFormAnimation(kTransformedForm, s.transformAnimationLength);
        if (sounds != nullptr) PlayCarEffect(sounds->formReturn);
    } else if (transformEvent && formChangeRemaining == 0) {
        // Only the toggle kind really swaps forms 0 and 1; another kind reaching this point keeps
        // its form but still plays the sound and runs the animation count.
        if (s.formKind == kFormKindToggle) {
            previousForm = form;
            form = form == 0 ? 1 : 0;
        }
        if (sounds != nullptr) PlayCarEffect(sounds->formReturn);
        formChangeLength = formChangeRemaining = s.transformAnimationLength;
    }
}

void CCarState::StepFormBoostOnly(const MachineSpec& s) {
    const MachineSounds* sounds = MachineSoundsOf(machineType);
    if (boostCounter > 0) {
        if (form == 2) return;
        StartFormAnimation(2, s.boostFormAnimationLength);
        if (sounds != nullptr) PlayCarEffect(sounds->boostFormStart);
    } else if (form == 2) {
        StartFormAnimation(0, s.transformAnimationLength);
        if (sounds != nullptr) PlayCarEffect(sounds->formReturn);
    }
}

void CCarState::EndBoost() {
    boostCounter = secondStageCounter = 0;
    boostCooldown = Spec().boostCooldown;
    afterglowCounter = 20;
    PlayCarEffect(kBoostEndSound);
    boostGearingFactor = 1.0;
    StopBoostSound();
}

void CCarState::StartBoost(const MachineSpec& s) {
    boostLength = s.boostLength;
    // StepDrive multiplies the overall ratio by this factor, so at a given speed and full clutch
    // the raw engine speed falls to 71.5 percent until EndBoost sets it back to 1.
    boostGearingFactor = 0.715;
    boostCounter = 1;
    if (boostsRemaining > 0) --boostsRemaining;
    ++boostsUsed;
}

// From a boost that has not yet run to the threshold, as from one that has just passed it.
void CCarState::StartSecondStage(const MachineSpec& s) {
    // With a threshold of 100 and a pull-back of 30, a counter of 105 becomes 75, and a counter of
    // 40 is first raised to 101 and becomes 71. The boost then runs on from there to boostLength.
    boostCounter = std::max(boostCounter, s.secondStageThreshold + 1) - s.secondStagePullBack;
    secondStageCounter = 1;
}

void CCarState::StepBoostEvent(const MachineSpec& s) {
    // Must come before the ending test: the press that opens the second stage sets its counter to
    // 1, which is neither single stage nor settled, so the same press does not also end the boost.
    if (s.boostKind == kBoostKindTwoStage && boostCounter > s.secondStageThreshold && boostEvent &&
        secondStageCounter == 0)
        StartSecondStage(s);

    const bool running = boostCounter > 0;
    const bool singleStage = running && secondStageCounter == 0;
    const bool secondStageSettled = secondStageCounter > 1;
    const bool braking = brake > 0.5f;
    if ((boostEvent && (singleStage || secondStageSettled)) ||
        (braking && (singleStage || secondStageSettled)) ||
        (running && boostCounter >= boostLength)) {
        EndBoost();
    }

    // Tested after EndBoost has set the cooldown, so with a non-zero cooldown the press that ends
    // a boost cannot start the next one in the same step.
    if (s.boostKind != kBoostKindNone && form == s.boostForm && boostCooldown == 0 &&
        boostsRemaining > 0 && speed > s.boostMinimumSpeed && boostEvent && boostCounter == 0)
        StartBoost(s);
}

// Boosting while the code is non-zero, in the second stage at once on code 2; ended only when
// the code is 0.
void CCarState::FollowBoostCode(const MachineSpec& s) {
    if (s.boostKind == kBoostKindNone) return;
    if (followedBoostCode == 0) {
        if (boostCounter > 0 || secondStageCounter > 0) EndBoost();
        return;
    }
    // Cooldown, remaining boosts, form and speed are not checked here, nor is the boost's length:
    // a remote car follows the code alone.
    if (boostCounter == 0) StartBoost(s);
    if (followedBoostCode == 2 && s.boostKind == kBoostKindTwoStage && secondStageCounter == 0)
        StartSecondStage(s);
}

void CCarState::StepBoost() {
    const MachineSpec& s = Spec();
    if (secondStageCounter > 0) ++secondStageCounter;
    if (boostCounter > 0) ++boostCounter;
    if (boostCooldown > 0) --boostCooldown;
    // Set to 21 and lowered at once, so it stays at 20 throughout a boost. EndBoost sets 20 after
    // this countdown, and the value then falls by one per step to 0.
    if (boostCounter > 0) afterglowCounter = 21;
    if (afterglowCounter > 0) --afterglowCounter;

    if (driverKind == kDriverRemote)
        FollowBoostCode(s);
    else
        StepBoostEvent(s);

    // The torque grows with speed and waits until the counter has passed torqueDelay. A second
    // stage whose pull-back takes the counter to the delay or under it gets no torque until the
    // counter has passed it again.
    if (secondStageCounter > 0 && boostCounter > s.torqueDelay) {
        boostTorque = s.secondStageCoefficient * speed;
    } else if (boostCounter > 0 && boostCounter > s.torqueDelay) {
        boostTorque = s.boostCoefficient * speed;
    } else {
        boostTorque = 0;
    }
}

void CCarState::PlayBoostSounds() {
    if (IsCpuDriven() || boostCounter <= 0) return;
    int32_t ids[kMaxBoostSoundsPerStep];
    const int count = BoostSoundsAt(machineType, boostCounter, secondStageCounter,
                                    Spec().secondStageThreshold, ids);
    for (int i = 0; i < count; ++i) PlayCarEffect(ids[i]);
}

// The thrust is the player's sound: another car's boost ending must not cut it.
void CCarState::StopBoostSound() {
    if (PlaysSounds()) StopEffect(kBoostThrustSound);
}

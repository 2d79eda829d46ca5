// One fixed step of a car, in the order the parts depend on each other.
#include "race/car/car_state.h"

#include <algorithm>

#include "app/frame_timer.h"
#include "race/car/car_physics_sounds.h"

namespace {

void MarkProfile(const CCarState& car, int mark) {
    if (car.driverKind == kDriverLocal && g_frameTimer != nullptr) g_frameTimer->Mark(mark);
}

}  // namespace

void CCarState::Step() {
    // StepLateralMotion scales steeringApplied down on banked stretches, so it is copied afresh
    // from the input each step; otherwise the reductions would pile up from step to step.
    steeringApplied = steeringInput;
    StepGearbox();
    StepForm();
    StepBoost();
    PlayBoostSounds();
    StepDrive();
    StepWeightBalance();
    StepLateralStiffness();
    StepLateralMotion();
    StepYaw();
    StepGrip();
    MarkProfile(*this, 2);
    StepGroundAndWalls();
    MarkProfile(*this, 4);
    StepCarContact();
    StepAnimation();
    StepAttitude();
    StepDetailLevel();
    ++stepCounter;
    clutch = 1.0f;
}

void CCarState::StepGearbox() {
    const MachineSpec& s = Spec();
    previousGear = gear;
    if (transmission == 0 && autopilot == 0) {
        if (shiftUpEvent) ++gear;
        if (shiftDownEvent) --gear;
    } else if (clutch != 0) {
        // The automatic choice by engine speed comes before the driver's own shift events, and the
        // chain changes at most one gear per step. The manual branch above adds both events, so an
        // up and a down together cancel out.
        if (s.upshiftRpm < rpm) {
            ++gear;
        } else if (s.downshiftRpm[std::clamp(gear, 0, kMaxGears - 1)] > rpm) {
            --gear;
        } else if (shiftUpEvent) {
            ++gear;
        } else if (shiftDownEvent) {
            --gear;
        }
    }
    const int32_t top = s.gearCount >= 1 && s.gearCount <= kMaxGears ? s.gearCount - 1 : 0;
    if (gear > top) gear = top;
    if (gear < 0) gear = 0;
    // Compared only after the clamping, so an upshift already in top gear or a downshift in the
    // lowest one makes no sound.
    if (gear != previousGear && !IsCpuDriven()) {
        if (const MachineSounds* sounds = MachineSoundsOf(machineType)) PlayCarEffect(sounds->gearShift);
    }
}

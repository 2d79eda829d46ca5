// Engine, drive and resistance per axle, and the weight shifting between the axles.
#include <algorithm>
#include <cmath>

#include "race/car/car_state.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

double GearRatio(const MachineSpec& s, int32_t gear) {
    return s.gearRatios[std::clamp(gear, 0, kMaxGears - 1)];
}

bool InForms(int32_t form) { return form >= 1 && form <= 3; }

}  // namespace

double EngineTorque(float throttle, double rpm, int32_t machineType) {
    const MachineSpec& s = g_machineSpecs[IsValidMachineType(machineType) ? machineType : 0];
    // A closed throttle above idle brakes the engine in proportion to its speed; at or below idle
    // the result is zero, because the curve value is multiplied by the throttle.
    if (throttle == 0.0f && rpm > s.idleRpm) return -rpm * s.engineBrakeCoefficient;
    // Limited before the conversion, as turning a double too large for the integer type into one
    // is undefined; a negative or non-number rpm counts as 0.
    const int64_t n = rpm > 0 ? static_cast<int64_t>(std::min(rpm, 1.0e9)) : 0;
    // The curve has a point every 2000 rpm. At 5000 the segment is 2 and the remainder 1000 gives
    // a fraction of 0.5, halfway between points 2 and 3. The cap below keeps segment + 1 inside
    // the table.
    int64_t segment = n / 2000;
    if (segment >= kTorqueCurvePoints - 1) segment = kTorqueCurvePoints - 2;
    double t = s.torqueCurve[segment];
    const double fraction = static_cast<double>(n % 2000) * 0.0005;
    if (fraction > 0) t += (s.torqueCurve[segment + 1] - t) * fraction;
    return t * throttle;
}

void CCarState::StepDrive() {
    const MachineSpec& s = Spec();
    engineTorque = EngineTorque(throttle, rpm, machineType) + boostTorque;
    const bool topGearBoost = HasBoostRunning() && gear == s.gearCount - 1;
    // Above the maximum the whole torque, boost included, is replaced by engine braking, except
    // during a boost in top gear.
    if (rpm > s.maximumRpm && !topGearBoost) engineTorque = -rpm * s.engineBrakeCoefficient;

    // The torque still goes through the gear held before this step's shift, while the engine speed
    // further down is worked out with the new gear.
    overallRatio = GearRatio(s, previousGear) * s.finalDrive * boostGearingFactor;
    wheelTorque = overallRatio * engineTorque;
    // At full clutch nothing is added and the term fades by 5 percent per step; an open clutch
    // lets wheel torque gather in it, and it then feeds the engine speed below.
    freeRevTerm = std::max(0.0, ((1.0 - clutch) * wheelTorque / 15.0 + freeRevTerm) * 0.95);
    driveTerm = clutch * wheelTorque;
    const double wheelCircumference = kTwoPi * s.wheelRadius;
    frontDrive = driveTerm * s.frontDriveShare / wheelCircumference;
    rearDrive = driveTerm * s.rearDriveShare / wheelCircumference;

    dragCoefficient = InForms(form) ? s.formDragCoefficient : s.dragCoefficient;
    airDrag = speed * speed * dragCoefficient * 0.025;
    rollingResistance = speed * mass * 0.00049;
    // Doubled once per wheel off the main surface, so two such wheels make it 4 times as large and
    // four make it 16 times.
    for (int32_t onMain : wheelOnMainSurface)
        if (onMain == 0) rollingResistance *= 2;
    frontResistance = rollingResistance * longitudinalBalance + 0.5 * airDrag;
    rearResistance = rollingResistance * (1.0 - longitudinalBalance) + 0.5 * airDrag;
    // The brakes act against the direction of motion, and at exactly zero speed they add nothing,
    // so they cannot set a standing car moving.
    if (speed > 0) {
        frontResistance += brake * frontAxleLoad * s.friction;
        rearResistance += brake * rearAxleLoad * s.friction;
    } else if (speed < 0) {
        frontResistance -= brake * frontAxleLoad * s.friction;
        rearResistance -= brake * rearAxleLoad * s.friction;
    }

    const double frontDeviation = steeringApplied + attitude.y - travelDirection;
    const double rearDeviation = attitude.y - travelDirection;
    if (speed < 0) {
        frontCorneringDrag = rearCorneringDrag = 0;
    } else {
        // Below a speed of 30 the steering is left out of the front angle, so turned wheels cost
        // no cornering drag of their own at low speed.
        const double frontAngle = speed >= 30 ? frontDeviation : rearDeviation;
        frontCorneringDrag = std::fabs(std::sin(frontAngle) * frontAxleLoad * s.friction);
        rearCorneringDrag = std::fabs(std::sin(rearDeviation) * rearAxleLoad * s.friction);
    }

    acceleration = (std::cos(frontDeviation) * frontGrip * frontDrive - frontResistance -
                    frontCorneringDrag + std::cos(rearDeviation) * rearGrip * rearDrive -
                    rearResistance - rearCorneringDrag) /
                   mass;
    if (AllWheelsOnGround()) {
        acceleration += ((wheelHeights[2] + wheelHeights[3]) / 2.0 -
                         (wheelHeights[0] + wheelHeights[1]) / 2.0) *
                        0.003;
    }
    speed += acceleration;

    overallRatio = GearRatio(s, gear) * s.finalDrive * boostGearingFactor;
    driveTerm = clutch * overallRatio * speed + (1.0 - clutch) * freeRevTerm;
    rawRpm = driveTerm / wheelCircumference * 60.0;
    rpm = std::max(rawRpm, static_cast<double>(s.idleRpm));

    // The shown engine speed follows the real one by at most 500 per step: a jump from 3000 to
    // 6000 takes six steps.
    const double needle = std::clamp(rpm - rpmDisplay, -500.0, 500.0);
    rpmDisplay += needle;
}

void CCarState::StepWeightBalance() {
    const MachineSpec& s = Spec();
    // The front axle's share of the weight drifts back to one half, rises under braking and falls
    // under acceleration. From 0.5, an acceleration of -1 gives 0.52. StepGrip turns this share
    // into axle loads.
    longitudinalBalance = (longitudinalBalance - 0.5) * 0.99 + 0.5;
    if (acceleration < 0) {
        longitudinalBalance += acceleration * acceleration * 0.02;
    } else if (acceleration > 0) {
        longitudinalBalance -= acceleration * acceleration * 0.02;
    }
    longitudinalBalance = std::clamp(longitudinalBalance, 0.3, 0.7);
    weightTransferShift = static_cast<float>((1.0 - 2.0 * longitudinalBalance) * s.weightTransferRange);
    // StepLateralMotion runs later in the step, so lateralForce here is still the previous step's.
    lateralBalance = std::clamp((lateralBalance - 0.5) * 0.9 + lateralForce * 0.0000002 + 0.5, 0.0, 1.0);
}

void CCarState::StepLateralStiffness() {
    if (!IsCpuDriven() && autopilot == 0 && InForms(form)) {
        frontStiffness = rearStiffness = Spec().formLateralStiffness * 1.5;
    } else {
        // The two stiffnesses always add up to 3: an even balance gives 1.5 each, and a front
        // share of 0.7 gives 1.7 and 1.3.
        frontStiffness = longitudinalBalance + 1.0;
        rearStiffness = (1.0 - longitudinalBalance) + 1.0;
    }
}

// Lateral forces, the arc the car moves along, its yaw and the grip of both axles.
#include <algorithm>
#include <cmath>

#include "app/game_state.h"
#include "base/vector_math.h"
#include "race/car/car_state.h"
#include "race/course/course_collision.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

bool OnBankedStretch(float kind) { return kind == kRouteKindBanked || kind == kRouteKindSteepBank; }

}  // namespace

void CCarState::StepLateralMotion() {
    const MachineSpec& s = Spec();
    if (OnBankedStretch(SectionKind())) {
        // Banking weakens the steering as slope and speed grow, but never below a tenth: a slope
        // of 0.5 at speed 50 leaves 0.73 of it. StepYaw later in the step works with the same
        // reduced value.
        steeringApplied *= static_cast<float>(
            std::max(0.1, 1.0 - std::fabs(lateralSlope) * speed * 0.0108));
    }
    const double frontDeviation = steeringApplied + attitude.y - travelDirection;
    const double rearDeviation = attitude.y - travelDirection;
    const double effectiveSpeed = speed < 15 ? 2.0 * s.yawReferenceSpeed : speed;
    const double k = effectiveSpeed * mass;
    frontLateralForce = std::sin(frontDeviation) * frontStiffness * frontGrip * loadMultiplier * k;
    rearLateralForce = std::sin(rearDeviation) * rearStiffness * rearGrip * loadMultiplier * k;
    lateralForce = speed < 1.5 ? 0.0 : frontLateralForce + rearLateralForce;

    // The radius comes from the side force as speed squared times mass over force, its sign giving
    // the side of the turn. Zero does not mean a tight turn but straight travel, which the test on
    // yawChange relies on. The limits below keep the sign and only widen the turn.
    turnRadius = std::fabs(lateralForce) > 1 ? speed * speed * mass / lateralForce : 0.0;
    const double minimumRadius = s.turnRadiusNumerator / std::sin(s.turnRadiusAngle);
    if (turnRadius > 0 && turnRadius < minimumRadius) turnRadius = minimumRadius;
    if (turnRadius < 0 && turnRadius > -minimumRadius) turnRadius = -minimumRadius;

    yawChange = 0;
    if (turnRadius != 0) {
        // Half the angle of the arc travelled this step.
        const Vector3 start = {static_cast<float>(10.0 * turnRadius), 0, 0};
        const Vector3 end = Vec3RotateAboutY(start, static_cast<float>(speed / turnRadius / 60.0));
        const float dx = end.x - start.x, dz = end.z - start.z;
        // The chord of an arc leans by half the arc's angle, so a turn of 0.02 radians gives 0.01,
        // with the sign of the turn kept. When dx is almost zero the step counts as straight.
        if (dx <= -0.00001f || dx >= 0.00001f) yawChange = std::atan2(dz, -dx) + kHalfPi;
    }

    previousPosition = position;
    // Direction 0 points along negative z, and a speed of 60 covers 10 units per step. The vector
    // is level; height is set by StepGroundAndWalls.
    stepVector = Vec3RotateAboutY({0, 0, static_cast<float>(-speed / 6.0)},
                                       static_cast<float>(travelDirection + yawChange));
    position = {position.x + stepVector.x, position.y + stepVector.y, position.z + stepVector.z};
    travelDirection = WrapAngle(static_cast<float>(travelDirection + yawChange));
}

void CCarState::StepYaw() {
    const MachineSpec& s = Spec();
    const double frontDeviation = steeringApplied + attitude.y - travelDirection;
    const double rearDeviation = attitude.y - travelDirection;
    // The old rate is part of the sum and is damped along with the new moments, so spin builds up
    // and dies away over several steps. The grips are the previous step's, since StepGrip runs
    // afterwards.
    yawRate = (std::sin(frontDeviation) * (frontDrive - frontResistance) * frontStiffness * frontGrip +
               frontLateralForce -
               (std::sin(rearDeviation) * (rearDrive - rearResistance) * rearStiffness * rearGrip +
                rearLateralForce) +
               yawRate) *
              s.yawDamping;
    if (speed >= 1.5) {
        attitude.y += static_cast<float>(yawRate / yawInertia / std::max(speed, s.yawReferenceSpeed) *
                                         std::min(speed, 15.0) * 0.01);
    } else {
        // Almost at a standstill the spin is dropped and the travel direction snaps to the body's,
        // so no slip angle is left over for when the car moves off.
        yawRate = 0;
        travelDirection = attitude.y;
    }
    if (HasSectionTable()) {
        const float kind = SectionKind();
        double drift;
        if (kind == kRouteKindSteepBank) {
            drift = speed * lateralSlope * 0.00005;
        } else if (kind == kRouteKindBanked) {
            drift = speed * lateralSlope * 0.00008;
        } else {
            drift = std::sin(attitude.z) * speed * 0.0002;
        }
        // Added to both angles alike, so the drift bends the car's path without changing its slip
        // angle.
        attitude.y += static_cast<float>(drift);
        travelDirection += static_cast<float>(drift);
    }
    attitude.y = WrapAngle(attitude.y);
}

void CCarState::StepGrip() {
    const MachineSpec& s = Spec();
    frontAxleLoad = mass * loadMultiplier * longitudinalBalance * 19.6;
    rearAxleLoad = mass * loadMultiplier * (1.0 - longitudinalBalance) * 19.6;
    // A demand within 0.1 of zero becomes 1, so the ratio in the grip formula never divides by a
    // value near zero.
    auto demand = [](double d) { return d > -0.1 && d < 0.1 ? 1.0 : std::fabs(d); };
    const double frontDemand = demand(speed * mass * longitudinalBalance + frontDrive);
    const double rearDemand = demand(speed * mass * (1.0 - longitudinalBalance) + rearDrive);
    const double floor = std::max(0.0, s.baseGrip + (g_gameState.course == 7 ? 0.2 : 0.0));
    auto grip = [floor](double load, double need) {
        // Grip drops when the load cannot meet the demand: with a floor of 0.5 and a load of half
        // the need it is 0.5 + 0.5 * 0.6 = 0.8.
        return load < need ? floor + load / need * (1.1 - floor) : 1.0;
    };
    frontGrip = grip(frontAxleLoad, frontDemand);
    rearGrip = grip(rearAxleLoad, rearDemand);
    const double rollGrip = std::fabs(std::sin(attitude.z)) * speed * 0.001;
    frontGrip += rollGrip;
    rearGrip += rollGrip;
    if (form == 1 || form == 2) {
        // Forms 1 and 2 lose grip while speed * 3.6 is under 250: at 200 the factor is 0.96, at a
        // standstill 0.8, and from 250 up it stays 1.
        const double fast = 1.0 + 0.2 * std::min(0.0, (speed * 3.6 - 250.0) * 0.004);
        frontGrip *= fast;
        rearGrip *= fast;
    }
}

/*
 * Builds a car's starting state, takes over the player's controls and answers questions about its
 * machine, section, wheels and sounds. Reset wipes the record and refills it from the machine's
 * spec, so it has to run before the other methods, and before InitLapTracker and AddRival, whose
 * results it would erase. ComputeWheelPoints derives the wheel offsets and positions from
 * position, attitude and weight shift, and Reset and SetPosition call it once those are in place.
 * Section queries go through IsValidSection, so a car without a table simply reads as standing on
 * no section.
 */
#include "race/car/car_state.h"

#include <cmath>
#include <cstring>

#include "app/game_state.h"
#include "input/control_mapping.h"
#include "race/car/lap_tracker.h"
#include "race/effects/smoke_trails.h"

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Booster smoke trails per machine type.
int32_t SmokeTrailCount(int32_t type) {
    // No type may exceed four, the number of smoke trail slots in a car.
    switch (type) {
        case 2: return 4;
        case 3: return 3;
        case 0: case 5: case 8: return 2;
        case 4: case 7: return 1;
        default: return 0;
    }
}

}  // namespace

void CCarState::TakeControls(const CInputRecord& record) {
    // The input record and the car count steering the opposite way round.
    steeringInput = record.steering * Spec().steeringLockDegrees * -kDegreesToRadians;
    // Pedals and events are overwritten on each call, zeros included, so an event from an earlier
    // record does not linger.
    throttle = record.throttle;
    brake = record.brake;
    boostEvent = record.boostEvent;
    transformEvent = record.transformEvent;
    shiftUpEvent = record.shiftUpEvent;
    shiftDownEvent = record.shiftDownEvent;
}

const MachineSpec& CCarState::Spec() const {
    // An invalid type reads row 0, so the reference is valid even if machineType was changed after
    // Reset.
    return g_machineSpecs[IsValidMachineType(machineType) ? machineType : 0];
}

bool CCarState::IsValidSection(int32_t section) const {
    // Refuses the starting value -1 as well as any index past the table, and must be asked before
    // the table is indexed.
    return HasSectionTable() && section >= 0 && section < sectionCount;
}

float CCarState::SectionKind() const {
    return IsValidSection(currentSection) ? sectionTable[currentSection].kind : kNoSectionKind;
}

bool CCarState::PlaysSounds() const {
    return carId == g_gameState.playerRacer && driverKind != kDriverCpu;
}

bool CCarState::AllWheelsOnGround() const {
    // Status 0 means grounded; a single wheel with another value is enough to fail.
    for (int32_t status : wheelGroundStatus)
        if (status != 0) return false;
    return true;
}

bool CCarState::IsFiniteMotion(const float receivedPosition[3], float heading, double speed) {
    // One bad component rejects the whole set. NaN has to be caught here because it passes through
    // std::clamp unchanged.
    return std::isfinite(receivedPosition[0]) && std::isfinite(receivedPosition[1]) &&
           std::isfinite(receivedPosition[2]) && std::isfinite(heading) && std::isfinite(speed);
}

void CCarState::ComputeWheelPoints() {
    const MachineSpec& s = Spec();
    // Pitch acts first, then heading, then roll.
    using namespace platform::gfx;
    const Matrix rotation = MatrixMultiply(
        MatrixMultiply(MatrixRotationX(attitude.x), MatrixRotationY(attitude.y)),
        MatrixRotationZ(attitude.z));
    for (int i = 0; i < 4; ++i) {
        // The points start in the car's own plane at height 0, and the weight shift slides all
        // four along its length before the rotation.
        const Vector3 point = {s.wheelPoints[i][0], 0, s.wheelPoints[i][1] + weightTransferShift};
        // Offsets stay relative to the car because StepAttitude builds the orientation from them;
        // only the positions include where the car stands.
        wheelOffsets[i] = Vec3TransformPoint(point, rotation);
        wheelPositions[i] = {position.x + wheelOffsets[i].x, position.y + wheelOffsets[i].y,
                             position.z + wheelOffsets[i].z};
    }
}

void CCarState::Reset(int32_t id, int32_t type, const char* driverName, int32_t kind,
                      const float startPosition[3], float heading) {
    // Plain data: cleared whole, padding included, so equal cars compare equal byte for byte.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    carId = id;
    // Stored before Spec() is read below, since Spec looks the row up by this field.
    machineType = IsValidMachineType(type) ? type : 0;
    std::memset(name, 0, sizeof name);
    // Copies at most 15 characters into the zeroed array, so a longer name is cut and the last
    // byte remains the terminator.
    std::strncpy(name, driverName != nullptr ? driverName : "UNKNOWN", kCarNameLength - 1);
    const MachineSpec& s = Spec();

    mass = s.mass;
    loadMultiplier = s.loadMultiplier;
    yawInertia = static_cast<double>(s.yawInertiaFactor) * s.mass;
    transmission = g_gameState.transmission;
    driverKind = kind;
    autopilot = 0;
    replaysCpuDriver = 0;

    position = {startPosition[0], startPosition[1], startPosition[2]};
    previousPosition = position;
    // Starts in the middle of the range. ComputeWheelPoints adds it to the wheel points, so it
    // must be set before that call.
    weightTransferShift = 0.5f * s.weightTransferRange;
    attitude = {0, heading, 0};
    // The zero roll equals the roll set above, so the first squeal test sees no change.
    previousAttitude = drawAngles = {0, 0, 0};
    lateralSlope = 0;
    // Moving the way it faces: a car that starts off sideways would slide on its first step.
    travelDirection = heading;
    orientation = platform::gfx::MatrixIdentity();

    rpm = rawRpm = 0;
    boostGearingFactor = 1.0;
    engineTorque = wheelTorque = freeRevTerm = driveTerm = 0;
    frontDrive = rearDrive = frontResistance = rearResistance = 0;
    dragCoefficient = airDrag = rollingResistance = acceleration = speed = overallRatio = 0;
    // Both axles get the same load, in line with the balances of 0.5 below: a mass of 1000 with a
    // multiplier of 1 puts 4900 on each.
    frontAxleLoad = rearAxleLoad = mass * loadMultiplier * 4.9;
    frontCorneringDrag = rearCorneringDrag = 0;
    frontGrip = rearGrip = frontStiffness = rearStiffness = 1.0;
    longitudinalBalance = lateralBalance = 0.5;
    turnRadius = 0;
    gear = previousGear = 0;
    steeringInput = steeringApplied = 0;
    yawChange = lateralForce = frontLateralForce = rearLateralForce = yawRate = 0;
    throttle = brake = clutch = 0;
    boostEvent = transformEvent = shiftUpEvent = shiftDownEvent = 0;
    stepVector = {0, 0, 0};
    frontAxlePoint = {0, 0, 0};

    // Needs the machine type, position, attitude and weight shift, all set by now.
    ComputeWheelPoints();
    previousWheelPositions[0] = previousWheelPositions[1] = previousWheelPositions[2] =
        previousWheelPositions[3] = {0, 0, 0};

    for (int i = 0; i < 4; ++i) {
        wheelGroundStatus[i] = wheelOnMainSurface[i] = wheelWallHit[i] = 0;
        wallCrossings[i] = wallDirections[i] = {0, 0, 0};
        wheelHeights[i] = 0;
    }
    groundNormal = {0, 0, 0};
    rpmDisplay = 0;
    wheelSpinAngle = steeringAngle = rideHeightValue = suspensionSwingAngle = 0;
    drawScale = 1.0f;
    drawMode = kDrawFull;
    reflectionFlag = shadowFlag = flameFlag = wheelFlag = 1;
    mirrorFlag = 0;
    form = previousForm = formChangeRemaining = 0;
    formChangeLength = 1;
    armsVisible = 1;
    boostCounter = secondStageCounter = boostLength = boostCooldown = afterglowCounter = 0;
    boostTorque = 0;
    boostsRemaining = s.boostsPerRace;
    boostsUsed = 0;
    followedBoostCode = 0;

    // The lap tracker starts empty until InitLapTracker hands it the course's lines.
    checkpointList = sectionTable = nullptr;
    checkpointCount = sectionCount = 0;
    // Neither value can be a table index, and they differ from each other, so the car counts as on
    // no section.
    currentSection = -1;
    previousSection = -2;

    for (CCarState*& rival : rivals) rival = nullptr;
    rivalCount = 0;
    for (int i = 0; i < 4; ++i) emitterMatrices[i] = cornerMatrices[i] = platform::gfx::MatrixIdentity();
    engineSoundValue = skidSoundValue = corneringSoundValue = 0;
    specialSurfaceSoundValue = rumbleSoundValue = 0;
    wallSoundTimer = carSoundTimer = squealTimer = 0;
    nameLabelHandles[0] = nameLabelHandles[1] = -1;

    const int32_t trails = SmokeTrailCount(machineType);
    // Slots past the type's trail count hold -1: type 3 spawns three trails and leaves the last
    // slot at -1.
    for (int i = 0; i < 4; ++i) smokeTrailSlots[i] = i < trails ? GetSmokeManager().Spawn(machineType) : -1;
    stepCounter = 0;
}

// Stops the car at the new place but keeps its attitude, gear and previous position.
void CCarState::SetPosition(const float newPosition[3]) {
    position = {newPosition[0], newPosition[1], newPosition[2]};
    speed = 0;
    clutch = 0;
    // The wheels move with the car, so the next wall test starts where it now stands.
    ComputeWheelPoints();
}

void CCarState::AddRival(CCarState* other) {
    // Keeps the pointer without owning it, so the other car must stay at its address for as long
    // as it is listed here.
    if (rivalCount < kMaxRivals) rivals[rivalCount++] = other;
}

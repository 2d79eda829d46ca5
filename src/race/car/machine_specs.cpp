/*
 * Builds the constant tables that give each machine type its physics, boost, gearbox and body
 * points, along with the menu order, rivals and names. Each builder copies a finished row,
 * overwrites what differs and returns the copy, so a field it leaves alone keeps the value of the
 * row it started from. Changing kSixWheeler therefore changes other machines too, and changing
 * LowRevver also reaches Hauler and Prototype. The machine type is the index into the specs, the
 * rival rows and the names, so these tables must keep the same order.
 */
#include "race/car/machine_specs.h"

namespace {

// The telling row: the six-wheeled machine with the two-stage boost. Every other row starts
// from it and states where it differs.
constexpr MachineSpec kSixWheeler = {
    .formKind = kFormKindToggle,
    .transformAnimationLength = 12,
    .boostFormAnimationLength = 6,
    .boostKind = kBoostKindTwoStage,
    .boostForm = 1,
    .boostMinimumSpeed = 55.5556,
    .boostCoefficient = 0.7,
    .secondStageCoefficient = 2.0,
    .torqueDelay = 20,
    .boostCooldown = 600,
    .boostLength = 230,
    .secondStageThreshold = 180,
    .secondStagePullBack = 100,
    .boostsPerRace = 3,
    .gearCount = 6,
    .gearRatios = {3.9, 2.6, 2.0, 1.8, 1.58, 1.4, 0},
    .finalDrive = 4.0,
    .maximumRpm = 23500,
    .idleRpm = 2000,
    .torqueCurve = {0, 21, 26, 31, 37, 43, 49, 55, 62, 70, 72, 71, 70, 60, 55},
    .engineBrakeCoefficient = 0.0004f,
    .dragCoefficient = 0.285f,
    .formDragCoefficient = 0.06f,
    .formLateralStiffness = 0.3,
    .friction = 0.008,
    .yawReferenceSpeed = 30,
    .yawDamping = 0.97,
    .baseGrip = 0.6,
    .loadMultiplier = 2.0,
    .soundFactor = 0.005f,
    .frontDriveShare = 0,
    .rearDriveShare = 1,
    .steeringLockDegrees = 22,
    .formSteeringLockDegrees = 9,
    .turnRadiusNumerator = 2.5f,
    .turnRadiusAngle = 30,
    .weightTransferRange = 1.8f,
    .yawInertiaFactor = 96,
    .wheelPoints = {{8.41f, -24.16f}, {-8.41f, -24.16f}, {16.4f, 21.03f}, {-16.4f, 21.03f}},
    .sparkPoints = {{2, 0, 15}, {-2, 0, 15}},
    .bodyRollFactor = 0.15f,
    .bodyPitchFactor = -0.3f,
    .wheelRadius = 0.33,
    .mass = 1000,
    .upshiftRpm = 22000,
    .downshiftRpm = {12000, 14000, 15000, 17000, 17000, 15500, 0},
    .emitterPoints = {{-10.1f, 9.52f, 26}, {10.1f, 9.52f, 26}, {-5.2f, 7.6f, 27}, {5.2f, 7.6f, 27}},
    .emitterCount = 2,
    .cornerPoints = {{-8.45f, 0, -12.7f}, {8.45f, 0, -12.7f}, {-10.7f, 0, 12.6f}, {10.7f, 0, 12.6f}},
};

// Groups the values that belong to one set of ratios, so that a builder cannot change the gears
// and forget the shift points. A six-gear box fills the seventh slot of both arrays with 0.
struct Gearbox {
    int32_t count;
    double ratios[kMaxGears];
    double finalDrive;
    int32_t maximumRpm, upshiftRpm;
    int32_t downshiftRpm[kMaxGears];
};

struct Footprint {
    float frontX, frontZ, rearX, rearZ;  // wheels mirrored about x = 0
};

// The idle speed is not part of the gearbox: the builders leave it alone, so all rows idle at the
// base row's 2000 rpm.
constexpr void SetGearbox(MachineSpec& s, const Gearbox& g) {
    s.gearCount = g.count;
    s.finalDrive = g.finalDrive;
    s.maximumRpm = g.maximumRpm;
    s.upshiftRpm = g.upshiftRpm;
    // Copies all the slots and not just the first count, so no seventh gear is left over when a
    // six-gear box replaces a seven-gear one.
    for (int i = 0; i < kMaxGears; ++i) {
        s.gearRatios[i] = g.ratios[i];
        s.downshiftRpm[i] = g.downshiftRpm[i];
    }
}

// The array reference fixes the size: a list of more than 15 values does not compile, but a
// shorter one would be filled up with zeros and leave no torque at high revs.
constexpr void SetTorqueCurve(MachineSpec& s, const float (&curve)[kTorqueCurvePoints]) {
    for (int i = 0; i < kTorqueCurvePoints; ++i) s.torqueCurve[i] = curve[i];
}

// Wheels, dust corners under the tyres and tail pipes at the back of the body.
constexpr void SetFootprint(MachineSpec& s, const Footprint& f, float pipeX, float pipeZ) {
    // Wheels go +x before -x, front pair first, as wheelPoints requires. With a front of (9, -22),
    // wheel 0 is at (9, -22) and wheel 1 at (-9, -22).
    const float wheels[4][2] = {
        {f.frontX, f.frontZ}, {-f.frontX, f.frontZ}, {f.rearX, f.rearZ}, {-f.rearX, f.rearZ}};
    for (int i = 0; i < 4; ++i) {
        s.wheelPoints[i][0] = wheels[i][0];
        s.wheelPoints[i][1] = wheels[i][1];
    }
    // Corners go -x before +x, the other way round from the wheels, so corner 0 lies under wheel 1
    // and corner 1 under wheel 0. Code that pairs the two arrays by index would swap left and
    // right.
    const float corners[4][2] = {
        {-f.frontX, f.frontZ}, {f.frontX, f.frontZ}, {-f.rearX, f.rearZ}, {f.rearX, f.rearZ}};
    for (int i = 0; i < 4; ++i) {
        s.cornerPoints[i][0] = corners[i][0];
        s.cornerPoints[i][1] = 0;
        s.cornerPoints[i][2] = corners[i][1];
    }
    // Only the x of the first pipe is given; the second mirrors it, and both sit at height 0.
    s.sparkPoints[0][0] = pipeX;
    s.sparkPoints[1][0] = -pipeX;
    for (int i = 0; i < 2; ++i) {
        s.sparkPoints[i][1] = 0;
        s.sparkPoints[i][2] = pipeZ;
    }
}

constexpr void SetEmitters(MachineSpec& s, int32_t count, const float (&points)[4][3]) {
    // All four points are copied whatever the count, so that none of the base row's nozzles stay
    // behind in the unused slots.
    s.emitterCount = count;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) s.emitterPoints[i][k] = points[i][k];
}

constexpr float kNoEmitters[4][3] = {};

// Types 1 and 6: front-driven, seven close gears, one long boost, no nozzles.
constexpr MachineSpec FrontDriver(float drag, double finalDrive, float yawInertia) {
    // The form kind and boostForm 1 stay as in the base row: the driver still toggles forms, and a
    // boost starts from form 1.
    MachineSpec s = kSixWheeler;
    s.boostKind = kBoostKindSingle;
    s.boostLength = 350;
    // Choosing the single boost does not clear the base row's two-stage numbers, so the threshold,
    // the pull-back and the second coefficient are each set to 0. Other builders that switch to a
    // single boost do the same.
    s.secondStageThreshold = 0;
    s.secondStagePullBack = 0;
    s.boostCoefficient = 0.55;
    s.secondStageCoefficient = 0;
    // The final drive is a parameter because it sets types 1 and 6 apart: seventh gear comes to
    // 1.48 × 4.3 = 6.36 overall for type 1 and 1.48 × 4.2 = 6.22 for type 6, which is the taller.
    SetGearbox(s, {7, {3.6, 2.75, 2.25, 1.98, 1.78, 1.6, 1.48}, finalDrive, 23500, 23400,
                   {11000, 13500, 15000, 16500, 17500, 18000, 18000}});
    // Torque peaks at 68 on points 11 and 12, that is at 22000 and 24000 rpm, so the upshift at
    // 23400 falls on the flat top of the curve.
    SetTorqueCurve(s, {0, 24, 30, 35, 40, 45, 50, 55, 60, 64, 67, 68, 68, 64, 58});
    s.dragCoefficient = drag;
    s.formDragCoefficient = 0.07f;
    s.formLateralStiffness = 0.34;
    s.yawDamping = 0.965;
    s.baseGrip = 0.62;
    s.frontDriveShare = 1;
    s.rearDriveShare = 0;
    s.steeringLockDegrees = 18;
    s.formSteeringLockDegrees = 2;
    s.yawInertiaFactor = yawInertia;
    s.weightTransferRange = 1.5f;
    s.bodyRollFactor = 0.18f;
    s.bodyPitchFactor = -0.25f;
    SetFootprint(s, {9.0f, -22.0f, 12.5f, 20.0f}, 3.0f, 22.5f);
    SetEmitters(s, 0, kNoEmitters);
    return s;
}

// Type 2: heavy, big-torque, four nozzles and an earlier second stage.
constexpr MachineSpec HeavyTwoStage() {
    MachineSpec s = kSixWheeler;
    // Boost kind, length and pull-back come from the base row, so the second stage can begin 20
    // steps sooner than its 180 within the same 230-step boost.
    s.secondStageThreshold = 160;
    s.formSteeringLockDegrees = 5;
    // Boost torque grows with speed: at 60 m/s the first stage gives 0.8 × 60 = 48 and the second
    // 2.2 × 60 = 132, against 42 and 120 for the base row.
    s.boostCoefficient = 0.8;
    s.secondStageCoefficient = 2.2;
    SetGearbox(s, {6, {3.7, 2.55, 2.0, 1.78, 1.6, 1.45, 0}, 4.0, 23500, 22000,
                   {12000, 14000, 15000, 17000, 17000, 15500, 0}});
    SetTorqueCurve(s, {0, 24, 30, 37, 44, 51, 58, 65, 73, 81, 84, 83, 80, 70, 62});
    s.dragCoefficient = 0.31f;
    s.formDragCoefficient = 0.065f;
    s.formLateralStiffness = 0.28;
    s.yawDamping = 0.972;
    s.baseGrip = 0.58;
    s.weightTransferRange = 2.0f;
    s.yawInertiaFactor = 104;
    s.bodyRollFactor = 0.12f;
    s.bodyPitchFactor = -0.32f;
    // Mass also enters the yaw inertia: 104 × 1200 = 124800 against 96 × 1000 = 96000 for the base
    // row, so this machine turns in more slowly on both counts.
    s.mass = 1200;
    SetFootprint(s, {10.0f, -25.5f, 17.0f, 22.0f}, 2.5f, 27.0f);
    SetEmitters(s, 4, {{-11.5f, 10.0f, 27}, {11.5f, 10.0f, 27}, {-5.5f, 6.5f, 28}, {5.5f, 6.5f, 28}});
    return s;
}

// Type 3: no forms; tall gears and a slippery body: the top-speed machine, slow to get going.
constexpr MachineSpec TopSpeedRunner() {
    MachineSpec s = kSixWheeler;
    s.formKind = kFormKindNone;
    s.boostKind = kBoostKindSingle;
    // Without forms to toggle, the machine is in form 0 when it boosts, so the base row's
    // boostForm 1 must not stay.
    s.boostForm = 0;
    s.boostLength = 410;
    s.secondStageThreshold = 0;
    s.secondStagePullBack = 0;
    s.boostCoefficient = 0.5;
    s.secondStageCoefficient = 0;
    SetGearbox(s, {7, {3.3, 2.5, 2.05, 1.8, 1.64, 1.52, 1.43}, 4.0, 23000, 22000,
                   {11000, 13000, 14500, 16000, 17000, 17500, 17500}});
    // The peak of 81 lies at 24000 rpm, above the 23000 limit, so torque is still climbing when
    // the gearbox shifts up at 22000.
    SetTorqueCurve(s, {0, 20, 25, 30, 35, 41, 47, 54, 61, 69, 76, 80, 81, 76, 68});
    s.dragCoefficient = 0.2f;
    // Equal to the form 0 value, so the drag does not depend on the form. Change both together.
    s.formDragCoefficient = 0.2f;
    s.formLateralStiffness = 0.3;
    s.yawDamping = 0.975;
    s.baseGrip = 0.56;
    s.steeringLockDegrees = 15;
    s.formSteeringLockDegrees = 7;
    s.weightTransferRange = 1.6f;
    s.yawInertiaFactor = 110;
    s.bodyRollFactor = 0.1f;
    s.bodyPitchFactor = -0.2f;
    s.mass = 1200;
    SetFootprint(s, {11.0f, -26.0f, 15.0f, 24.0f}, 2.0f, 29.0f);
    // Two nozzles side by side and a third on the centre line above them. The empty last entry is
    // zero and lies past the count.
    SetEmitters(s, 3, {{-7.0f, 8.0f, 29}, {7.0f, 8.0f, 29}, {0, 11.0f, 29}, {}});
    return s;
}

// Types 4 and 7: light four-wheel-drive machines with short gears: the quickest off the line.
constexpr MachineSpec LightAccelerator(float drag, float yawInertia) {
    MachineSpec s = kSixWheeler;
    s.formKind = kFormKindBoostOnly;
    s.boostKind = kBoostKindSingle;
    // The driver cannot choose a form here, and boosts return to form 0, so that is where a boost
    // has to start.
    s.boostForm = 0;
    s.boostLength = 370;
    s.secondStageThreshold = 0;
    s.secondStagePullBack = 0;
    s.boostCoefficient = 0.6;
    s.secondStageCoefficient = 0;
    // First gear comes to 4.3 × 4.0 = 17.2 overall against 15.6 for the base row, which multiplies
    // the torque at low speed.
    SetGearbox(s, {6, {4.3, 2.9, 2.25, 1.95, 1.7, 1.5, 0}, 4.0, 23000, 22000,
                   {12000, 14000, 15500, 17000, 17000, 16000, 0}});
    SetTorqueCurve(s, {0, 26, 33, 40, 46, 51, 55, 58, 60, 61, 61, 59, 56, 50, 45});
    s.dragCoefficient = drag;
    s.formDragCoefficient = 0.07f;
    s.formLateralStiffness = 0.33;
    s.yawDamping = 0.962;
    s.baseGrip = 0.64;
    // The shares add up to 1, as in the other rows; keep the sum when moving drive between the
    // axles.
    s.frontDriveShare = 0.4;
    s.rearDriveShare = 0.6;
    s.steeringLockDegrees = 22;
    s.formSteeringLockDegrees = 11;
    s.weightTransferRange = 1.4f;
    s.yawInertiaFactor = yawInertia;
    s.bodyRollFactor = 0.2f;
    s.bodyPitchFactor = -0.35f;
    // With 800 kg the yaw inertia is 88 × 800 = 70400 for type 4 and 90 × 800 = 72000 for type 7,
    // the lowest of the table.
    s.mass = 800;
    SetFootprint(s, {8.0f, -19.0f, 11.0f, 18.0f}, 1.8f, 20.5f);
    SetEmitters(s, 1, {{0, 8.5f, 21}, {}, {}, {}});
    return s;
}

// Type 5: the boost-form rear-driver with two nozzles.
constexpr MachineSpec BoostFormRacer() {
    MachineSpec s = kSixWheeler;
    s.formKind = kFormKindBoostOnly;
    s.boostKind = kBoostKindSingle;
    s.boostForm = 0;
    s.boostLength = 400;
    s.secondStageThreshold = 0;
    s.secondStagePullBack = 0;
    s.boostCoefficient = 0.65;
    s.secondStageCoefficient = 0;
    // The final drive of 4.4 shortens all the gears at once: sixth comes to 1.38 × 4.4 = 6.07
    // against 5.6 for the base row, though its own ratio is the lower one.
    SetGearbox(s, {6, {3.8, 2.6, 2.0, 1.78, 1.56, 1.38, 0}, 4.4, 23500, 22000,
                   {12000, 14000, 15000, 16500, 17000, 15500, 0}});
    SetTorqueCurve(s, {0, 22, 27, 32, 38, 44, 50, 57, 64, 71, 74, 73, 71, 62, 56});
    s.dragCoefficient = 0.305f;
    s.formDragCoefficient = 0.065f;
    s.formLateralStiffness = 0.3;
    s.yawDamping = 0.968;
    s.baseGrip = 0.6;
    s.weightTransferRange = 1.7f;
    s.yawInertiaFactor = 98;
    s.bodyRollFactor = 0.15f;
    s.bodyPitchFactor = -0.3f;
    s.mass = 1050;
    SetFootprint(s, {9.5f, -23.0f, 15.5f, 21.0f}, 2.2f, 25.0f);
    SetEmitters(s, 2, {{-8.5f, 8.8f, 25}, {8.5f, 8.8f, 25}, {}, {}});
    return s;
}

// Type 8: the narrow-steering transformer with a long single boost.
constexpr MachineSpec LongBoostTransformer() {
    // The toggled forms, boostForm 1 and the mass of 1000 are kept from the base row.
    MachineSpec s = kSixWheeler;
    s.boostKind = kBoostKindSingle;
    s.boostLength = 380;
    s.secondStageThreshold = 0;
    s.secondStagePullBack = 0;
    s.boostCoefficient = 0.75;
    s.secondStageCoefficient = 0;
    // Sixth gear comes to 1.36 × 4.0 = 5.44 overall, a little taller than the base row's 5.6.
    SetGearbox(s, {6, {3.75, 2.55, 1.98, 1.77, 1.55, 1.36, 0}, 4.0, 23500, 22000,
                   {12000, 14000, 15000, 17000, 17000, 15500, 0}});
    SetTorqueCurve(s, {0, 20, 25, 30, 36, 42, 49, 56, 63, 70, 73, 73, 71, 63, 57});
    s.dragCoefficient = 0.25f;
    s.formDragCoefficient = 0.058f;
    s.formLateralStiffness = 0.29;
    s.yawDamping = 0.972;
    s.baseGrip = 0.59;
    s.steeringLockDegrees = 16;
    s.formSteeringLockDegrees = 5;
    s.weightTransferRange = 1.8f;
    s.yawInertiaFactor = 100;
    s.bodyRollFactor = 0.14f;
    s.bodyPitchFactor = -0.28f;
    SetFootprint(s, {9.0f, -24.0f, 14.5f, 21.5f}, 2.0f, 25.5f);
    SetEmitters(s, 2, {{-9.0f, 9.0f, 25.5f}, {9.0f, 9.0f, 25.5f}, {}, {}});
    return s;
}

// Types 9 to 14: low-revving machines with a low boost threshold and many boosts.
constexpr MachineSpec LowRevver() {
    MachineSpec s = kSixWheeler;
    s.formKind = kFormKindBoostOnly;
    s.boostKind = kBoostKindSingle;
    s.boostForm = 0;
    // This is 80 km/h, where the base row's 55.5556 m/s is 200 km/h.
    s.boostMinimumSpeed = 22.2222;
    s.boostCooldown = 300;
    s.boostLength = 420;
    s.secondStageThreshold = 0;
    s.secondStagePullBack = 0;
    // Also the ceiling in CCarState::AddBoosts, which gives one boost back per lap.
    s.boostsPerRace = 90;
    s.boostCoefficient = 0.35;
    s.secondStageCoefficient = 0;
    SetGearbox(s, {7, {3.9, 2.9, 2.3, 1.95, 1.72, 1.56, 1.45}, 3.46, 17000, 16000,
                   {8000, 10000, 11000, 12000, 12500, 13000, 13000}});
    // Torque peaks at 76 on point 7, at 14000 rpm, so the 16000 upshift comes just past the peak.
    SetTorqueCurve(s, {0, 34, 45, 55, 63, 70, 74, 76, 75, 72, 66, 58, 50, 44, 40});
    s.dragCoefficient = 0.34f;
    s.formDragCoefficient = 0.26f;
    s.formLateralStiffness = 0.36;
    s.yawDamping = 0.96;
    s.baseGrip = 0.66;
    // Both locks are the same, so SteeringLockRadians gives 30 degrees, about 0.52 radians, in any
    // form.
    s.steeringLockDegrees = 30;
    s.formSteeringLockDegrees = 30;
    s.weightTransferRange = 2.2f;
    s.yawInertiaFactor = 90;
    s.bodyRollFactor = 0.25f;
    s.bodyPitchFactor = -0.4f;
    s.mass = 1200;
    SetFootprint(s, {10.5f, -24.0f, 13.0f, 22.0f}, 2.4f, 25.0f);
    SetEmitters(s, 0, {{-4.0f, 7.0f, 25.5f}, {4.0f, 7.0f, 25.5f}, {}, {}});
    return s;
}

// Type 10: the two-tonne hauler: no boost, strong low-revving torque.
constexpr MachineSpec Hauler() {
    // Starts from LowRevver and not from the base row, so the cooldown, boost length and boost
    // count stay in the row although boostKind is none.
    MachineSpec s = LowRevver();
    s.boostKind = kBoostKindNone;
    s.boostCoefficient = 0;
    SetGearbox(s, {7, {3.6, 2.75, 2.25, 1.95, 1.75, 1.6, 1.48}, 3.4, 17000, 16000,
                   {8000, 10000, 11000, 12000, 12500, 13000, 13000}});
    SetTorqueCurve(s, {0, 48, 62, 74, 84, 92, 98, 100, 98, 92, 84, 74, 64, 56, 50});
    s.dragCoefficient = 0.36f;
    s.formDragCoefficient = 0.3f;
    s.yawDamping = 0.975;
    s.baseGrip = 0.62;
    s.steeringLockDegrees = 20;
    s.formSteeringLockDegrees = 20;
    s.yawInertiaFactor = 120;
    s.bodyRollFactor = 0.12f;
    s.bodyPitchFactor = -0.2f;
    // Together with the factor of 120 this gives a yaw inertia of 240000, more than twice
    // LowRevver's 90 × 1200 = 108000.
    s.mass = 2000;
    SetFootprint(s, {12.0f, -28.0f, 14.0f, 26.0f}, 3.5f, 30.0f);
    SetEmitters(s, 0, kNoEmitters);
    return s;
}

// Rows 11 to 14: one further low-revving set, a touch stiffer than type 9.
constexpr MachineSpec Prototype() {
    // Gearbox, torque curve, boost and body points are LowRevver's, so tuning those moves these
    // rows as well.
    MachineSpec s = LowRevver();
    s.dragCoefficient = 0.325f;
    s.baseGrip = 0.67;
    s.yawDamping = 0.958;
    return s;
}

// A form change shorter than 12 steps shows no in-betweens: the machines with frames take 12.
constexpr MachineSpec Framed(MachineSpec s) {
    // The rows passed in already have 12 here from kSixWheeler; what changes is the boost form
    // length, from 6 to 12. The parameter is a copy, so the base row keeps its 6.
    s.transformAnimationLength = 12;
    s.boostFormAnimationLength = 12;
    return s;
}

}  // namespace

// The builders are constexpr, so the table is filled before any dynamic initialiser runs. A new
// row in the middle would renumber the types after it, and the tables below would then point at
// the wrong machines.
const MachineSpec g_machineSpecs[kMachineTypeCount] = {
    kSixWheeler,
    Framed(FrontDriver(0.28f, 4.3, 94)),
    Framed(HeavyTwoStage()),
    TopSpeedRunner(),
    Framed(LightAccelerator(0.315f, 88)),
    Framed(BoostFormRacer()),
    Framed(FrontDriver(0.255f, 4.2, 97)),
    Framed(LightAccelerator(0.295f, 90)),
    Framed(LongBoostTransformer()),
    Framed(LowRevver()),
    Hauler(),
    Prototype(),
    Prototype(),
    Prototype(),
    Prototype(),
};

// Holds types, not menu positions: the third place shows type 9. Each type must appear exactly
// once.
const int32_t g_machineDisplayOrder[kMachineTypeCount] = {0, 5, 9, 2, 8, 10, 4, 7, 1, 6,
                                                          3, 11, 12, 13, 14};

// The row is the player's type. For type 0 the first racer after the player gets 3, the next 6.
// Rows 9 and 10 keep to types 9 and 10, so those race among themselves, and rows 11 to 14 repeat
// row 0.
const int32_t g_rivalMachines[kMachineTypeCount][kRivalMachineCount] = {
    {2, 8, 4, 1, 5, 6, 3},     {0, 2, 8, 4, 6, 5, 3},     {0, 8, 1, 4, 5, 3, 6},
    {2, 0, 4, 1, 8, 3, 5},     {0, 8, 5, 2, 1, 6, 3},     {0, 2, 4, 7, 1, 3, 6},
    {0, 2, 8, 1, 5, 4, 3},     {2, 0, 4, 5, 1, 6, 3},     {0, 2, 4, 5, 3, 1, 6},
    {10, 9, 10, 9, 10, 9, 10}, {9, 10, 9, 10, 9, 10, 9},  {2, 8, 4, 1, 5, 6, 3},
    {2, 8, 4, 1, 5, 6, 3},     {2, 8, 4, 1, 5, 6, 3},     {2, 8, 4, 1, 5, 6, 3},
};

// Indexed by type, not by menu position; go through g_machineDisplayOrder first when listing them
// in menu order.
const char* const kMachineNames[kMachineTypeCount] = {
    "KESTREL", "HALBERD", "MERIDIAN", "CORVANE", "SOLSTICE", "TALON VX", "BRISEIS", "QUASAR",
    "NIMBUS",  "GRANITE", "OBELISK",  "ECHO I",  "ECHO II",  "ECHO III", "ECHO IV"};

// The compiled-in parameter table of the fifteen machine types. Plain data with no
// dependencies, so the content builder can shape the machine meshes from the same points.
#pragma once

#include <cstdint>

constexpr int kMachineTypeCount = 15;
constexpr int kMaxGears = 7;
constexpr int kTorqueCurvePoints = 15;  // torque at 0, 2000, ... 28000 rpm

// Form kinds.
constexpr int32_t kFormKindNone = 0;
constexpr int32_t kFormKindToggle = 1;      // the driver toggles forms 0/1, boosts use 2/3
constexpr int32_t kFormKindBoostOnly = 3;   // boosts use form 2 and return to form 0

// Boost kinds.
constexpr int32_t kBoostKindNone = 0;
constexpr int32_t kBoostKindSingle = 1;
constexpr int32_t kBoostKindTwoStage = 2;

struct MachineSpec {
    int32_t formKind;
    int32_t transformAnimationLength;  // steps
    int32_t boostFormAnimationLength;  // steps
    int32_t boostKind;
    int32_t boostForm;            // the form a boost starts from
    double boostMinimumSpeed;     // m/s
    double boostCoefficient;      // boost torque = coefficient × speed
    double secondStageCoefficient;
    int32_t torqueDelay;          // steps before the boost torque starts
    int32_t boostCooldown;        // steps
    int32_t boostLength;          // steps
    int32_t secondStageThreshold; // steps; 0 without a second stage
    int32_t secondStagePullBack;  // steps taken off the boost counter at the second stage
    int32_t boostsPerRace;
    int32_t gearCount;
    double gearRatios[kMaxGears];
    double finalDrive;
    int32_t maximumRpm;
    int32_t idleRpm;
    float torqueCurve[kTorqueCurvePoints];
    float engineBrakeCoefficient;  // engine braking torque = −rpm × coefficient
    float dragCoefficient;         // form 0
    float formDragCoefficient;     // forms 1 to 3
    double formLateralStiffness;   // both axles, × 1.5, forms 1 to 3, human drivers
    double friction;               // scales brakes and cornering drag
    double yawReferenceSpeed;      // m/s
    double yawDamping;             // per step
    double baseGrip;               // grip floor of an overloaded axle
    double loadMultiplier;
    float soundFactor;             // cornering drag × speed → cornering sound and tyre smoke
    double frontDriveShare;
    double rearDriveShare;
    float steeringLockDegrees;      // form 0
    float formSteeringLockDegrees;  // forms 1 to 3
    float turnRadiusNumerator;      // minimum turn radius = numerator / sin(angle)
    float turnRadiusAngle;          // taken by the sine as it stands, that is as radians
    float weightTransferRange;
    float yawInertiaFactor;         // yaw inertia = factor × mass
    float wheelPoints[4][2];        // (x, z): 0, 1 front (−z), 2, 3 rear; 0 and 2 on +x
    float sparkPoints[2][3];        // exhaust tail pipes
    float bodyRollFactor;
    float bodyPitchFactor;
    double wheelRadius;  // metres
    float mass;          // kg
    int32_t upshiftRpm;
    int32_t downshiftRpm[kMaxGears];  // per current gear
    float emitterPoints[4][3];        // booster nozzles
    int32_t emitterCount;
    float cornerPoints[4][3];         // wheel dust, at the tyres' contact patches
};

extern const MachineSpec g_machineSpecs[kMachineTypeCount];

// The machine types in menu order.
extern const int32_t g_machineDisplayOrder[kMachineTypeCount];
// The machines' names as the screens and the pictures show them.
extern const char* const kMachineNames[kMachineTypeCount];

// The seven machines a player's machine races against; the racers after the player take the
// row from its last entry to its first.
constexpr int kRivalMachineCount = 7;
extern const int32_t g_rivalMachines[kMachineTypeCount][kRivalMachineCount];

inline bool IsValidMachineType(int type) { return type >= 0 && type < kMachineTypeCount; }

// The steering lock of a form in radians: forms 1 to 3 use the narrower one.
inline float SteeringLockRadians(const MachineSpec& s, int32_t form) {
    const float degrees = form >= 1 && form <= 3 ? s.formSteeringLockDegrees : s.steeringLockDegrees;
    return degrees * (3.14159265358979f / 180.0f);
}

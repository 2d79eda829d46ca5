// The one record of a car: the simulation state the physics step advances, the lap tracker,
// the controls its racer writes and the drawable machine state that the drawers, cameras,
// effects and the replay store read.
#pragma once

#include <cstdint>

#include "platform/gfx/x/maths.h"
#include "race/car/machine_specs.h"

struct CInputRecord;
struct CourseSection;

// Driver kinds.
constexpr int32_t kDriverLocal = 0;
constexpr int32_t kDriverCpu = 1;
constexpr int32_t kDriverRemote = 2;
constexpr int32_t kDriverReplay = 3;

// Draw modes.
constexpr int32_t kDrawFull = 0;
constexpr int32_t kDrawLowDetail = 1;
constexpr int32_t kDrawHidden = 2;

constexpr int kMaxRivals = 7;
constexpr int kCarNameLength = 16;

// The section kind read where the car stands on no section (on the grid, or without a table).
constexpr float kNoSectionKind = -1.0f;

// Forms 2 and 3 are the boost's and its second stage's: the boost puts a machine in them.
constexpr bool IsBoostForm(int32_t form) { return form == 2 || form == 3; }

class CCarState {
public:
    using Vector3 = platform::gfx::Vector3;
    using Matrix = platform::gfx::Matrix;

    int32_t carId;
    int32_t machineType;
    char name[kCarNameLength];
    double mass;
    double loadMultiplier;
    double yawInertia;
    int32_t transmission;  // 0 manual, otherwise automatic
    int32_t driverKind;
    int32_t autopilot;
    // A replay car retracing a CPU driver's track (its replay carries no driver kind).
    uint8_t replaysCpuDriver;
    Vector3 position;
    Vector3 previousPosition;
    float weightTransferShift;
    Vector3 attitude;  // pitch, heading, roll
    Vector3 previousAttitude;
    Vector3 drawAngles;  // smoothed pitch, heading, smoothed roll
    float lateralSlope;
    float travelDirection;
    Matrix orientation;
    double rpm;
    double rawRpm;
    double boostGearingFactor;
    double engineTorque;
    double wheelTorque;
    double freeRevTerm;
    double driveTerm;
    double frontDrive, rearDrive;
    double frontResistance, rearResistance;
    double dragCoefficient;
    double airDrag;
    double rollingResistance;
    double acceleration;  // m/s per step
    double speed;         // m/s along the travel direction
    double overallRatio;
    double frontAxleLoad, rearAxleLoad;
    double frontCorneringDrag, rearCorneringDrag;
    double frontGrip, rearGrip;
    double frontStiffness, rearStiffness;
    double longitudinalBalance;  // share of the weight on the front axle
    double lateralBalance;
    double turnRadius;
    int32_t gear;
    int32_t previousGear;
    float steeringInput;
    float steeringApplied;
    double yawChange;
    double lateralForce, frontLateralForce, rearLateralForce;
    double yawRate;
    float throttle;
    float brake;
    float clutch;
    uint8_t boostEvent, transformEvent, shiftUpEvent, shiftDownEvent;
    Vector3 stepVector;
    Vector3 frontAxlePoint;
    Vector3 wheelOffsets[4];
    Vector3 wheelPositions[4];
    Vector3 previousWheelPositions[4];
    int32_t wheelGroundStatus[4];
    int32_t wheelOnMainSurface[4];
    int32_t wheelWallHit[4];
    Vector3 groundNormal;
    Vector3 wallCrossings[4];
    Vector3 wallDirections[4];
    float wheelHeights[4];
    float wheelSpinAngle;
    float steeringAngle;
    double rpmDisplay;
    float rideHeightValue, suspensionSwingAngle;
    float drawScale;
    int32_t drawMode;
    uint8_t reflectionFlag, shadowFlag, flameFlag, wheelFlag;
    uint8_t mirrorFlag;
    int32_t form;
    int32_t previousForm;
    int32_t formChangeRemaining, formChangeLength;
    uint8_t armsVisible;
    int32_t boostCounter;
    int32_t secondStageCounter;
    int32_t boostLength;
    int32_t boostCooldown;
    int32_t afterglowCounter;
    double boostTorque;
    int32_t boostsRemaining, boostsUsed;
    // A remote copy's boost follows its owner's boost code (0 none, 1 boost, 2 second stage),
    // not its own stock, cooldown and count: the two games do not step alike.
    int32_t followedBoostCode;

    // Lap tracker block.
    const CourseSection* checkpointList;
    int32_t checkpointCount;
    const CourseSection* sectionTable;  // null in previews
    int32_t sectionCount;
    int32_t currentSection;   // −1 before any crossing
    int32_t previousSection;  // −2 before any crossing
    uint8_t onSection;
    int32_t lapTarget;
    int32_t laps;
    uint8_t lapEvent;
    uint8_t startPassed;
    uint8_t finished;
    uint8_t finishedLatched;
    int32_t racePosition, standing;
    int32_t nextCheckpoint;
    int32_t lastCheckpoint;
    int32_t previousCheckpoint;
    uint8_t checkpointEvent;
    float crossingPoint[2];
    float subStepTime;
    float nextSectionDistance;
    float lineDistance;

    CCarState* rivals[kMaxRivals];
    int32_t rivalCount;
    Matrix emitterMatrices[4];
    Matrix cornerMatrices[4];
    int32_t engineSoundValue;
    int32_t skidSoundValue;
    int32_t corneringSoundValue;
    int32_t specialSurfaceSoundValue;
    int32_t rumbleSoundValue;
    int32_t wallSoundTimer, carSoundTimer, squealTimer;
    int32_t nameLabelHandles[2];
    int32_t smokeTrailSlots[4];
    int32_t stepCounter;

    // A machine type outside the table is taken as type 0.
    void Reset(int32_t id, int32_t type, const char* driverName, int32_t kind,
               const float startPosition[3], float heading);
    void SetPosition(const float newPosition[3]);
    // At most seven per Reset; further cars are ignored.
    void AddRival(CCarState* other);

    // The local player's controls, from the input record.
    void TakeControls(const CInputRecord& record);
    void Step();
    void UpdateSquealSound();
    // Backfire, booster exhaust and tyre smoke; only while the car's flame flag is set.
    void UpdateEffects(bool allWheels);
    void StartSounds();
    void UpdateSounds();
    void StopBoostSound();

    // The lap tracker (lap_tracker.cpp).
    void InitLapTracker(int32_t target, const CourseSection* checkpoints, int32_t checkpointTotal,
                        const CourseSection* sections, int32_t sectionTotal);
    void TrackLap();
    bool IsGoingBackwards() const;
    void AddBoosts(int32_t count);
    // The old form becomes the previous one and the form animation runs this many steps.
    void StartFormAnimation(int32_t newForm, int32_t length);

    const MachineSpec& Spec() const;
    // The kind of the current section, or kNoSectionKind off every section.
    float SectionKind() const;
    bool HasSectionTable() const { return sectionTable != nullptr && sectionCount > 0; }
    bool IsValidSection(int32_t section) const;
    // Sounds play for the player's racer only, and never for a CPU driver.
    bool PlaysSounds() const;
    // By the CPU driver, or retracing what it drove: such a car handles as the CPU's cars do.
    bool IsCpuDriven() const {
        return driverKind == kDriverCpu || (driverKind == kDriverReplay && replaysCpuDriver);
    }
    bool HasBoostRunning() const { return boostCounter > 0; }
    bool AllWheelsOnGround() const;
    void ComputeWheelPoints();

    // A value received from a peer or read from a replay is taken only when finite.
    static bool IsFiniteMotion(const float receivedPosition[3], float heading, double speed);

private:
    void TrackCheckpoints();
    void TimeLineCrossing();
    void StepGearbox();
    void StepForm();
    void StepFormToggle(const MachineSpec& s);
    void StepFormBoostOnly(const MachineSpec& s);
    void StepBoost();
    void StepBoostEvent(const MachineSpec& s);
    void FollowBoostCode(const MachineSpec& s);
    void StartBoost(const MachineSpec& s);
    void StartSecondStage(const MachineSpec& s);
    void EndBoost();
    void PlayBoostSounds();
    void StepDrive();
    void StepWeightBalance();
    void StepLateralStiffness();
    void StepLateralMotion();
    void StepYaw();
    void StepGrip();
    void StepGroundAndWalls();
    void QueryGround(int wheel, float normal[3]);
    void StepCarContact();
    void StepAnimation();
    void StepAttitude();
    void StepDetailLevel();
    void Backfire();
    void PlayCarEffect(int32_t id) const;
};

// Torque from the machine's curve, or engine braking with a closed throttle above idle.
double EngineTorque(float throttle, double rpm, int32_t machineType);

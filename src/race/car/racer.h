// One of the eight participants of a race: its car, where its controls come from and, for a
// car the CPU drives, the driver's state.
#pragma once

#include <cstdint>

#include "race/car/car_state.h"
#include "race/car/lap_tracker.h"

struct CRaceSlot;

// Steps of full throttle a CPU car gets from the start.
constexpr int32_t kCpuStartSteps = 1500;

class CRacer {
public:
    CRacer();

    void Init(int32_t type, int32_t carId, const char* name, int32_t driverKind, int32_t lapTarget,
              const float startPosition[3], float heading, CCarState* linked,
              const CourseSection* checkpoints, int32_t checkpointCount,
              const CourseSection* sections, int32_t sectionCount);
    // Controls, physics, laps and effects of one step.
    void Step();
    CCarState& GetCar() { return car; }
    void SetPosition(const float newPosition[3]) { car.SetPosition(newPosition); }
    void SetAutopilot(int32_t value) { car.autopilot = value; }
    void DrawMachine();
    // Names of more than 16 characters, and empty names, get no labels.
    void CreateNameLabels(const char* text);
    // Empties both label groups: a race prints its labels once, at its set-up, and the last
    // race's would stand in it and fill the groups.
    static void ClearNameLabels();
    // Steering, the form change between 0 and 1 and the boost code the copy's boost follows.
    void ApplyRemoteInput(const CRaceSlot& slot);
    // The car as its state packet carries it to the other players' copies.
    CRaceSlot PacketState() const;
    // The state packet's steering code of this car: 1 or 2 past half the lock either way, as
    // ApplyRemoteInput turns the remote copy the same way; from the input record for a player,
    // from the CPU driver's steering while it drives.
    int32_t SteeringDirection() const;
    // Takes a remote car's state, keeping the car's own value where the received one is no
    // section of the table, no checkpoint of the list, or no finite motion.
    void SmoothRemoteState(const CRaceSlot& slot);
    void ComputeLanePoints();

    // The CPU driver (cpu_driver.cpp).
    void CpuThrottle();
    void CpuSteerTarget();
    void CpuBoostDecision();
    void CpuModeDecision();

    CCarState* linkedCar;
    float lanePoints[kMaxSections][3];
    int32_t targetSection;
    float targetVector[3];
    float targetAngle;
    int32_t straightCounter;
    int32_t steeringCounter;
    int32_t startCounter;
    int32_t machineType;
    CCarState car;
};

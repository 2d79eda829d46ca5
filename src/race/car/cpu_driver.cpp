// The CPU driver: plain rules over the course's row, the race standing and the options, run
// for CPU cars and for any car on autopilot.
#include "race/car/cpu_driver.h"

#include <cmath>

#include "app/game_random.h"
#include "app/game_state.h"
#include "options/option_data.h"
#include "race/car/racer.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr double kKmhPerMs = 3.6;

// By standing: 0 is the leading CPU car.
constexpr float kStandingFactor[8] = {0.88f, 0.85f, 0.82f, 0.79f, 0.7f, 0.6f, 0.5f, 0.5f};
// By the game state's machine, on courses 1 and 4 only.
constexpr float kMachineFactor[kMachineTypeCount] = {0.94f, 0.92f, 0.94f, 0.92f, 0.87f,
                                                     0.87f, 0.94f, 0.87f, 0.92f, 1.02f,
                                                     1.0f,  1.0f,  1.0f,  1.0f,  1.0f};
// Indexed by difficulty. The last entry has no effect on the result, because CpuThrottle replaces
// the throttle with a drawn one at the hardest level.
constexpr float kDifficultyFactor[4] = {0.75f, 1.0f, 1.2f, 2.0f};
constexpr int kHardest = 3;

int CourseSlot() {
    const int course = g_gameState.course;
    return course >= 0 && course < kCourseCount ? course : 0;
}

int Difficulty() {
    // Without option data, or with a value out of range, difficulty 1 applies, whose factor is
    // neutral.
    const int difficulty = g_optionData ? g_optionData->GetDifficulty() : 1;
    return difficulty >= 0 && difficulty <= kHardest ? difficulty : 1;
}

// 0.80, 0.82, ... 1.18.
float DrawnThrottle() { return static_cast<float>(GameRand() % 20) * 0.02f + 0.8f; }

// A list ends at its first negative entry, so section -1 never matches; a null list counts as
// empty.
bool InList(const int32_t* list, int32_t section) {
    if (!list) return false;
    for (; *list >= 0; ++list)
        if (*list == section) return true;
    return false;
}

// Brings a finite angle into the range from -pi to pi: 3.5 becomes about -2.78.
float Wrap(float angle) {
    while (angle > kPi) angle -= 2 * kPi;
    while (angle < -kPi) angle += 2 * kPi;
    return angle;
}

int LookAheadGroup(int32_t type) {
    switch (type) {
        case 1: case 6: return kLookAheadTypes1And6;
        case 9: return kLookAheadType9;
        case 10: return kLookAheadType10;
        default: return kLookAheadMostTypes;
    }
}

}  // namespace

const CourseCpuRow& CpuCourseRow() { return g_courseCpuRows[CourseSlot()]; }

// The rules run from general to specific and later ones override earlier ones, so their order
// matters: factors, cap, random draw, autopilot, start, braking.
void CRacer::CpuThrottle() {
    const int course = CourseSlot();
    const int difficulty = Difficulty();
    const int machine = IsValidMachineType(g_gameState.machine) ? g_gameState.machine : 0;
    const double kmh = car.speed * kKmhPerMs;
    const int standing = car.standing < 0 ? 0 : car.standing > 7 ? 7 : car.standing;

    // The fourth follower, standing 4, with a course factor of 1 and difficulty 2 gets 0.7 * 1.2 =
    // 0.84. The leader's 0.88 * 1.2 exceeds 1 and is capped.
    float throttle = kStandingFactor[standing] * CpuCourseRow().courseFactor;
    if (course == 1 || course == 4) throttle *= kMachineFactor[machine];
    throttle *= kDifficultyFactor[difficulty];
    if (throttle > 1) throttle = 1;
    // Drawn anew on each call and after the cap, so it may reach 1.18.
    if (difficulty == kHardest) throttle = DrawnThrottle();
    if (machineType == 3) throttle *= 0.9f;
    if (machineType == 9) throttle = DrawnThrottle();
    if (car.autopilot) throttle = 1;
    if (startCounter > 0 || kmh < 100) {
        throttle = 1;
        --startCounter;
    }
    car.brake = 0;
    const bool braking =
        (kmh > 100 && InList(g_cpuBrakeLists[machine][course], car.currentSection));
    bool highSpeedBraking = false;
    for (int32_t section : CpuCourseRow().highSpeedBrakeSections)
        highSpeedBraking |= kmh > 500 && section == car.currentSection;
    if (braking || highSpeedBraking) {
        throttle = 0;
        car.brake = 1;
    }
    if (kmh < 60) {
        throttle = 1;
        car.brake = 0;
    }
    car.throttle = throttle;
}

// Aims at a lane point some sections ahead and stores the heading error as steering input.
void CRacer::CpuSteerTarget() {
    if (!car.HasSectionTable()) return;
    const double kmh = car.speed * kKmhPerMs;
    const double d = machineType == 9 || machineType == 10 ? 0 : 200;
    const double e = machineType == 9 ? 100 : machineType == 10 ? 200 : 170;
    const int32_t current = car.currentSection;
    int32_t target = current + CpuCourseRow().lookAhead[LookAheadGroup(machineType)];
    // Looks one section further for each full e km/h above d. A type 0 car at 540 km/h adds 2
    // sections, a type 9 car adds 5.
    const double extra = std::floor((kmh - d) / e);
    if (extra > 0) target += static_cast<int32_t>(extra);
    if (startCounter == 0) {
        // Slow cars aim closer, down to their own section below 50 km/h, so that they do not cut
        // across a bend towards a far point.
        if (kmh < 300 && target > current + 3) target = current + 3;
        if (kmh < 200 && target > current + 2) target = current + 2;
        if (kmh < 50) target = current;
    }
    if (target < 0) target = 0;
    // Carries the target over the end of the table: 102 in a table of 100 becomes 2.
    if (target >= car.sectionCount) target -= car.sectionCount;
    // Only a table shorter than the look-ahead needs more than one wrap.
    if (target >= car.sectionCount) target %= car.sectionCount;
    targetSection = target;

    const float* lane = lanePoints[target];
    // Runs from the lane point to the car, so a point straight ahead along -z gives angle 0 and
    // needs no steering at heading 0.
    targetVector[0] = car.position.x - lane[0];
    targetVector[1] = car.position.y - lane[1];
    targetVector[2] = car.position.z - lane[2];
    targetAngle = Wrap(std::atan2(targetVector[0], targetVector[2]));
    // Wrapping the difference picks the shorter turn: a target of 3.0 at heading -3.0 gives about
    // -0.28 instead of 6.0.
    float steering = Wrap(targetAngle - car.attitude.y);
    if (kmh < 75) {
        const float lock = SteeringLockRadians(car.Spec(), car.form);
        steering = steering > lock ? lock : steering < -lock ? -lock : steering;
    }
    car.steeringInput = steering;
}

void CRacer::CpuBoostDecision() {
    if (!car.startPassed) return;
    const MachineSpec& s = car.Spec();
    // Cleared on each call, so a request lasts only while its condition holds.
    car.boostEvent = 0;
    if (!car.HasBoostRunning() && car.currentSection == CpuCourseRow().boostSection)
        car.boostEvent = 1;
    // A running two-stage boost is asked for again once its counter passes the threshold, until
    // the second stage has begun.
    if (s.boostKind == kBoostKindTwoStage && car.boostCounter > s.secondStageThreshold &&
        car.secondStageCounter == 0)
        car.boostEvent = 1;
}

// May raise a boost request of its own, which CpuBoostDecision would clear, so it has to run after
// that one. It also reads the steering that CpuSteerTarget writes.
void CRacer::CpuModeDecision() {
    if (!car.startPassed || car.Spec().formKind == kFormKindNone) return;
    const CourseCpuRow& row = CpuCourseRow();
    const double kmh = car.speed * kKmhPerMs;
    const float steering = std::fabs(car.steeringInput);
    const bool boosting = car.HasBoostRunning();
    car.transformEvent = 0;
    // Counts steps in a row; one step that fails the condition starts again from 0.
    straightCounter = kmh > 200 && car.form == 0 && steering < 0.01f ? straightCounter + 1 : 0;
    steeringCounter = steering > 0.02f && car.form == 1 ? steeringCounter + 1 : 0;
    // Form 1 is left below 200 km/h but entered above 230, and this gap keeps the car from
    // flipping back and forth around one speed.
    if (car.form == 1 && !boosting && (kmh < 200 || steeringCounter > 30)) car.transformEvent = 1;
    if (kmh > 230 && car.form == 0 && straightCounter > 10) car.transformEvent = 1;
    // Into the boost form in time for the boost section.
    if (!boosting && car.form == 0 && car.currentSection == row.boostSection - 1)
        car.transformEvent = 1;
    if (car.form != 0 && car.currentSection == row.secondBoostSection) car.boostEvent = 1;
    // Both counts restart with a change, so the next one has to build up its own run of steps.
    if (car.transformEvent) straightCounter = steeringCounter = 0;
}

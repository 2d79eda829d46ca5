/*
 * Drives one racer: it picks where the controls come from, steps the car, then tracks its laps and
 * updates its effects. Init must come before Step, because it resets the car, hands it the course
 * tables and works out the lane points. For network races PacketState packs the car into a slot,
 * while ApplyRemoteInput and SmoothRemoteState bring a received slot into the local copy of that
 * car. The steering code and checkpoint number must mean the same on both sides.
 */
#include "race/car/racer.h"

#include <cmath>
#include <cstring>

#include "app/frame_timer.h"
#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "input/control_mapping.h"
#include "net/race/race_session.h"
#include "options/option_data.h"
#include "race/car/cpu_driver.h"
#include "race/machine/machine_drawing.h"

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
constexpr size_t kMaxLabelLength = 16;
constexpr uint32_t kLabelColour = 0xFFFFFF00u;
// The share of the position gap closed per call: a copy 10 units off is 9 off after one call and
// about 3.5 off after ten.
constexpr float kRemoteBlend = 0.1f;

// The fraction of x above 1 taken off whole ones, as the lanes spread the ids.
float Spread(float x) {
    while (x > 1) x -= 1;
    return x;
}

}  // namespace

CRacer::CRacer()
    : linkedCar(nullptr), lanePoints{}, targetSection(1), targetVector{}, targetAngle(0),
      straightCounter(0), steeringCounter(0), startCounter(0), machineType(0), car{} {}

void CRacer::Init(int32_t type, int32_t carId, const char* name, int32_t driverKind,
                  int32_t lapTarget, const float startPosition[3], float heading, CCarState* linked,
                  const CourseSection* checkpoints, int32_t checkpointCount,
                  const CourseSection* sections, int32_t sectionCount) {
    linkedCar = linked;
    targetSection = 1;
    targetAngle = 0;
    straightCounter = steeringCounter = 0;
    machineType = type;
    // The order matters: InitLapTracker takes the starting place from the carId given here, and
    // ComputeLanePoints needs both the id and the section table.
    car.Reset(carId, type, name, driverKind, startPosition, heading);
    car.InitLapTracker(lapTarget, checkpoints, checkpointCount, sections, sectionCount);
    ComputeLanePoints();
    car.transmission = driverKind == kDriverLocal ? g_gameState.transmission : 1;
    car.drawScale = 1.0f;
    car.nameLabelHandles[0] = -1;
    startCounter = kCpuStartSteps;
}

void CRacer::ComputeLanePoints() {
    const int32_t id = car.carId;
    const float o = Spread(static_cast<float>(id) * 0.65f);
    const float v = Spread(static_cast<float>(id) * 0.7f);
    const float base = CpuCourseRow().laneOffsetBase * (id % 2 == 0 ? -1.0f : 1.0f);
    // Cars 0 to 2 stay near the middle: ids 0, 1 and 2 get -2.5, 1 and -0.5. The others move by
    // the course's base, odd ids towards endB and even ids towards endA: id 3 gives o = 0.95 and
    // base + 4.5.
    const float offset = id >= 0 && id <= 2 ? v * 5 - 2.5f : base + o * 10 - 5;
    for (int32_t i = 0; i < car.sectionCount; ++i) {
        const CourseSection& s = car.sectionTable[i];
        float u[3] = {s.endB[0] - s.endA[0], s.endB[1] - s.endA[1], s.endB[2] - s.endA[2]};
        const float length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        // A line whose ends coincide has no direction; u becomes 0 and the lane point is the
        // line's midpoint, where a division would give NaN.
        for (float& c : u) c = length > 0 ? c / length : 0;
        for (int k = 0; k < 3; ++k) lanePoints[i][k] = (s.endA[k] + s.endB[k]) / 2 + u[k] * offset;
    }
}

void CRacer::Step() {
    // Autopilot puts a local car under the CPU too, and its input record is then not read. Remote
    // and replay cars without autopilot take neither branch.
    if (car.driverKind == kDriverCpu || car.autopilot) {
        CpuThrottle();
        CpuSteerTarget();
        CpuBoostDecision();
        CpuModeDecision();
    } else if (car.driverKind == kDriverLocal) {
        car.TakeControls(g_inputRecord);
    }
    if (car.driverKind == kDriverLocal && g_frameTimer) g_frameTimer->Mark(1);
    car.Step();
    if (car.driverKind == kDriverLocal || car.driverKind == kDriverReplay) car.UpdateSquealSound();
    // Must follow the car's step, since it tests the move from previousPosition to position.
    car.TrackLap();
    if (car.driverKind == kDriverLocal || (car.driverKind == kDriverReplay && car.carId == 0))
        car.UpdateEffects(true);
    else if (g_optionData && g_optionData->GetEffectTarget() == 1)
        car.UpdateEffects(false);
}

// The global qualifier is needed: inside the class the plain name finds this member, which takes
// no car.
void CRacer::DrawMachine() { ::DrawMachine(car); }

void CRacer::ClearNameLabels() {
    if (g_fontGroups && g_fontGroups->SelectGroup(g_stdFontGroup[1]) == 1) g_fontGroups->ResetStyle();
    if (g_mirrorFontGroups && g_mirrorFontGroups->SelectGroup(0) == 1) g_mirrorFontGroups->ResetStyle();
}

void CRacer::CreateNameLabels(const char* text) {
    if (!text) return;
    const size_t length = std::strlen(text);
    // An overlong name gets no label at all; it is not cut short.
    if (length == 0 || length > kMaxLabelLength) return;
    if (g_fontGroups) {
        g_fontGroups->SelectGroup(g_stdFontGroup[1]);
        g_fontGroups->SetScale(0.5f, 0.5f);
        g_fontGroups->SetSpacing(-2);
        g_fontGroups->SetColor(kLabelColour);
        g_fontGroups->SetCentred(true);
        car.nameLabelHandles[0] = g_fontGroups->Print(text);
    }
    if (g_mirrorFontGroups) {
        g_mirrorFontGroups->SelectGroup(0);
        // The negative x scale flips the text left to right for the mirror's font group.
        g_mirrorFontGroups->SetScale(-0.5f, 0.5f);
        g_mirrorFontGroups->SetSpacing(-3);
        g_mirrorFontGroups->SetColor(kLabelColour);
        g_mirrorFontGroups->SetCentred(true);
        car.nameLabelHandles[1] = g_mirrorFontGroups->Print(text);
    }
}

void CRacer::ApplyRemoteInput(const CRaceSlot& slot) {
    const float lock = car.Spec().steeringLockDegrees * kDegreesToRadians;
    // Codes 1 and 2 are full lock either way and any other value is straight ahead, so the copy
    // steers in three positions only.
    car.steeringInput = slot.steeringDirection == 1 ? lock : slot.steeringDirection == 2 ? -lock : 0;
    // The boost code puts the copy in a boost form; of its owner's boost form it takes only the
    // form the boost starts from, so it changes no form on the way into its boost.
    const int32_t form = IsBoostForm(slot.machineForm) ? car.Spec().boostForm : slot.machineForm;
    // The event is a toggle, so it is raised only in forms 0 and 1, the two the driver can switch
    // between, and only while the forms differ.
    car.transformEvent = car.form != form && (car.form == 0 || car.form == 1);
    car.followedBoostCode = slot.boostCode;
}

CRaceSlot CRacer::PacketState() const {
    CRaceSlot slot = {};
    slot.racePosition = car.racePosition;
    slot.machineForm = car.form;
    // The second stage is tested first, so code 2 wins if both counters are running.
    slot.boostCode = car.secondStageCounter > 0 ? 2 : car.boostCounter > 0 ? 1 : 0;
    slot.steeringDirection = SteeringDirection();
    slot.sectionZeroReached = car.startPassed;
    slot.finished = car.finished;
    slot.lap = car.laps;
    slot.checkpoint = car.nextCheckpoint;
    slot.courseSection = car.currentSection;
    slot.positionX = car.position.x;
    slot.positionZ = car.position.z;
    slot.heading = car.attitude.y;
    slot.speed = static_cast<float>(car.speed);
    slot.nextSectionDistance = car.nextSectionDistance;
    return slot;
}

int32_t CRacer::SteeringDirection() const {
    // In the input record's terms: -1..1 of the lock, the car's angle the other way round.
    const float lock = car.Spec().steeringLockDegrees * kDegreesToRadians;
    const float steering = car.driverKind == kDriverLocal && !car.autopilot
                               ? g_inputRecord.steering
                               : -car.steeringInput / lock;
    // A CPU car at 0.6 of the lock gives steering -0.6 and code 1, which ApplyRemoteInput turns
    // back into the positive full lock. Exactly half lock still counts as straight.
    return steering < -0.5f ? 1 : steering > 0.5f ? 2 : 0;
}

void CRacer::SmoothRemoteState(const CRaceSlot& slot) {
    // The slot carries no height, so 0 fills the y that the check expects. One NaN blended into
    // the position would stay there, as later blends start from it.
    const float received[3] = {slot.positionX, 0, slot.positionZ};
    if (CCarState::IsFiniteMotion(received, slot.heading, slot.speed) &&
        std::isfinite(slot.nextSectionDistance)) {
        car.position.x += (slot.positionX - car.position.x) * kRemoteBlend;
        car.position.z += (slot.positionZ - car.position.z) * kRemoteBlend;
        car.attitude.y = slot.heading;
        car.speed = slot.speed;
        car.nextSectionDistance = slot.nextSectionDistance;
    }
    car.laps = slot.lap;
    // TrackCheckpoints moves on only when the crossed checkpoint equals nextCheckpoint, so a
    // number outside the list would stop the copy's lap count.
    if (slot.checkpoint >= 0 && slot.checkpoint < car.checkpointCount)
        car.nextCheckpoint = slot.checkpoint;
    // A section past the table would be read past its end at the next-section distance.
    if (car.IsValidSection(slot.courseSection)) car.currentSection = slot.courseSection;
    // These flags are only ever set here, so a packet without them does not take back a finish.
    if (slot.sectionZeroReached) car.startPassed = 1;
    if (slot.finished) car.finished = 1;
}

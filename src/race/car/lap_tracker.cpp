/*
 * Follows a car round the course by testing its latest move against the section lines, and turns
 * crossings into checkpoints, laps and a finish. TrackLap finds the crossed line and passes a
 * forward crossing to TrackCheckpoints, which at the start line calls TimeLineCrossing and
 * AddBoosts. They share currentSection, previousSection and crossingPoint, so the crossing is
 * stored before the direction test and the timing read it. InitLapTracker must run first.
 */
#include "race/car/lap_tracker.h"

#include <cmath>
#include <iterator>

#include "app/game_state.h"
#include "race/car/car_state.h"
#include "race/course/course_collision.h"
#include "race/course/course_queries.h"

namespace {

constexpr float kStepMilliseconds = 16.666666f;

struct SectionRange {
    int32_t first, last;
};

// Stretches where the route doubles back on itself, so a lower section is no wrong way.
constexpr SectionRange kCourse6Ranges[] = {{13, 16}};
constexpr SectionRange kCourse8Ranges[] = {
    {63, 70},   {82, 86},   {90, 97},   {96, 101},  {112, 120}, {126, 130}, {133, 139},
    {142, 147}, {155, 164}, {162, 166}, {179, 185}, {200, 209}, {297, 301}, {350, 365}};
constexpr SectionRange kCourse10Ranges[] = {{16, 18}};

template <size_t N>
bool InRanges(const SectionRange (&ranges)[N], int32_t section) {
    for (const SectionRange& r : ranges)
        if (section >= r.first && section <= r.last) return true;
    return false;
}

// Tests the section just crossed, not the one before it. On course 6 a move from 15 to 14 is
// exempt, while 13 to 12 is not.
bool InWrongWayExemption(int course, int32_t section) {
    switch (course) {
        case 6: return InRanges(kCourse6Ranges, section);
        case 8: return InRanges(kCourse8Ranges, section);
        case 10: return InRanges(kCourse10Ranges, section);
        default: return false;
    }
}

}  // namespace

void CCarState::InitLapTracker(int32_t target, const CourseSection* checkpoints,
                               int32_t checkpointTotal, const CourseSection* sections,
                               int32_t sectionTotal) {
    checkpointList = checkpoints;
    checkpointCount = checkpoints ? checkpointTotal : 0;
    sectionTable = sections;
    // A longer table would overrun the racer's lane points.
    sectionCount = sections && sectionTotal <= kMaxSections ? sectionTotal : 0;
    lapTarget = target;
    // Negative values mean no line crossed yet. IsGoingBackwards answers false while either
    // section is negative, so the first crossing counts whatever its number.
    currentSection = -1;
    previousSection = -2;
    onSection = 0;
    // Checkpoint 0 is not expected until the rest of the list has been taken, so crossing it
    // straight from the grid counts no lap.
    nextCheckpoint = 1;
    lastCheckpoint = 0;
    previousCheckpoint = 0;
    checkpointEvent = 0;
    laps = 0;
    lapEvent = startPassed = finished = finishedLatched = 0;
    crossingPoint[0] = crossingPoint[1] = 0;
    subStepTime = nextSectionDistance = lineDistance = 0;
    racePosition = standing = 7 - carId;
}

void CCarState::TrackLap() {
    onSection = 0;
    if (HasSectionTable()) {
        const float from[2] = {previousPosition.x, previousPosition.z};
        const float to[2] = {position.x, position.z};
        int32_t crossed = -1;
        // There is no early exit: if one step crosses several lines, the one latest in the table
        // wins.
        for (int32_t i = 0; i < sectionCount; ++i) {
            const float a[2] = {sectionTable[i].endA[0], sectionTable[i].endA[2]};
            const float b[2] = {sectionTable[i].endB[0], sectionTable[i].endB[2]};
            if (IntersectSegments2D(from, to, a, b, crossingPoint)) crossed = i;
        }
        if (crossed >= 0) {
            previousSection = currentSection;
            currentSection = crossed;
            onSection = 1;
        }
    }

    checkpointEvent = 0;
    lapEvent = 0;
    if (onSection && !IsGoingBackwards()) TrackCheckpoints();

    if (!HasSectionTable()) return;
    const int32_t next = currentSection + 1 < sectionCount && currentSection >= -1 ? currentSection + 1 : 0;
    const CourseSection& line = sectionTable[next];
    const float mx = (line.endA[0] + line.endB[0]) / 2, mz = (line.endA[2] + line.endB[2]) / 2;
    nextSectionDistance = std::sqrt((position.x - mx) * (position.x - mx) +
                                    position.y * position.y +
                                    (position.z - mz) * (position.z - mz));
}

void CCarState::TrackCheckpoints() {
    int32_t taken = -1;
    for (int32_t i = 0; i < checkpointCount; ++i)
        if (checkpointList[i].routeIndex == currentSection) taken = i;
    if (taken < 0) return;
    if (taken == nextCheckpoint) {
        checkpointEvent = 1;
        previousCheckpoint = lastCheckpoint;
        lastCheckpoint = taken;
        if (checkpointList[taken].kind == kRouteKindStart) {
            TimeLineCrossing();
            AddBoosts(1);
            ++laps;
            lapEvent = 1;
            // With lapTarget 2 the third counted crossing finishes: laps becomes 3, and 3 > 2.
            if (laps > lapTarget) finished = 1;
        }
        nextCheckpoint = nextCheckpoint + 1 < checkpointCount ? nextCheckpoint + 1 : 0;
    }
    // Section 0 counts here even out of turn, but only when it is in the checkpoint list, because
    // of the early return above.
    if (currentSection == 0) startPassed = 1;
}

void CCarState::TimeLineCrossing() {
    lineDistance = std::hypot(position.x - crossingPoint[0], position.z - crossingPoint[1]);
    // Distance covered in one step. At speed 60 that is 10 units, so a car 4 units past the line
    // gets 4 / 10 × 16.67 = 6.67 ms.
    const double stepLength = speed / 6;
    // A car standing still (or going backwards) spent no time beyond the line.
    if (stepLength <= 0 || lineDistance > stepLength)
        subStepTime = 0;
    else
        subStepTime = static_cast<float>(lineDistance / stepLength * kStepMilliseconds);
}

bool CCarState::IsGoingBackwards() const {
    if (InWrongWayExemption(g_gameState.course, currentSection)) return false;
    if (previousSection < 0 || currentSection < 0) return false;
    const int32_t half = sectionCount / 2;
    // A drop of half the table or more is the wrap past its end. With 100 sections, 99 to 0 is
    // forward, 10 to 9 is backwards, and 0 to 99 rises by more than 50, so it is backwards too.
    if (currentSection < previousSection) return previousSection - currentSection < half;
    if (currentSection > previousSection) return currentSection - previousSection > half;
    return false;
}

void CCarState::AddBoosts(int32_t count) {
    const int32_t most = Spec().boostsPerRace;
    if (boostsRemaining == most) return;
    boostsRemaining = boostsRemaining + count < most ? boostsRemaining + count : most;
}

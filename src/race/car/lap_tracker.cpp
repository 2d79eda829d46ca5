#include "race/car/lap_tracker.h"

#include "race/car/car_state.h"
#include "race/course/course_queries.h"

void CCarState::InitLapTracker(int32_t target, const CourseSection* checkpoints,
                               int32_t checkpointTotal, const CourseSection* sections,
                               int32_t sectionTotal) {
    checkpointList = checkpoints;
    checkpointCount = checkpointTotal;
    sectionTable = sections;
    sectionCount = sectionTotal;
    lapTarget = target;
    currentSection = -1;
    previousSection = -2;
    onSection = 0;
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
    if (!HasSectionTable()) return;
    const float from[2] = {previousPosition.x, previousPosition.z};
    const float to[2] = {position.x, position.z};
    int32_t crossed = -1;
    for (int32_t i = 0; i < sectionCount; ++i) {
        const float a[2] = {sectionTable[i].endA[0], sectionTable[i].endA[2]};
        const float b[2] = {sectionTable[i].endB[0], sectionTable[i].endB[2]};
        if (IntersectSegments2D(from, to, a, b, crossingPoint)) crossed = i;
    }
    if (crossed < 0) return;
    previousSection = currentSection;
    currentSection = crossed;
    onSection = 1;
}

bool CCarState::IsGoingBackwards() const { return false; }

void CCarState::AddBoosts(int32_t count) {
    const int32_t most = Spec().boostsPerRace;
    if (boostsRemaining == most) return;
    boostsRemaining = boostsRemaining + count < most ? boostsRemaining + count : most;
}

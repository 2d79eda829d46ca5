// The race scene's one record of a race in progress.
#pragma once

#include <cstdint>

#include "race/car/lap_tracker.h"
#include "race/course/course_collision.h"

constexpr int32_t kGridSlots = 8;

struct CRaceState {
    int32_t gateMessageTimer;  // steps left of the message after a gate
    int32_t lapBannerTimer;    // steps left of the banner after a lap

    // The current course's route and the lines the lap trackers cross.
    const RoutePoint* route;
    int32_t routePointCount;
    CourseSection sections[kMaxSections];  // one per route point
    int32_t sectionCount;
    CourseSection checkpoints[kMaxCheckpoints];  // the start line, then the checkpoints
    int32_t checkpointCount;

    float gridPosition[kGridSlots][3];
    float gridHeading[kGridSlots];

    // The course light colours the effect's are eased toward (RGB; alpha stays 1).
    float lightTarget[3][3];
};

extern CRaceState g_raceState;

// The race scene's phase and the one before it.
struct RacePhase {
    int32_t current;
    int32_t previous;
};

constexpr int32_t kRacePhasePaused = 3;

extern RacePhase g_racePhase;

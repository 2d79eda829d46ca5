// Lap and section tracking: the section line a car crossed last, its checkpoints and laps.
#pragma once

#include <cstdint>

// One line of the section table or of the checkpoint list.
struct CourseSection {
    int32_t routeIndex;
    float kind;  // the route point's kind marker
    float endA[3];
    float endB[3];
};

// The lane points and the tracker hold at most this many sections.
constexpr int32_t kMaxSections = 1024;
constexpr int32_t kMaxCheckpoints = 8;

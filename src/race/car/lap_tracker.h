// Lap and section tracking (stand-in: the section crossing only, no checkpoints or laps yet).
#pragma once

#include <cstdint>

// One line of the section table or of the checkpoint list.
struct CourseSection {
    int32_t routeIndex;
    float kind;  // the route point's kind marker
    float endA[3];
    float endB[3];
};

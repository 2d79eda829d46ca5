// The lines the lap trackers cross, and the starting grid behind the start line.
#pragma once

#include <cstdint>

#include "race/course/course_collision.h"

// The section table and checkpoint list of the current course; clears the gate-message and
// lap-banner timers.
void BuildGatesAndSections();
// The same over a given route (fewer than two points make no lines).
void BuildGatesAndSections(const RoutePoint* route, int32_t routePointCount);
// The eight grid positions and headings behind the start line, facing along the route.
void PlaceGrid();

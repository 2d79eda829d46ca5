// The CPU drivers' generated tables: brake lists from the course routes and the machine
// table, and the drivers' names.
#pragma once

#include <vector>

#include "builder.h"
#include "race/course/course_generator.h"

namespace content {

// Courses 0 to 10 as generated; false with a message when a list fails its checks.
bool WriteCpuDriverTables(Output& out, const std::vector<GeneratedCourse>& courses);

}  // namespace content

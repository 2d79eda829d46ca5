// The CPU driver's view of the race: the row of the course being raced.
#pragma once

#include "race/course/course_cpu_tables.h"

// The game state's course slot; a slot outside the table reads slot 0.
const CourseCpuRow& CpuCourseRow();

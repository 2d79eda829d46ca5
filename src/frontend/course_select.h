// The course select's carousel of selectable courses, which the records viewer, the record code
// and the race entry rooms follow too.
#pragma once

#include <cstdint>

constexpr int kCourseListCount = 9;
extern const int32_t g_courseList[kCourseListCount];

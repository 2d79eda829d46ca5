// The course select's carousel of selectable courses, which the records viewer, the record code
// and the race entry rooms follow too, and the course miniatures it turns.
#pragma once

#include <cstdint>

constexpr int kCourseListCount = 9;
extern const int32_t g_courseList[kCourseListCount];

// A course's miniature, member of model pack 2: drawn as slot · turn · scale · offset, so
// the content builder centres each course on -offset and keeps it within the slot.
struct CourseMiniature {
    float offset[3];
    int32_t member;
    float scale;
};
constexpr int kMiniatureCourseCount = 12;
extern const CourseMiniature g_courseMiniatures[kMiniatureCourseCount];

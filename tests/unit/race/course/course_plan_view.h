// A plan view of a course's collision data for people to look at: run-off, road, walls,
// route points, the start line and the checkpoints, x to the right and z upward.
#pragma once

#include "race/course/course_collision.h"
#include "support/x11_window.h"

testing_support::Screenshot DrawCoursePlan(const CourseCollisionRow& row, int width);

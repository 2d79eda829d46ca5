// A plan view of a course's collision data for people to look at: run-off, road, walls,
// route points, the start line and the checkpoints, x to the right and z upward.
#pragma once

#include <vector>

#include "race/camera/tv_camera_tables.h"
#include "race/course/course_collision.h"
#include "support/x11_window.h"

// A line drawn over the plan, x and z in course units; the view widens to hold them all.
struct PlanLine {
    float ax, az, bx, bz;
    uint32_t colour;
};

// With television tables: route points in their zone's colour, and every camera's eye path
// (tracking cameras orange, zooming ones red, dollies cyan). Extra lines are drawn last.
testing_support::Screenshot DrawCoursePlan(const CourseCollisionRow& row, int width,
                                           const CourseTvTables* cameras = nullptr,
                                           const std::vector<PlanLine>& extra = {});

// The television cameras of a generated course: route zones in driving order, each with the
// course cameras that can film every point of it over the walls and under the roofs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "race/camera/tv_camera_tables.h"
#include "race/course/course_generator.h"

struct GeneratedTvTables {
    std::vector<TvCameraRow> cameras;
    std::vector<TvZoneRow> zones;
};

using TvPoint = std::array<float, 3>;

// What a camera at `eye` must not break: off the road, clear of the walls, above the ground.
// Empty when it holds, else the reason.
std::string CheckTvEye(const GeneratedCourse& course, const TvPoint& eye);
// Whether the line from `eye` to `target` stays above the ground, over every wall top and
// through no roof; empty when it does, else the reason.
std::string CheckTvSightLine(const GeneratedCourse& course, const TvPoint& eye,
                             const TvPoint& target);

// False with a reason when some stretch of the course can be filmed by no camera.
bool GenerateTvCameras(const GeneratedCourse& course, GeneratedTvTables& tables,
                       std::string& error);

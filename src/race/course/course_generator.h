// Turns a course description into its collision body (faces, walls, route) and keeps the
// cross-section rows that the visual meshes are built from, so picture and physics agree.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "race/course/course_collision.h"
#include "race/course/course_description.h"

// Cross-section points of one row, from the far left (negative across) to the far right.
enum CourseRowPoint : int {
    kRowOuterLeft,   // coverage beyond the left wall
    kRowWallLeft,
    kRowEdgeLeft,    // road edge
    kRowKerbLeft,    // inner edge of the kerb
    kRowKerbRight,
    kRowEdgeRight,
    kRowWallRight,
    kRowOuterRight,
    kRowPointCount
};

struct CourseRow {
    std::array<std::array<float, 3>, kRowPointCount> points;
    float distance;  // along the centre line from route point 0
    bool darkAfter;  // the stretch to the next row is covered
};

struct GeneratedFaceSet {
    std::vector<GroundFace> faces;
    float minimum[2];
    float maximum[2];
};

struct GeneratedWall {
    std::vector<std::array<float, 3>> vertices;
    float side;
    std::vector<std::array<float, 2>> tops;  // per edge, over its two ends (as WallSet's)
};

struct GeneratedCourse {
    std::vector<GeneratedFaceSet> mainSets;
    std::vector<GeneratedFaceSet> fallbackSets;
    std::vector<GeneratedWall> walls;
    std::vector<RoutePoint> route;
    int32_t timeLimit = 0, lapBonus = 0, checkpointBonus = 0;
    std::vector<CourseRow> rows;  // closed: the last row connects to the first
    std::vector<RoofQuad> roofs;  // one per covered row
    float wallHeight = 0;  // over the open rows; WallHeightAfter gives each row's
    float lapLength = 0;
    CourseLook look{};
};

// The walls' height from a row to the next: a covered stretch's walls rise to its roof.
float WallHeightAfter(const GeneratedCourse& course, int row);

// False with a reason when the description cannot make a closed, valid loop.
bool GenerateCourse(const CourseDescription& description, GeneratedCourse& course,
                    std::string& error);

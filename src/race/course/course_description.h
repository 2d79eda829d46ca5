// The compact description of a course, the one source of its road, walls, run-off and
// route: a closed centre line of straights and arcs with heights, banking and surface kinds.
#pragma once

#include <cstdint>

#include "race/course/course_cpu_tables.h"

enum CoursePieceFlags : uint32_t {
    kPieceCheckpoint = 1u << 0,  // a checkpoint at the piece's first route point
    kPieceDark = 1u << 1,        // covered stretch: dark route kind, tall walls and a roof
    kPieceCloser = 1u << 2,      // a straight whose length is adjusted to close the loop in z
};

struct CoursePiece {
    float length;       // straights: length; arcs: 0 (the length follows from radius and turn)
    float radius;       // arcs only
    float turnDegrees;  // 0 for a straight; positive turns clockwise in the plan (x right, z up)
    float endHeight;    // centre height at the piece's end, eased from the previous piece's
    float bankDegrees;  // cross slope on arcs, outside edge up, eased in and out
    float kind;         // route kind of the piece's points (0 plain)
    uint32_t flags;
    uint32_t routeIndex;  // when non-zero: the route point index at the piece's start
};

struct CourseColour {
    uint8_t r, g, b;
};

struct CourseLook {
    CourseColour road, kerbA, kerbB, runOff, wall, roof, map;
    float diffuse[3], ambient[3], lightDirection[3];  // light set the colours are baked under
};

struct CourseDescription {
    const char* name;
    float startX, startZ;  // route point 0, on a straight laid along the x axis
    float startHeading;    // +1: driving towards +x at the start, -1: towards -x
    float halfWidth;       // road
    float runOff;          // from the road edge to the wall
    float wallHeight;
    const CoursePiece* pieces;  // piece 0 leaves point 0; the last piece is the start approach
    uint32_t pieceCount;
    uint32_t minimumRoutePoints;
    int32_t timeLimit, lapBonus, checkpointBonus;
    CourseLook look;
};

constexpr int kGeneratedCourseCount = 11;

// Courses 0 to 10.
const CourseDescription& GetCourseDescription(int course);
// Slots 0 to 11: the CPU drivers' row of each course, whose boost sections the descriptions pin.
const CourseCpuRow& GetCourseCpuRow(int slot);

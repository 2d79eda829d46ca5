// The compiled-in collision body of every course: ground faces in spatial buckets, wall
// polylines and the route line. Plain data, read-only for the whole run.
#pragma once

#include <cstdint>

#include "race/records/course_records.h"

struct GroundFace {
    uint16_t vertexCount;  // 3 or 4
    float vertices[4][2];  // (x, z), convex, clockwise with x right and z up
    float plane[4];        // a·x + b·y + c·z + d = 0
    float normal[3];
};

struct GroundFaceSet {
    uint32_t faceCount;
    const GroundFace* faces;
    float minimum[2];  // (x, z) of the closed rectangle that holds every face
    float maximum[2];
};

struct WallSet {
    uint32_t vertexCount;
    const float (*vertices)[3];  // x, z and a value no query reads
    float side;                  // +1: the road lies right of the edge direction (x right, z up)
    // Edge by edge (V[k] to V[k + 1], the last one closing the loop): the height (y) of the
    // wall's top over its two ends. None: the wall stands higher than any eye.
    const float (*tops)[2] = nullptr;
};

// A covered row's roof: its corners (x, y, z) over the left wall, the next row's left wall,
// the next row's right wall and the right wall.
struct RoofQuad {
    float corners[4][3];
};

struct RoutePoint {
    float x, y, z;
    float w;  // kind marker, compared by exact value
};

struct CourseCollisionRow {
    uint32_t mainSetCount;
    const GroundFaceSet* mainSets;
    uint32_t fallbackSetCount;
    const GroundFaceSet* fallbackSets;
    uint32_t wallSetCount;
    const WallSet* wallSets;
    uint32_t routePointCount;
    const RoutePoint* routePoints;
    int32_t timeLimit;        // steps of 1/60 s
    int32_t lapBonus;         // steps added when the player completes a lap
    int32_t checkpointBonus;  // steps added at any other checkpoint
    uint32_t roofCount = 0;
    const RoofQuad* roofs = nullptr;
};

// Route kinds, stored as the nearest floats of these values.
constexpr float kRouteKindPlain = 0.0f;
constexpr float kRouteKindStart = 0.1f;
constexpr float kRouteKindCheckpoint = 0.5f;
constexpr float kRouteKindNoSqueal = 2.4f;
constexpr float kRouteKindDark = 2.5f;
constexpr float kRouteKindNoRumble = 2.6f;
constexpr float kRouteKindBanked = 2.7f;
constexpr float kRouteKindSteepBank = 2.8f;

// Courses 0 to 10; slot 11 holds slot 0's data.
extern const CourseCollisionRow g_courseCollision[kCourseCount];

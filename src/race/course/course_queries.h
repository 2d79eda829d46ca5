// Pure queries over the course collision data: ground height, wall crossings, the segment
// tests of car contact and the cameras' sight lines. They keep no state and never allocate.
#pragma once

#include <cstdint>

#include "race/course/course_collision.h"

// Ground status.
constexpr int32_t kGroundFound = 0;
constexpr int32_t kGroundNoFace = 1;
constexpr int32_t kGroundDegenerate = 2;
constexpr float kGroundHeightNone = 9999.0f;

bool PointInPolygonXZ(const float point[3], uint16_t vertexCount, const float (*vertices)[2]);

int32_t GetHeightInFaceSet(const float point[3], uint32_t faceCount, const GroundFace* faces,
                           const float minimum[2], const float maximum[2], float* height,
                           float normal[3]);
// Tries the sets in order; the status is the last set's when none holds a face.
int32_t GetHeightInFaceSets(uint32_t setCount, const GroundFaceSet* sets, const float point[3],
                            float* height, float normal[3]);
// The rectangle (x, z) that holds every ground face of the course; false for a course outside
// the table or without ground.
bool GetCourseBounds(int course, float minimum[2], float maximum[2]);
int32_t GetGroundHeight(int course, const float point[3], float* height, float normal[3]);
int32_t GetFallbackGroundHeight(int course, const float point[3], float* height, float normal[3]);

bool IntersectSegments2D(const float a[2], const float b[2], const float c[2], const float d[2],
                         float point[2]);
// Index of the crossed edge of a closed polyline (the closing edge wins), or -1.
int32_t FindCrossedEdge(const float a[2], const float b[2], uint32_t vertexCount,
                        const float (*vertices)[3], float point[2]);
void GetWallNormal(const float c[2], const float d[2], float direction[2], float side);
bool HitWallSets(uint32_t setCount, const WallSet* sets, const float a[2], const float b[2],
                 float crossing[2], float direction[2]);
bool HitWall(int course, const float a[2], const float b[2], float crossing[2],
             float direction[2]);
// Where a sight line meets a wall line or a roof.
struct SightCrossing {
    float share;      // of the way from the line's start to its end
    float clearance;  // the line's height over the wall's top there; kUnderEveryTop: no way over
};
constexpr float kUnderEveryTop = -1e30f;
// Every crossing of the segment from `from` to `to` (x, y, z) with a wall line or a roof, in
// no order, at most `most` of them; the count written.
int32_t FindSightCrossingsIn(uint32_t setCount, const WallSet* sets, uint32_t roofCount,
                             const RoofQuad* roofs, const float from[3], const float to[3],
                             SightCrossing* crossings, int32_t most);
int32_t FindSightCrossings(int course, const float from[3], const float to[3],
                           SightCrossing* crossings, int32_t most);
bool SegmentCrossesQuad(const float a[2], const float b[2], const float quad[4][2],
                        float point[2]);

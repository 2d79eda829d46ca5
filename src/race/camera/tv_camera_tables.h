// The television cameras of each course and the route zones that choose among them.
// Plain data, compiled in from the course descriptions.
#pragma once

#include <cstdint>

#include "race/records/course_records.h"

enum TvCameraKind : int32_t {
    kTvTracking = 20,  // follows the car from its eye path
    kTvZooming = 21,   // follows, zooming in on a car far from it
    kTvDolly = 22,     // moves its eye and look-at along their own paths
};

constexpr int32_t kTvZoneCameraSlots = 8;

struct TvCameraRow {
    float eyeStart[3], eyeEnd[3];
    float atStart[3], atEnd[3];  // dollies only
    int32_t moveLength;          // steps; 0 keeps the eye at its start
    float fov;                   // degrees
    float shakeScale;
    int32_t kind;
};

struct TvZoneRow {
    int32_t firstSection, lastSection;  // both included
    int32_t cameras[kTvZoneCameraSlots];
    int32_t cameraCount;  // valid slots, 1 to 8
};

struct CourseTvTables {
    uint32_t cameraCount;
    const TvCameraRow* cameras;  // row 0 films sections in no zone
    uint32_t zoneCount;
    const TvZoneRow* zones;
};

// Courses 0 to 10; slot 11 films with course 0's tables.
extern const CourseTvTables g_courseTvTables[kCourseCount];

#include "race/course/course_queries.h"

// The queries by course number, over the compiled-in rows.
namespace {

const CourseCollisionRow* RowOf(int course) {
    return course >= 0 && course < kCourseCount ? &g_courseCollision[course] : nullptr;
}

// A course number outside the table has no ground at all.
int32_t NoCourseGround(float* height) {
    *height = kGroundHeightNone;
    return kGroundNoFace;
}

}  // namespace

int32_t GetGroundHeight(int course, const float point[3], float* height, float normal[3]) {
    const CourseCollisionRow* row = RowOf(course);
    if (!row) return NoCourseGround(height);
    return GetHeightInFaceSets(row->mainSetCount, row->mainSets, point, height, normal);
}

int32_t GetFallbackGroundHeight(int course, const float point[3], float* height,
                                float normal[3]) {
    const CourseCollisionRow* row = RowOf(course);
    if (!row) return NoCourseGround(height);
    return GetHeightInFaceSets(row->fallbackSetCount, row->fallbackSets, point, height, normal);
}

bool HitWall(int course, const float a[2], const float b[2], float crossing[2],
             float direction[2]) {
    const CourseCollisionRow* row = RowOf(course);
    return row && HitWallSets(row->wallSetCount, row->wallSets, a, b, crossing, direction);
}

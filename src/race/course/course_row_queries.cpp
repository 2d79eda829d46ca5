/*
 * Answers ground, wall and sight-line questions for a course number by finding its row in the
 * compiled-in collision table and handing the row's sets to the set-based queries. One shared
 * lookup checks the number first, so a course outside the table gives no ground, no wall hit and
 * no crossings instead of a read past the table. Main and fallback ground stay separate queries,
 * and the caller chooses when to ask the second.
 */
#include "race/course/course_queries.h"

#include <algorithm>

// The queries by course number, over the compiled-in rows.
namespace {

const CourseCollisionRow* RowOf(int course) {
    return course >= 0 && course < kCourseCount ? &g_courseCollision[course] : nullptr;
}

// A course number outside the table has no ground at all.
int32_t NoCourseGround(float* height) {
    *height = kGroundHeightNone;
    // The caller's normal stays unwritten here, so it means nothing unless the status is
    // kGroundFound.
    return kGroundNoFace;
}

}  // namespace

bool GetCourseBounds(int course, float minimum[2], float maximum[2]) {
    const CourseCollisionRow* row = RowOf(course);
    if (!row) return false;
    bool found = false;
    // The first set copies its rectangle and later sets widen it, so the caller's arrays need no
    // starting values. Both calls share `found`; without a single set the arrays stay untouched.
    const auto take = [&](uint32_t count, const GroundFaceSet* sets) {
        for (uint32_t i = 0; i < count; ++i) {
            const GroundFaceSet& set = sets[i];
            for (int axis = 0; axis < 2; ++axis) {
                minimum[axis] = found ? std::min(minimum[axis], set.minimum[axis]) : set.minimum[axis];
                maximum[axis] = found ? std::max(maximum[axis], set.maximum[axis]) : set.maximum[axis];
            }
            found = true;
        }
    };
    take(row->mainSetCount, row->mainSets);
    take(row->fallbackSetCount, row->fallbackSets);
    return found;
}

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
    // Outside the table `crossing` and `direction` keep their old contents.
    return row && HitWallSets(row->wallSetCount, row->wallSets, a, b, crossing, direction);
}

int32_t FindSightCrossings(int course, const float from[3], const float to[3],
                           SightCrossing* crossings, int32_t most) {
    const CourseCollisionRow* row = RowOf(course);
    if (!row) return 0;
    return FindSightCrossingsIn(row->wallSetCount, row->wallSets, row->roofCount, row->roofs, from,
                                to, crossings, most);
}

// The compiled-in television cameras of every course against what the director needs: zones
// that cover the route, valid rows, eyes off the road and clear of the walls, and a clear
// view of every point of a zone from each of its cameras.
#include "race/course/course_tv_cameras.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "race/camera/race_camera.h"
#include "race/course/course_description.h"
#include "race/course/course_queries.h"
#include "support/xvfb.h"
#include "unit/race/course/course_plan_view.h"

namespace {

// Greatest straight-line distance, height included, allowed from a camera's eye to the car point
// it has to show.
constexpr float kReach = 3000;

// Plan distance from a point to the segment from a to b. The point is projected onto the segment's
// line and the share t is held between 0 and 1, so past an end the distance is to that end. With a
// at (0, 0), b at (10, 0) and the point at (13, 4), t is 1.3, held to 1, and the result is 5.
float DistanceToSegment(float px, float pz, const float* a, const float* b) {
    const float dx = b[0] - a[0], dz = b[1] - a[1];
    const float length2 = dx * dx + dz * dz;
    // A segment of no length would divide by zero; taking t as 0 gives the distance to a instead.
    float t = length2 > 0 ? ((px - a[0]) * dx + (pz - a[1]) * dz) / length2 : 0;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return std::hypot(px - a[0] - t * dx, pz - a[1] - t * dz);
}

// The parameter is a slot of the compiled course table. Tables() and Row() read the compiled data
// of that slot, while Course() and fresh_ hold what the generators produce now, so a test can hold
// one against the other.
class TvCameraValidation : public testing::TestWithParam<int> {
protected:
    // Generation runs once for the whole suite and the results stay in static arrays that the
    // tests read. A course has to be generated before its cameras, because GenerateTvCameras takes
    // the finished course as input.
    static void SetUpTestSuite() {
        for (int c = 0; c < kGeneratedCourseCount; ++c) {
            std::string error;
            ASSERT_TRUE(GenerateCourse(GetCourseDescription(c), courses_[c], error)) << error;
            ASSERT_TRUE(GenerateTvCameras(courses_[c], fresh_[c], error)) << c << ": " << error;
        }
    }
    // Slots from kGeneratedCourseCount on have no element in courses_ or fresh_, so they are
    // mapped to course 0.
    int Source() const { return GetParam() < kGeneratedCourseCount ? GetParam() : 0; }
    const CourseTvTables& Tables() const { return TvTablesOf(GetParam()); }
    const CourseCollisionRow& Row() const { return g_courseCollision[GetParam()]; }
    const GeneratedCourse& Course() const { return courses_[Source()]; }
    // Height of the route point closest to the eye in plan. Height plays no part in the choice,
    // the first of equally near points wins, and a route without points gives 0.
    float NearestRouteHeight(const float eye[3]) const {
        float best = 1e30f, height = 0;
        for (uint32_t i = 0; i < Row().routePointCount; ++i) {
            const RoutePoint& p = Row().routePoints[i];
            const float d = std::hypot(p.x - eye[0], p.z - eye[2]);
            if (d < best) {
                best = d;
                height = p.y;
            }
        }
        return height;
    }

    static GeneratedCourse courses_[kGeneratedCourseCount];
    static GeneratedTvTables fresh_[kGeneratedCourseCount];
};

GeneratedCourse TvCameraValidation::courses_[kGeneratedCourseCount];
GeneratedTvTables TvCameraValidation::fresh_[kGeneratedCourseCount];

TEST_P(TvCameraValidation, ZonesCoverTheRouteAndNameValidRows) {
    const CourseTvTables& t = Tables();
    EXPECT_GE(t.cameraCount, 11u);
    EXPECT_LE(t.cameraCount, 70u);
    EXPECT_GE(t.zoneCount, 8u);
    EXPECT_LE(t.zoneCount, 23u);
    for (uint32_t c = 0; c < t.cameraCount; ++c) {
        const TvCameraRow& row = t.cameras[c];
        EXPECT_TRUE(row.kind >= kTvTracking && row.kind <= kTvDolly) << c;
        EXPECT_GE(row.moveLength, 0) << c;
        EXPECT_GT(row.fov, 5) << c;
        EXPECT_LT(row.fov, 90) << c;
        EXPECT_GE(row.shakeScale, 0) << c;
    }
    // The first section no zone has covered yet. A zone of sections 0 to 9 sets it to 10, so the
    // following zone must start at exactly 10; a gap and an overlap both fail.
    int32_t next = 0;
    for (uint32_t z = 0; z < t.zoneCount; ++z) {
        const TvZoneRow& zone = t.zones[z];
        EXPECT_EQ(zone.firstSection, next) << "zones in route order, zone " << z;
        EXPECT_GE(zone.lastSection, zone.firstSection);
        next = zone.lastSection + 1;
        EXPECT_GE(zone.cameraCount, 1);
        EXPECT_LE(zone.cameraCount, kTvZoneCameraSlots);
        // The loop runs over the whole slot array and not just the first cameraCount entries, so
        // unused slots must hold a valid camera index too.
        for (int32_t slot : zone.cameras) {
            EXPECT_GE(slot, 0);
            EXPECT_LT(slot, static_cast<int32_t>(t.cameraCount));
        }
    }
    // The last zone has to end on the last route point, otherwise part of the lap would have no
    // camera.
    EXPECT_EQ(next, static_cast<int32_t>(Row().routePointCount));
}

TEST_P(TvCameraValidation, EyesStandOffTheRoadClearOfTheWallsAndAboveTheGround) {
    const CourseTvTables& t = Tables();
    for (uint32_t c = 0; c < t.cameraCount; ++c) {
        const TvCameraRow& row = t.cameras[c];
        for (const float* eye : {row.eyeStart, row.eyeEnd}) {
            float height, normal[3];
            // The main surface must not be found under the eye, at either end of its path. The
            // result code is what counts here; the height is not read.
            EXPECT_NE(GetGroundHeight(GetParam(), eye, &height, normal), kGroundFound)
                << "camera " << c << " over the road";
            // Height is read only after the query reports ground, since nothing sets it
            // beforehand. Where there is ground off the road, the eye stands at least 5 units
            // above it.
            if (GetFallbackGroundHeight(GetParam(), eye, &height, normal) == kGroundFound) {
                EXPECT_GE(eye[1], height + 5) << "camera " << c;
            }
            float nearest = 1e30f;
            for (uint32_t w = 0; w < Row().wallSetCount; ++w) {
                const WallSet& wall = Row().wallSets[w];
                // The index wraps at the last vertex, so the edge that closes the wall loop is
                // measured as well.
                for (uint32_t i = 0; i < wall.vertexCount; ++i)
                    nearest = std::fmin(nearest,
                                        DistanceToSegment(eye[0], eye[2], wall.vertices[i],
                                                          wall.vertices[(i + 1) % wall.vertexCount]));
            }
            // Under a roof the eye stands in the middle of the run-off, which may be narrower
            // than twice the clearance; everywhere else it keeps 30 units from any wall.
            const float roofHeight = 3 * Course().wallHeight;
            // A low eye is taken to be under a roof: the test is its height over the nearest route
            // point against three wall heights. With walls 10 high, an eye 29 above the route may
            // come within 24 units of a wall, while one 30 above must keep 30.
            const bool underRoof = eye[1] - NearestRouteHeight(eye) < roofHeight;
            EXPECT_GE(nearest, underRoof ? 24.0f : 30.0f) << "camera " << c;
            // CheckTvEye answers with an empty string when it has no objection; otherwise its text
            // appears in the failure message.
            EXPECT_EQ(CheckTvEye(Course(), {eye[0], eye[1], eye[2]}), "") << "camera " << c;
        }
    }
}

// From every camera of a zone, wherever its eye is on its path, the car over each route point
// of the zone lies within reach, in plain sight.
TEST_P(TvCameraValidation, EveryZoneCameraSeesTheWholeZone) {
    const CourseTvTables& t = Tables();
    // Counts the sight lines tried, so that the test cannot pass on empty tables without checking
    // anything.
    int lines = 0;
    for (uint32_t z = 0; z < t.zoneCount; ++z) {
        const TvZoneRow& zone = t.zones[z];
        for (int slot = 0; slot < zone.cameraCount; ++slot) {
            const TvCameraRow& row = t.cameras[zone.cameras[slot]];
            // The path is sampled at its start, middle and end by straight interpolation. An eye
            // moving from x 10 to x 30 is tried at 10, 20 and 30.
            for (float share : {0.0f, 0.5f, 1.0f}) {
                const TvPoint eye{row.eyeStart[0] + (row.eyeEnd[0] - row.eyeStart[0]) * share,
                                  row.eyeStart[1] + (row.eyeEnd[1] - row.eyeStart[1]) * share,
                                  row.eyeStart[2] + (row.eyeEnd[2] - row.eyeStart[2]) * share};
                for (int32_t s = zone.firstSection; s <= zone.lastSection; ++s) {
                    const RoutePoint& p = Row().routePoints[s];
                    // The point to be seen lies 5 units above the route point, about where the
                    // car's body is rather than on the road surface.
                    const TvPoint car{p.x, p.y + 5, p.z};
                    // A fatal check ends the test for this course at the first bad line, so one
                    // misplaced camera does not report every section of its zone.
                    ASSERT_LE(std::hypot(car[0] - eye[0], car[1] - eye[1], car[2] - eye[2]), kReach)
                        << "zone " << z << " camera " << zone.cameras[slot] << " section " << s;
                    ASSERT_EQ(CheckTvSightLine(Course(), eye, car), "")
                        << "zone " << z << " camera " << zone.cameras[slot] << " section " << s;
                    // The road's own walls, from the compiled data: crossed only above their tops.
                    const float a[2] = {eye[0], eye[2]}, b[2] = {car[0], car[2]};
                    float crossing[2], direction[2];
                    // HitWall works in plan and knows nothing of height, so a reported crossing is
                    // not yet a blocked view. The height of the line at that place decides.
                    if (HitWall(GetParam(), a, b, crossing, direction)) {
                        const float share2 = std::hypot(crossing[0] - a[0], crossing[1] - a[1]) /
                                             std::hypot(b[0] - a[0], b[1] - a[1]);
                        // The share of the plan distance covered at the crossing gives the height
                        // there. From an eye at 40 to a car at 5 with the crossing at 0.6 of the
                        // way, the line is at 40 - 35 * 0.6 = 19.
                        const float lineHeight = eye[1] + (car[1] - eye[1]) * share2;
                        // The wall stands on the run-off's edge.
                        const float foot[3] = {crossing[0], 0, crossing[1]};
                        float base, normal[3];
                        if (GetFallbackGroundHeight(GetParam(), foot, &base, normal) == kGroundFound) {
                            EXPECT_GT(lineHeight, base + Course().wallHeight)
                                << "zone " << z << " section " << s;
                        }
                    }
                    ++lines;
                }
            }
        }
    }
    // Zero lines would mean that no zone, camera or section was visited.
    EXPECT_GT(lines, 0);
}

TEST_P(TvCameraValidation, CompiledTablesAreTheGeneratedOnes) {
    const CourseTvTables& t = Tables();
    const GeneratedTvTables& g = fresh_[Source()];
    // The sizes are checked first and fatally, because the loop and the memcmp below read as many
    // generated rows as the compiled table has.
    ASSERT_EQ(t.cameraCount, g.cameras.size());
    ASSERT_EQ(t.zoneCount, g.zones.size());
    for (uint32_t c = 0; c < t.cameraCount; ++c) {
        const TvCameraRow& a = t.cameras[c];
        const TvCameraRow& b = g.cameras[c];
        for (int k = 0; k < 3; ++k) {
            // Exact equality is meant: the compiled numbers must be the generator's own output and
            // not merely close to it.
            EXPECT_EQ(a.eyeStart[k], b.eyeStart[k]) << c;
            EXPECT_EQ(a.eyeEnd[k], b.eyeEnd[k]) << c;
            EXPECT_EQ(a.atStart[k], b.atStart[k]) << c;
            EXPECT_EQ(a.atEnd[k], b.atEnd[k]) << c;
        }
        EXPECT_EQ(a.moveLength, b.moveLength);
        EXPECT_EQ(a.fov, b.fov);
        EXPECT_EQ(a.shakeScale, b.shakeScale);
        EXPECT_EQ(a.kind, b.kind);
    }
    // The comparison is by bytes, so the unused camera slots of a zone have to agree as well.
    EXPECT_EQ(std::memcmp(t.zones, g.zones.data(), sizeof(TvZoneRow) * t.zoneCount), 0);
    // Slot 11 must point at the very tables of course 0; an equal copy would fail.
    if (GetParam() == 11) {
        EXPECT_EQ(t.cameras, g_courseTvTables[0].cameras);
        EXPECT_EQ(t.zones, g_courseTvTables[0].zones);
    }
}

// Draws the course with its cameras for a person to look at. The test itself checks just that the
// picture could be written; the slot number in the name keeps the courses apart.
TEST_P(TvCameraValidation, WritesAPlanViewWithCamerasAndZones) {
    const std::string path = testing_support::TestOutputDir() + "/course_cameras_" +
                             std::to_string(GetParam()) + ".png";
    EXPECT_TRUE(testing_support::WritePng(DrawCoursePlan(Row(), 1200, &Tables()), path)) << path;
}

// testing::Range excludes its end, so the slots run from 0 to kCourseCount - 1.
INSTANTIATE_TEST_SUITE_P(AllCourses, TvCameraValidation, testing::Range(0, kCourseCount));

}  // namespace

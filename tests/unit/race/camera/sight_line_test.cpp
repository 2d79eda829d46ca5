// The eye kept in sight of its car on course 2, beside its left wall (30 high) and in its
// tunnel: brought in along its line under a wall's top or a roof, kept over a wall's top, and
// lifted over the car where the wall leaves too little room.
#include "race/camera/sight_line.h"

#include <gtest/gtest.h>

#include <cmath>

#include "race/course/course_queries.h"
#include "support/race/wall_pose.h"

using namespace platform::gfx;

namespace {

constexpr int kCourse = 2;

bool SeesPastEverything(const Vector3& car, const Vector3& eye) {
    const float from[3] = {car.x, car.y, car.z}, to[3] = {eye.x, eye.y, eye.z};
    SightCrossing crossings[32];
    const int32_t n = FindSightCrossings(kCourse, from, to, crossings, 32);
    for (int32_t i = 0; i < n; ++i)
        if (crossings[i].clearance < 0) return false;
    return true;
}

TEST(SightLine, EyesComeInUnderTopsAndRoofsStayOverTopsAndRiseWithoutRoom) {
    const WallLine wall(kCourse, 0);
    const CourseCollisionRow& row = g_courseCollision[kCourse];
    ASSERT_GT(row.roofCount, 0u);
    const RoofQuad& roof = row.roofs[row.roofCount / 2];
    const float underRoof = wall.AlongNearest((roof.corners[0][0] + roof.corners[3][0]) / 2,
                                              (roof.corners[0][2] + roof.corners[3][2]) / 2);
    enum Outcome { kKept, kBroughtIn, kRisen };
    const struct {
        const char* name;
        float along, distance;
        Vector3 eye;  // across (toward the road), up and along the wall from the car's middle
        float nearest;
        Outcome outcome;
    } cases[] = {
        {"behind the wall, under its top", wall.Length() / 4, 20, {-60, 10, 0}, 0, kBroughtIn},
        {"well over the wall's top", wall.Length() / 4, 20, {-60, 300, 0}, 0, kKept},
        {"on the road's side", wall.Length() / 4, 80, {-60, 10, 0}, 35, kKept},
        {"through the roof", underRoof + 20, 60, {0, 300, 0}, 0, kBroughtIn},
        {"tail at the wall", wall.Length() / 4, 8, {-45, 20, 0}, 35, kRisen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WallPose pose;
        ASSERT_TRUE(wall.Pose(c.along, c.distance, 0, &pose));
        const Vector3 car = SightPointOf({pose.position[0], pose.position[1], pose.position[2]});
        const Vector3 across = {pose.inward[0], 0, pose.inward[1]};
        const Vector3 ahead = {-std::sin(pose.heading), 0, -std::cos(pose.heading)};
        const Vector3 eye = car + across * c.eye.x + Vector3{0, c.eye.y, 0} + ahead * c.eye.z;
        const Vector3 kept = KeepInSight(kCourse, car, eye, c.nearest);
        EXPECT_TRUE(SeesPastEverything(car, kept));
        const Vector3 line = eye - car, moved = kept - car;
        const float along = Vec3Dot(moved, line) / Vec3Length(line);
        switch (c.outcome) {
        case kKept:
            EXPECT_EQ(kept.x, eye.x);
            EXPECT_EQ(kept.y, eye.y);
            EXPECT_EQ(kept.z, eye.z);
            break;
        case kBroughtIn:
            // On its own line, nearer the car, and 5 short of what it would meet.
            EXPECT_NEAR(Vec3Length(Vec3Cross(moved, line)) / Vec3Length(line), 0, 1e-2f);
            EXPECT_LT(along, Vec3Length(line) - 5);
            EXPECT_FALSE(SeesPastEverything(car, car + line * ((along + 6) / Vec3Length(line))));
            break;
        case kRisen:
            EXPECT_FALSE(SeesPastEverything(car, eye));
            EXPECT_GE(Vec3Length(moved), c.nearest - 1e-3f);
            EXPECT_GT(moved.y / Vec3Length(moved), line.y / Vec3Length(line) + 0.1f);
            break;
        }
    }
    // No course, no walls: the eye stays.
    const Vector3 car = {0, 0, 0}, eye = {100, 50, 100};
    const Vector3 kept = KeepInSight(kCourseCount, car, eye, 35);
    EXPECT_EQ(kept.x, eye.x);
    EXPECT_EQ(kept.z, eye.z);
}

}  // namespace

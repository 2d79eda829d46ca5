// The television director on a small fixture course: zones, transitions, the course camera
// kinds, the drive-by shot, the shake and the ground clamp.
#include "race/camera/race_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/game_random.h"
#include "app/game_state.h"
#include "options/option_data.h"
#include "race/car/car_state.h"
#include "race/course/course_collision.h"
#include "race/course/course_description.h"
#include "race/course/course_queries.h"
#include "race/effects/spark_trails.h"
#include "support/render_fixture.h"
#include "support/race/wall_pose.h"

using platform::gfx::Vector3;

namespace {

// Ground, walls and route points come from this course's own tables, while the cameras and zones
// come from kFixture below. Both are in play at once, so the fixture's zones need not match the
// places the car is put.
constexpr int kCourse = 0;

// One camera row with look-at paths derived from the eye paths: 100 past the eye on every axis at
// the start, 100 short of it at the end. The dolly's look-at thus runs from (200, 2100, 200) to
// (200, 2300, -200) while its eye runs from (100, 2000, 100) to (300, 2400, -100), so a test can
// tell the two paths apart.
TvCameraRow Camera(int32_t kind, Vector3 start, Vector3 end, int32_t moveLength) {
    TvCameraRow row{};
    const float s[3] = {start.x, start.y, start.z}, e[3] = {end.x, end.y, end.z};
    for (int a = 0; a < 3; ++a) {
        row.eyeStart[a] = s[a];
        row.eyeEnd[a] = e[a];
        row.atStart[a] = s[a] + 100;
        row.atEnd[a] = e[a] - 100;
    }
    row.moveLength = moveLength;
    row.fov = 40;
    row.shakeScale = 0.5f;
    row.kind = kind;
    return row;
}

// Three zones: sections 0..9, 15..29 and 30..39; sections 10..14 lie in none.
const TvCameraRow kCameras[] = {
    Camera(kTvZooming, {0, 3000, 0}, {0, 3000, 0}, 0),
    Camera(kTvTracking, {500, 2000, 500}, {900, 2000, 900}, 100),
    Camera(kTvZooming, {-500, 2000, -500}, {-500, 2000, -500}, 0),
    Camera(kTvDolly, {100, 2000, 100}, {300, 2400, -100}, 60),
};
// First and last section, both inclusive, then eight camera slots that repeat the zone's list,
// then how many cameras that list has. Camera 0 stands in no zone, so seeing it proves the
// fallback was taken. The middle zone has camera 3 alone, which makes the choice certain whatever
// the random seed.
const TvZoneRow kZones[] = {
    {0, 9, {1, 2, 1, 2, 1, 2, 1, 2}, 2},
    {15, 29, {3, 3, 3, 3, 3, 3, 3, 3}, 1},
    {30, 39, {1, 2, 3, 1, 2, 3, 1, 2}, 3},
};
// The counts 4 and 3 are written by hand and must change along with the two arrays.
const CourseTvTables kFixture = {4, kCameras, 3, kZones};

// A range check, so it holds only while the course kinds are consecutive values from kTvTracking
// to kTvDolly. The zone change test uses it to see that a transition has ended.
bool IsCourseKind(int32_t mode) { return mode >= kTvTracking && mode <= kTvDolly; }

// Drives one CRaceCamera with a single car as its target. Tests move the car or set its section,
// call Step and read the camera's public state; some write the transition fields first to force a
// given shot.
class RaceCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        savedOptions_ = g_optionData;
        options_.SetEffectLevel(2);
        g_optionData = &options_;
        // Set for each test, since a test may leave another course number in the shared game
        // state.
        g_gameState.course = kCourse;
        savedSparks_ = g_sparkTrails;
        g_sparkTrails = &sparks_;
        // A fixed seed keeps the random choices the same in every run, whatever ran before.
        GameSrand(7);
        PlaceCarAt(0);
        camera_.Reset();
        camera_.AddTarget(&car_);
    }
    // The globals point at members of this fixture, so they must be put back before those members
    // are destroyed.
    void TearDown() override {
        g_sparkTrails = savedSparks_;
        g_optionData = savedOptions_;
    }

    // On route point i of the course, facing the next one, in section `section`.
    void PlaceCarAt(uint32_t i, int32_t section = 0, int course = kCourse) {
        const CourseCollisionRow& row = g_courseCollision[course];
        // Both indices wrap, so a number past the end is valid and the last point faces the first.
        const RoutePoint& p = row.routePoints[i % row.routePointCount];
        const RoutePoint& q = row.routePoints[(i + 1) % row.routePointCount];
        car_.position = {p.x, p.y, p.z};
        // Forward is -z at heading 0, and a heading h turns it to (-sin h, -cos h), hence both
        // differences are negated. With the next point 10 away along +x the heading is -π/2, whose
        // forward is +x.
        car_.attitude = {0, std::atan2(-(q.x - p.x), -(q.z - p.z)), 0};
        // The drive-by test repeats this 80 when it works out where the eye should stand, so the
        // two must change together.
        car_.speed = 80;
        // The section is given, not worked out from the position, so a test can pick the zone and
        // the place on the road separately.
        car_.currentSection = section;
    }
    void Step(const CourseTvTables& tables = kFixture) {
        // The camera's own eye, look-at and field of view go back in as the eye target, so what a
        // step is given from outside is only the car and the tables.
        camera_.SetEyeTarget(camera_.eye, camera_.at, camera_.fov);
        camera_.UpdateWith(tables);
    }
    // The look-at as GetView returns it, with the shake added; camera_.at is the one without it.
    Vector3 ShakenAt() const {
        Vector3 eye, at;
        float fov;
        camera_.GetView(&eye, &at, &fov);
        return at;
    }

    render_test::RecordingRenderer renderer_;
    COptionData options_;
    COptionData* savedOptions_ = nullptr;
    CRaceCamera camera_{};
    // The camera keeps a pointer to this car, so a change made here is seen at the next step
    // without adding the target again.
    CCarState car_{};
    CSparkTrails sparks_;
    CSparkTrails* savedSparks_ = nullptr;
};

TEST_F(RaceCameraTest, SectionsInNoZoneAreFilmedByCameraZero) {
    // One section before the first zone, both ends of the gap between zones, and one just past the
    // last zone. Going from one to the next must not start a transition, since each is checked
    // after a single step.
    for (int32_t section : {-1, 10, 14, 40}) {
        car_.currentSection = section;
        Step();
        EXPECT_EQ(camera_.courseCamera, 0) << section;
        EXPECT_EQ(camera_.mode, kTvZooming) << section;
    }
}

// A zone change from a course camera: one transition shot of frames 0..60, then the new
// zone's camera chosen afresh.
TEST_F(RaceCameraTest, ZoneChangePlaysOneTransitionOfSixtyOneSteps) {
    std::set<int32_t> modesSeen;
    // The transition shot is chosen at random, so many seeds are needed to see the variety that
    // the count of modes after the loop asks for.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        GameSrand(seed);
        camera_.Reset();
        camera_.AddTarget(&car_);
        car_.currentSection = 3;
        for (int i = 0; i < 5; ++i) Step();
        ASSERT_TRUE(IsCourseKind(camera_.mode));
        const int32_t before = camera_.courseCamera;
        ASSERT_TRUE(before == 1 || before == 2);
        car_.currentSection = 20;
        int transitionSteps = 0;
        // The limit is well above the 61 steps expected, so a transition that never ends fails on
        // the count below and does not hang the test.
        for (int i = 0; i < 100; ++i) {
            Step();
            if (IsCourseKind(camera_.mode)) break;
            ASSERT_EQ(camera_.transitionFrame, transitionSteps);
            ASSERT_EQ(camera_.mode, camera_.transitionMode);
            ASSERT_GE(camera_.mode, 0);
            ASSERT_LE(camera_.mode, kTvDriveByMode);
            ASSERT_FALSE(camera_.mode >= 5 && camera_.mode <= 7);
            ASSERT_EQ(camera_.courseCamera, before);  // kept through the transition
            ++transitionSteps;
        }
        modesSeen.insert(camera_.transitionMode);
        // Frames run from 0 to the last one inclusive, which makes the number of steps one more
        // than the last frame.
        EXPECT_EQ(transitionSteps, kTvTransitionLastFrame + 1);
        EXPECT_FALSE(camera_.inTransition);
        EXPECT_EQ(camera_.courseCamera, 3);
        EXPECT_EQ(camera_.mode, kTvDolly);
        EXPECT_EQ(camera_.zoneFrame, 1);  // chosen in that step
    }
    EXPECT_GE(modesSeen.size(), 8u);
}

TEST_F(RaceCameraTest, ZoomingCameraNarrowsWithDistanceToHalf) {
    // The factor falls evenly from 1 to 0.5 over the first 3000 and stays there: at 1500 the 40°
    // view becomes 30°, at 3000 and at 6000 it is 20°.
    const struct {
        float distance, factor;
    } cases[] = {{0, 1.0f}, {1500, 0.75f}, {3000, 0.5f}, {6000, 0.5f}};
    const TvCameraRow zoom = Camera(kTvZooming, {100, 50, 100}, {100, 50, 100}, 0);
    // One zone with one camera, and the car stays in section 5, so neither a random choice nor a
    // transition can disturb the measured view.
    const TvZoneRow zone = {0, 100, {0, 0, 0, 0, 0, 0, 0, 0}, 1};
    const CourseTvTables tables = {1, &zoom, 1, &zone};
    for (const auto& c : cases) {
        // The car differs from the eye in x alone, so that offset is the whole distance.
        car_.position = {100 + c.distance, 50, 100};
        car_.currentSection = 5;
        Step(tables);
        ASSERT_EQ(camera_.mode, kTvZooming);
        EXPECT_NEAR(camera_.fov, 40 * c.factor, 1e-3f) << c.distance;
    }
}

TEST_F(RaceCameraTest, DollyMovesEyeAndLookAtAlongTheirPathsThenStays) {
    // Set before the first step, so the dolly starts at once with no transition ahead of it and
    // its path can be counted from step 0.
    car_.currentSection = 20;
    const TvCameraRow& dolly = kCameras[3];
    const struct {
        int step;
        float share;
    } cases[] = {{0, 0}, {30, 0.5f}, {60, 1}, {90, 1}};
    int step = 0;
    for (const auto& c : cases) {
        // The counter carries on from case to case, and step 0 is itself one update. At step 30 of
        // 60 the share is 0.5, which puts the eye at (200, 2200, 0); at step 90 it is still at the
        // path's end.
        for (; step <= c.step; ++step) Step();
        SCOPED_TRACE(c.step);
        for (int a = 0; a < 3; ++a) {
            const float eye[3] = {camera_.eye.x, camera_.eye.y, camera_.eye.z};
            const float at[3] = {camera_.at.x, camera_.at.y, camera_.at.z};
            EXPECT_NEAR(eye[a], dolly.eyeStart[a] + (dolly.eyeEnd[a] - dolly.eyeStart[a]) * c.share, 1e-2f);
            EXPECT_NEAR(at[a], dolly.atStart[a] + (dolly.atEnd[a] - dolly.atStart[a]) * c.share, 1e-2f);
        }
        EXPECT_EQ(camera_.fov, 40);
    }
    // Without a move length the eye stays at its start.
    TvCameraRow still = dolly;
    // A zero length gives no share of the path to compute, so this case needs its own handling.
    still.moveLength = 0;
    const TvZoneRow zone = {0, 100, {0, 0, 0, 0, 0, 0, 0, 0}, 1};
    const CourseTvTables tables = {1, &still, 1, &zone};
    camera_.Reset();
    camera_.AddTarget(&car_);
    for (int i = 0; i < 40; ++i) Step(tables);
    EXPECT_NEAR(camera_.eye.x, still.eyeStart[0], 1e-3f);
    EXPECT_NEAR(camera_.eye.y, still.eyeStart[1], 1e-3f);
}

TEST_F(RaceCameraTest, DriveByPlacesItsEyeOnlyAtTheFirstFrame) {
    PlaceCarAt(40, 20);
    camera_.inTransition = 1;
    camera_.mode = camera_.transitionMode = kTvDriveByMode;
    // A step advances the frame first, so -1 makes the next one frame 0, the frame on which the
    // eye is placed.
    camera_.transitionFrame = -1;
    Step();
    ASSERT_EQ(camera_.transitionFrame, 0);
    // Five times the speed of 80 is 400 ahead along the car's heading. The further 20 in x and z
    // below is in world axes and does not turn with the car.
    const Vector3 ahead = car_.position + platform::gfx::Vec3TransformCoord(
                                              {0, 0, -80.0f * 5}, platform::gfx::MatrixRotationY(car_.attitude.y));
    const float point[3] = {ahead.x + 20, 0, ahead.z + 20};
    float ground, normal[3];
    ASSERT_EQ(GetGroundHeight(kCourse, point, &ground, normal), kGroundFound);
    EXPECT_NEAR(camera_.eye.x, ahead.x + 20, 1e-2f);
    EXPECT_NEAR(camera_.eye.z, ahead.z + 20, 1e-2f);
    // Only a lower bound, because the height depends on the ground there; the 1e-3 allows for
    // rounding.
    EXPECT_GE(camera_.eye.y, ground + 5.7f - 1e-3f);
    EXPECT_EQ(camera_.fov, 90);
    const Vector3 placed = camera_.eye;
    // The car moves on along the route while the eye must hold its place exactly and the look-at
    // must follow the car. Twenty more steps stay well inside the 61 of a transition.
    for (int i = 0; i < 20; ++i) {
        PlaceCarAt(40 + i, 20);
        Step();
        EXPECT_EQ(camera_.eye.x, placed.x);
        EXPECT_EQ(camera_.eye.z, placed.z);
        EXPECT_EQ(camera_.at.x, car_.position.x);
        EXPECT_EQ(camera_.at.z, car_.position.z);
    }
}

// Every car-relative shot on every route point keeps its eye 5 above the ground under it.
TEST_F(RaceCameraTest, EveryShotKeepsItsEyeAboveTheGround) {
    const CourseCollisionRow& row = g_courseCollision[kCourse];
    int clamped = 0;
    for (int32_t mode = 0; mode <= kTvDriveByMode; ++mode) {
        for (uint32_t i = 0; i < row.routePointCount; i += 3) {
            PlaceCarAt(i, 20);
            // Writing the transition state directly makes the step play exactly this mode, with no
            // zone change and no random choice.
            camera_.inTransition = 1;
            camera_.mode = camera_.transitionMode = mode;
            // One less than the frame wanted, as the step adds one: point 63 sets 2 and plays
            // frame 3. The remainder keeps every frame below the transition's last one.
            camera_.transitionFrame = static_cast<int32_t>(i % 60) - 1;
            Step();
            const Vector3 raw = camera_.eye;
            const float point[3] = {raw.x, raw.y, raw.z};
            float ground, normal[3];
            // The second lookup is tried only where the first finds no ground. Where neither does,
            // there is no height to compare with and the point is skipped.
            if (GetGroundHeight(kCourse, point, &ground, normal) != kGroundFound &&
                GetFallbackGroundHeight(kCourse, point, &ground, normal) != kGroundFound)
                continue;
            ASSERT_GE(raw.y, ground + 5 - 1e-3f) << "mode " << mode << " point " << i;
            // An eye at almost exactly 5 above the ground is counted as one lifted by the clamp.
            // Without such a case the test would pass even if no shot ever needed lifting.
            if (std::fabs(raw.y - (ground + 5)) < 1e-3f) ++clamped;
        }
    }
    EXPECT_GT(clamped, 0);  // some shots did reach below the road
}

// Walls are drawn from both sides: every car-relative shot on every other route point of
// every course looks at its car past no wall (the drive-by from where it places its eye).
TEST_F(RaceCameraTest, NoCarShotFilmsItsCarThroughAWall) {
    int shots = 0, throughAWall = 0;
    for (int32_t course = 0; course < kGeneratedCourseCount; ++course) {
        // The camera and the wall query below must work on the same course.
        g_gameState.course = course;
        const CourseCollisionRow& row = g_courseCollision[course];
        for (int32_t mode = 0; mode <= kTvDriveByMode; ++mode)
            for (uint32_t i = 0; i < row.routePointCount; i += 2) {
                PlaceCarAt(i, 0, course);
                camera_.inTransition = 1;
                camera_.mode = camera_.transitionMode = mode;
                // The drive-by places its eye on its first frame and holds it there.
                camera_.transitionFrame =
                    mode == kTvDriveByMode ? -1 : static_cast<int32_t>(i % 60) - 1;
                Step();
                // The check is made in plan, on x and z alone, so a wall counts however high the
                // eye is.
                const float from[2] = {car_.position.x, car_.position.z};
                const float to[2] = {camera_.eye.x, camera_.eye.z};
                float crossing[2], direction[2];
                ++shots;
                // Every hit is counted, but only the first five are reported one by one.
                if (HitWall(course, from, to, crossing, direction) && ++throughAWall <= 5)
                    ADD_FAILURE() << "course " << course << " mode " << mode << " point " << i;
            }
    }
    EXPECT_EQ(throughAWall, 0) << "of " << shots;
}

// The side shot's eye, 50 to the car's right and 30 up, with the right wall 20 away: behind
// the wall for a car on the ground, it comes in to the road's side; over a car in the air it
// looks down over the wall's top and stays where the shot puts it.
TEST_F(RaceCameraTest, ACarShotLookingOverAWallKeepsItsEye) {
    constexpr int32_t kSideShot = 15;
    const WallLine right(kCourse, 0);  // the wall on the right of a car going the course's way
    for (const float lift : {0.0f, 40.0f}) {
        SCOPED_TRACE(lift);
        WallPose pose;
        ASSERT_TRUE(right.Pose(right.Length() / 4, 20, 0, &pose));
        car_.position = {pose.position[0], pose.position[1] + lift, pose.position[2]};
        car_.attitude = {0, pose.heading, 0};
        camera_.inTransition = 1;
        camera_.mode = camera_.transitionMode = kSideShot;
        camera_.transitionFrame = -1;
        Step();
        ASSERT_EQ(camera_.mode, kSideShot);
        // Where the shot would put the eye with no correction, rebuilt here so that the distance
        // the eye was moved can be measured.
        const Vector3 shot = car_.position + platform::gfx::Vec3TransformCoord(
                                                 {50, 30, 0}, platform::gfx::MatrixRotationY(pose.heading));
        const float from[2] = {car_.position.x, car_.position.z}, to[2] = {shot.x, shot.z};
        float crossing[2], direction[2];
        // Confirms for both heights that the wall lies between car and eye in plan, so the
        // different outcomes below come from the lift alone.
        ASSERT_TRUE(HitWall(kCourse, from, to, crossing, direction));
        // The wall is 20 from the car and the shot 50, so coming back to the road's side means
        // moving about 30 or more; the limit of 20 leaves room.
        const float moved = platform::gfx::Vec3Length(camera_.eye - shot);
        if (lift > 0)
            EXPECT_LT(moved, 1e-3f);
        else
            EXPECT_GT(moved, 20.0f);
    }
}

TEST_F(RaceCameraTest, ShakeWobblesWithinItsReachAndTurnsWithoutJumps) {
    car_.currentSection = 3;
    Step();
    const int32_t camera = camera_.courseCamera;
    const float scale = kCameras[camera].shakeScale;
    Vector3 previous = camera_.shakeOffset;
    Vector3 target = camera_.shakeTarget;
    int lastTurn = 0, turns = 0;
    for (int step = 1; step <= 2000; ++step) {
        Step();
        ASSERT_EQ(camera_.courseCamera, camera);
        const Vector3 offset = camera_.shakeOffset;
        // The cameras of this zone look 5 above the car, so whatever GetView adds to that is the
        // shake. With a scale of 0.5, an offset of 10 moves the look-at by 5.
        const Vector3 lookAt = car_.position + Vector3{0, 5, 0};
        const Vector3 shaken = ShakenAt();
        EXPECT_NEAR(shaken.x - lookAt.x, offset.x * scale, 1e-3f);
        for (float v : {offset.x, offset.y, offset.z}) ASSERT_LE(std::fabs(v), 30.0f);
        // A new target must not show as a jump: on each axis the offset changes by less than 0.25
        // a step, even on the step that picks the target.
        for (float d : {offset.x - previous.x, offset.y - previous.y, offset.z - previous.z})
            ASSERT_LT(std::fabs(d), 0.25f) << step;
        previous = offset;
        if (camera_.shakeTarget.x != target.x || camera_.shakeTarget.y != target.y) {
            // The first turn has no earlier one to measure from, so intervals are checked from the
            // second on.
            if (lastTurn) {
                EXPECT_GE(step - lastTurn, 40) << step;
                EXPECT_LE(step - lastTurn, 61) << step;
            }
            lastTurn = step;
            ++turns;
            target = camera_.shakeTarget;
        }
    }
    // Turns at most 61 steps apart give at least 32 in 2000 steps, and 2000 / 62 is 32 in whole
    // numbers.
    EXPECT_GE(turns, 2000 / 62);
}

TEST_F(RaceCameraTest, SparkTrailsResetOnEachModeChange) {
    sparks_.Arm(true);
    // Lays one spark, takes one step in the given section, and returns whether the spark survived
    // and whether the mode changed.
    auto sparkAfterStep = [&](int32_t section) {
        sparks_.Reset();
        sparks_.Emit({0, 0, 0}, {1, 0, 0});
        car_.currentSection = section;
        const int32_t before = camera_.mode;
        Step();
        return std::pair<bool, bool>{sparks_.Count() == 1, before != camera_.mode};
    };
    int changes = 0;
    for (int i = 0; i < 200; ++i) {
        // A hundred steps in each of two zones; the second hundred is long enough for the whole
        // transition and the new zone's camera after it.
        const auto [kept, changed] = sparkAfterStep(i < 100 ? 3 : 20);
        // Checked both ways: a change of mode must clear the spark, and a step without one must
        // leave it.
        EXPECT_EQ(kept, !changed) << i;
        changes += changed;
    }
    EXPECT_GE(changes, 2);  // into the transition and out of it
}

}  // namespace

// The main and mirror cameras over the player's car, on the recording device, and the chase
// views beside the walls of every course.
#include "race/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/game_state.h"
#include "input/input_devices.h"
#include "options/option_data.h"
#include "race/course/course_description.h"
#include "race/course/course_queries.h"
#include "race/effects/spark_trails.h"
#include "render/renderer.h"
#include "support/render_fixture.h"
#include "support/race/wall_pose.h"

using namespace platform::gfx;

namespace {

constexpr float kPi = 3.14159265358979f;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        savedSparks_ = g_sparkTrails;
        g_sparkTrails = &sparks_;
        savedOptions_ = g_optionData;
        options_.SetEffectLevel(2);
        g_optionData = &options_;
        g_gameState.playerRacer = 0;
        CCarState& car = Car();
        car.position = {1200, 40, -800};
        car.attitude = {0, 0.7f, 0};
        car.speed = 0;
        // The free camera steers by the keys and the stick: nothing an earlier test held may
        // reach it.
        std::memset(g_keyState, 0, sizeof g_keyState);
        g_joyState = {};
        ResetCamera();
    }
    void TearDown() override {
        g_sparkTrails = savedSparks_;
        g_optionData = savedOptions_;
        std::memset(g_keyState, 0, sizeof g_keyState);
        ResetCamera();
    }

    static CCarState& Car() { return g_gameState.racers[0].car; }
    static Vector3 CarPosition() { return {Car().position.x, Car().position.y, Car().position.z}; }
    // v about y by the car's heading.
    static Vector3 ByHeading(Vector3 v) {
        const float h = Car().attitude.y, c = std::cos(h), s = std::sin(h);
        return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
    }

    render_test::RecordingRenderer renderer_;
    CSparkTrails sparks_;
    CSparkTrails* savedSparks_ = nullptr;
    COptionData options_;
    COptionData* savedOptions_ = nullptr;
};

void ExpectMatrixNear(const Matrix& a, const Matrix& b, float tolerance = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
}

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST_F(CameraTest, ResetIdentityViewAndTheRaceCameraFilmsTheEightCarsInOrder) {
    SetCameraMode(kCameraCockpit);
    UpdateCamera();
    ResetCamera();
    EXPECT_EQ(GetCameraMode(), kCameraNone);
    EXPECT_EQ(g_camera.fov, 45.0f);
    EXPECT_EQ(g_camera.freeYaw, 0x8000);
    UpdateCamera();
    ExpectMatrixNear(GetViewMatrix(), MatrixIdentity(), 0);
    ASSERT_EQ(g_camera.raceCamera.targetCount, 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_camera.raceCamera.targets[i], &g_gameState.racers[i].car);
}

TEST_F(CameraTest, SparkTrailsResetOnlyBetweenRealModes) {
    const struct {
        int mode;
        bool resets;
    } steps[] = {{3, false}, {4, true}, {4, false}, {8, false},
                 {3, false}, {5, true}, {9, true},  {8, false}};
    sparks_.Arm(true);
    for (const auto& step : steps) {
        sparks_.Reset();
        sparks_.Emit({0, 0, 0}, {1, 0, 0});
        ASSERT_EQ(sparks_.Count(), 1);
        SetCameraMode(step.mode);
        EXPECT_EQ(sparks_.Count() == 0, step.resets) << "to mode " << step.mode;
    }
}

// The look-at already at its focus and the eye a little above it: the eye's approach stays
// horizontal, so its distance to the look-at is the mode's distance on the ground plane.
TEST_F(CameraTest, SpeedChaseStretchesWithSpeed) {
    const struct {
        double speed;  // m/s
        float fov, distance, height;
    } cases[] = {{0, 60, 48, 15}, {80, 80, 30.5f, 11}, {160, 100, 13, 7}, {250, 100, 13, 7}};
    SetCameraMode(kCameraSpeedChase);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed * 3.6 << " km/h");
        Car().speed = c.speed;
        const Vector3 focus = CarPosition() + Vector3{0, 17, 0} + ByHeading({0, 0, 5});
        g_camera.at = focus;
        const Vector3 behind = focus + ByHeading({0, 0, 200});
        SetCameraEye(behind.x, focus.y + 12.0f * 0.1f / 0.9f, behind.z);
        UpdateCamera();
        EXPECT_FLOAT_EQ(g_camera.fov, c.fov);
        EXPECT_FLOAT_EQ(g_viewFovDegrees, c.fov);
        EXPECT_NEAR(HorizontalDistance(g_camera.eye, g_camera.at), c.distance, 1e-3f);
        EXPECT_NEAR(g_camera.eye.y - g_camera.at.y, c.height, 1e-4f);
    }
}

TEST_F(CameraTest, ChaseKeepsItsDistanceAndHeight) {
    SetCameraMode(kCameraChase);
    for (int step = 0; step < 120; ++step) UpdateCamera();
    const Vector3 focus = CarPosition() + Vector3{0, 20, 0};
    EXPECT_NEAR(HorizontalDistance(g_camera.at, focus), 0, 1e-3f);
    EXPECT_NEAR(g_camera.eye.y - g_camera.at.y, 20, 1e-4f);
    EXPECT_EQ(g_camera.fov, 90.0f);
    // Settled behind the car.
    const Vector3 back = ByHeading({0, 0, 1});
    const Vector3 d = g_camera.eye - g_camera.at;
    EXPECT_GT((d.x * back.x + d.z * back.z) / HorizontalDistance(g_camera.eye, g_camera.at), 0.999f);
}

TEST_F(CameraTest, CockpitTakesTheAttitudeOnceThenMovesHalfWay) {
    Car().attitude = {0.1f, 1.0f, -0.2f};
    SetCameraMode(kCameraCockpit);
    UpdateCamera();
    EXPECT_EQ(g_camera.upRotation.x, 0.1f);
    EXPECT_EQ(g_camera.upRotation.y, 1.0f);
    EXPECT_EQ(g_camera.upRotation.z, -0.2f);
    EXPECT_EQ(g_camera.fov, 90.0f);
    const Vector3 at = CarPosition() + Vector3{0, 11, 0};
    EXPECT_NEAR(g_camera.at.y, at.y, 1e-4f);
    EXPECT_NEAR(Vec3Length(g_camera.eye - g_camera.at), 2.0f, 1e-4f);

    Car().attitude = {0.3f, 1.4f, 0.0f};
    UpdateCamera();
    EXPECT_FLOAT_EQ(g_camera.upRotation.x, 0.2f);
    EXPECT_FLOAT_EQ(g_camera.upRotation.y, 1.2f);
    EXPECT_FLOAT_EQ(g_camera.upRotation.z, -0.1f);
    UpdateCamera();
    EXPECT_FLOAT_EQ(g_camera.upRotation.y, 1.3f);
    // Across ±π the heading goes the short way round.
    g_cockpitAngles.y = 3.1f;
    Car().attitude.y = -3.1f;
    UpdateCamera();
    EXPECT_NEAR(std::fabs(g_camera.upRotation.y), 3.1f + (2 * kPi - 6.2f) / 2, 1e-4f);
    // The up vector leans with the roll.
    Car().attitude = {0, 0, 0.5f};
    SetCameraMode(kCameraCockpit);
    UpdateCamera();
    EXPECT_NEAR(g_camera.up.x, -std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(g_camera.up.y, std::cos(0.5f), 1e-5f);
}

TEST_F(CameraTest, FixedModesAndTheOnesThatLeaveTheEyeAlone) {
    const struct {
        int mode;
        Vector3 eye, at;
    } cases[] = {{6, {0, 13, 14}, {0, 11.5f, 0}}, {7, {0, 300, 750}, {0, 0, 0}}};
    for (const auto& c : cases) {
        SetCameraMode(c.mode);
        UpdateCamera();
        ExpectMatrixNear(GetViewMatrix(), MatrixLookAtRH(c.eye, c.at, {0, 1, 0}));
        EXPECT_EQ(g_camera.fov, 45.0f);
    }
    SetCameraMode(kCameraTop);
    UpdateCamera();
    EXPECT_EQ(g_camera.eye.y, Car().position.y + 500);
    EXPECT_EQ(g_camera.at.x, Car().position.x);
    // None and the showcase: the view follows the eye it is given.
    for (int mode : {8, 11}) {
        SetCameraMode(mode);
        SetCameraEye(100, 50, 30 + mode);
        UpdateCamera();
        ExpectMatrixNear(GetViewMatrix(),
                         MatrixLookAtRH({100, 50, 30.0f + mode}, {GetCameraAt().x, GetCameraAt().y, GetCameraAt().z}, {0, 1, 0}));
        EXPECT_EQ(GetCameraEye().z, 30.0f + mode);
    }
    // The replay view is the television director's.
    SetCameraMode(kCameraReplay);
    UpdateCamera();
    Vector3 eye, at;
    float fov;
    g_camera.raceCamera.GetView(&eye, &at, &fov);
    ExpectMatrixNear(GetViewMatrix(), MatrixLookAtRH(eye, at, {0, 1, 0}));
    EXPECT_EQ(g_camera.fov, fov);
}

TEST_F(CameraTest, FreeCameraTurnsAndMovesWithTheArrows) {
    SetCameraMode(kCameraFree);
    UpdateCamera();
    EXPECT_EQ(g_camera.freeYaw, 0x8000);
    g_keyState[kKeyRight] = 0x80;
    UpdateCamera();
    EXPECT_EQ(g_camera.freeYaw, 0x8000 - 256);
    g_keyState[kKeyRight] = 0;
    const Vector3 before = g_camera.eye;
    g_keyState[kKeyNumpad2] = 0x80;
    UpdateCamera();
    EXPECT_NEAR(Vec3Length(g_camera.eye - before), 20.0f, 1e-3f);  // speed 2 × direction of 10
    g_keyState[kKeyX] = 0x80;
    const Vector3 slow = g_camera.eye;
    UpdateCamera();
    EXPECT_NEAR(Vec3Length(g_camera.eye - slow), 1.0f, 1e-4f);
    EXPECT_NEAR(Vec3Length(g_camera.at - g_camera.eye), 10.0f, 1e-4f);
}

TEST_F(CameraTest, BillboardIsTheInverseViewsRotationOnly) {
    SetCameraMode(kCameraChase);
    for (int step = 0; step < 5; ++step) UpdateCamera();
    const Matrix& b = g_camera.billboard;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.m[3][i], 0.0f);
        EXPECT_EQ(b.m[i][3], 0.0f);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(b.m[i][j], g_camera.inverseView.m[i][j]);
    }
    EXPECT_NE(g_camera.inverseView.m[3][0], 0.0f);
    ExpectMatrixNear(MatrixMultiply(g_camera.view, g_camera.inverseView), MatrixIdentity(), 1e-3f);
}

TEST_F(CameraTest, HistoryHoldsTheLastFourViewsNewestFirst) {
    Matrix views[6];
    for (int frame = 0; frame < 6; ++frame) {
        SetCameraEye(float(frame * 10), 5, 20);
        UpdateCamera();
        views[frame] = GetViewMatrix();
        ApplyCameraTransforms();
    }
    for (int k = 0; k < 4; ++k) ExpectMatrixNear(g_camera.viewHistory[k], views[5 - k], 0);
}

TEST_F(CameraTest, DeviceProjectionFollowsTheScreenSize) {
    SetCameraMode(kCameraChase);
    UpdateCamera();
    for (const auto& size : {std::pair{640, 480}, std::pair{1024, 768}, std::pair{1600, 1000}}) {
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        g_screenWidth = size.first;
        g_screenHeight = size.second;
        ApplyCameraTransforms();
        Matrix device, view;
        renderer_.Device()->GetTransform(kTsProjection, &device);
        renderer_.Device()->GetTransform(kTsView, &view);
        ExpectMatrixNear(view, GetViewMatrix(), 0);
        ExpectMatrixNear(device, GetProjectionMatrix(), 0);
        // Right-handed, 90° vertical, near 5, far 45000.
        const float aspect = float(size.first) / float(size.second);
        EXPECT_NEAR(device.m[1][1], 1.0f, 1e-5f);
        EXPECT_NEAR(device.m[0][0], 1.0f / aspect, 1e-5f);
        EXPECT_NEAR(device.m[2][2], 45000.0f / (5.0f - 45000.0f), 1e-5f);
        EXPECT_NEAR(device.m[3][2], 5.0f * 45000.0f / (5.0f - 45000.0f), 1e-3f);
        EXPECT_EQ(device.m[2][3], -1.0f);
    }
    g_screenWidth = 640;
    g_screenHeight = 480;
}

TEST_F(CameraTest, MirrorLooksBackPastTheCar) {
    Car().attitude = {0.05f, -2.0f, 0.1f};
    SetCameraMode(kCameraChase);
    UpdateCamera();
    const Matrix& mirror = GetMirrorViewMatrix();
    const Vector3 behind = Vec3TransformCoord(CarPosition() + ByHeading({0, 10, 400}), mirror);
    const Vector3 ahead = Vec3TransformCoord(CarPosition() + ByHeading({0, 10, -400}), mirror);
    // Right-handed views look down −z.
    EXPECT_LT(behind.z, -300.0f);
    EXPECT_LT(std::fabs(behind.x / behind.z), 0.1f);
    EXPECT_LT(std::fabs(behind.y / behind.z), 0.1f);
    EXPECT_GT(ahead.z, 0.0f);
    EXPECT_NEAR(Vec3Length(g_mirrorCamera.eye - g_mirrorCamera.at), 2.0f, 1e-4f);
    EXPECT_EQ(g_mirrorCamera.upRotation.z, 0.1f);
}

// The chase views beside the walls of every generated course: the car near a wall, along the
// road or with its rear turned toward the wall, standing or running along it.
constexpr int kPlacesPerWall = 6;
constexpr int kStepsBeside = 60;
constexpr float kCarMiddle = 5;
// The machine's body, in its own frame (forward −z), from its place on the ground.
constexpr float kHalfWidth = 20, kHalfLength = 32, kRoof = 15;
constexpr float kMostExtraMove = 10;

struct Faults {
    int underATop = 0, insideTheCar = 0, jumps = 0, steps = 0, covered = 0;
};

bool PlaceBeside(const WallLine& line, float along, float distance, float angle) {
    WallPose pose;
    if (!line.Pose(along, distance, angle, &pose)) return false;
    CCarState& car = g_gameState.racers[0].car;
    car.position = {pose.position[0], pose.position[1], pose.position[2]};
    car.attitude = {0, pose.heading, 0};
    return true;
}

// One run of the view, settled behind the car, then `kStepsBeside` steps with the car standing
// or running along the wall: how often the eye the picture is drawn from sees the car under a
// wall's top or a roof, stands in the car, or moves more than 10 further than the view's own
// eye. The view's own eye at each step goes to `eyes`.
void RunBeside(int course, const WallLine& line, float along, float distance, float angle,
               int mode, double speed, Faults& faults, std::vector<Vector3>* eyes) {
    CCarState& car = g_gameState.racers[0].car;
    g_gameState.course = course;
    if (!PlaceBeside(line, along, distance, angle)) return;
    car.speed = speed;
    ResetCamera();
    SetCameraMode(mode);
    const float h = car.attitude.y;
    const Vector3 p = car.position;
    g_camera.at = p + Vector3{0, 20, 0};
    SetCameraEye(p.x + 60 * std::sin(h), p.y + 25, p.z + 60 * std::cos(h));
    UpdateCamera();
    Vector3 eye = g_camera.eye, drawn = GetCameraEye();
    for (int step = 1; step <= kStepsBeside; ++step) {
        if (!PlaceBeside(line, along + float(speed / 6.0) * step, distance, angle)) return;
        UpdateCamera();
        if (eyes) eyes->push_back(g_camera.eye);
        const Vector3 seen = GetCameraEye();
        const Vector3 at = car.position;
        ++faults.steps;
        const float from[3] = {seen.x, seen.y, seen.z};
        const float to[3] = {at.x, at.y + kCarMiddle, at.z};
        SightCrossing crossings[32];
        const int32_t n = FindSightCrossings(course, from, to, crossings, 32);
        bool under = false;
        for (int32_t i = 0; i < n; ++i) under = under || crossings[i].clearance < 0;
        faults.underATop += under;
        const float above[3] = {at.x, at.y + 1000, at.z};
        faults.covered += FindSightCrossings(course, to, above, crossings, 32) > 0;
        const float c = std::cos(car.attitude.y), s = std::sin(car.attitude.y);
        const Vector3 d = seen - at;
        const float x = d.x * c - d.z * s, z = d.x * s + d.z * c;
        faults.insideTheCar += std::fabs(x) < kHalfWidth && std::fabs(z) < kHalfLength && d.y < kRoof;
        faults.jumps += Vec3Length(seen - drawn) > Vec3Length(g_camera.eye - eye) + kMostExtraMove;
        eye = g_camera.eye;
        drawn = seen;
    }
    g_gameState.course = 0;
}

// Every course and wall, six places along each and one under a roof, the car 3, 12 and 25 from
// the wall, along the road or with its rear 20° and 40° toward the wall, standing and at 30,
// in both chase views.
TEST_F(CameraTest, TheDrawnEyeSeesTheCarPastEveryWallAndKeepsOutOfIt) {
    struct View {
        int mode;
        double speed;
        float angle;
        Faults faults;
    };
    std::vector<View> views;
    for (int mode : {kCameraChase, kCameraSpeedChase})
        for (double speed : {0.0, 30.0})
            for (float angle : {0.0f, 20.0f, 40.0f}) views.push_back({mode, speed, angle, {}});
    for (int course = 0; course < kGeneratedCourseCount; ++course) {
        const CourseCollisionRow& row = g_courseCollision[course];
        for (uint32_t set = 0; set < row.wallSetCount; ++set) {
            const WallLine line(course, set);
            std::vector<float> places;
            for (int place = 0; place < kPlacesPerWall; ++place)
                places.push_back(line.Length() * (float(place) + 0.5f) / kPlacesPerWall);
            // And under a roof: where the middle row of the covered rows starts.
            if (row.roofCount) {
                const RoofQuad& roof = row.roofs[row.roofCount / 2];
                places.push_back(line.AlongNearest((roof.corners[0][0] + roof.corners[3][0]) / 2,
                                                   (roof.corners[0][2] + roof.corners[3][2]) / 2));
            }
            for (const float along : places) {
                for (float distance : {3.0f, 12.0f, 25.0f})
                    for (View& view : views)
                        RunBeside(course, line, along, distance, view.angle, view.mode,
                                  view.speed, view.faults, nullptr);
            }
        }
    }
    for (const View& view : views) {
        const Faults& f = view.faults;
        SCOPED_TRACE(testing::Message() << (view.mode == kCameraChase ? "chase" : "speed chase")
                                        << " at " << view.speed << ", rear " << view.angle
                                        << "° toward the wall, " << f.steps << " steps");
        EXPECT_GT(f.steps, 1000);
        EXPECT_GT(f.covered, 100);
        EXPECT_EQ(f.underATop, 0);
        EXPECT_EQ(f.insideTheCar, 0);
        EXPECT_EQ(f.jumps, 0);
    }
}

// The view's own eye moves as it would with no walls at all: the walls only move the eye the
// picture is drawn from.
TEST_F(CameraTest, TheWallsNeverSteerTheViewsOwnEye) {
    int compared = 0, moved = 0;
    for (int course : {1, 2, 9}) {
        for (uint32_t set = 0; set < g_courseCollision[course].wallSetCount; ++set) {
            const WallLine line(course, set);
            for (int mode : {kCameraChase, kCameraSpeedChase}) {
                std::vector<Vector3> beside, open;
                Faults faults;
                RunBeside(course, line, line.Length() / 3, 12, 40, mode, 30, faults, &beside);
                // A course number with no walls: the same steps in the open.
                RunBeside(kCourseCount, line, line.Length() / 3, 12, 40, mode, 30, faults, &open);
                ASSERT_EQ(beside.size(), open.size());
                for (size_t i = 0; i < beside.size(); ++i) {
                    ++compared;
                    moved += beside[i].x != open[i].x || beside[i].y != open[i].y ||
                             beside[i].z != open[i].z;
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(moved, 0);
}

}  // namespace

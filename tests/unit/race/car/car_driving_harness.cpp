/*
 * Drives cars on a course without a window, for tests that need real physics from a repeatable
 * start. The constructor writes the global game state, measures the straight around the route's
 * first point and copies the gates and grid, so the later methods work from the harness's own
 * data. A test places a car first, then alternates steps with moves back along the straight. The
 * remaining queries probe the ground under the wheels or beside the start line. Since the globals
 * are shared, the harness built last sets the course they name.
 */
#include "unit/race/car/car_driving_harness.h"

#include <cmath>

#include "app/game_state.h"
#include "race/camera/camera.h"
#include "race/course/course_gates.h"
#include "race/course/course_queries.h"
#include "race/scene/race_state.h"

namespace {

constexpr float kStraightTolerance = 0.02f;  // sine of the bend that ends the straight
constexpr float kTreadmillMargin = 150.0f;

// Unit direction in the ground plane, with height ignored. The two points must differ in x or z,
// or the division has a zero length.
platform::gfx::Vector3 Direction(const RoutePoint& a, const RoutePoint& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    return {dx / length, 0, dz / length};
}

void Shift(platform::gfx::Vector3& v, float dx, float dz) {
    v.x += dx;
    v.z += dz;
}

}  // namespace

DrivingHarness::DrivingHarness(int course) : course_(course) {
    g_gameState.course = course;
    g_gameState.playerRacer = 0;
    g_gameState.raceKind = 0;  // a series race of eight machines
    g_gameState.raceMode = 3;
    g_gameState.transmission = 1;
    g_gameState.scene = kSceneRace;
    ResetCamera();

    const CourseCollisionRow& row = g_courseCollision[course];
    const uint32_t n = row.routePointCount;
    const RoutePoint* route = row.routePoints;
    start_ = {route[0].x, route[0].y, route[0].z};
    forward_ = Direction(route[0], route[1]);
    // Heading 0 faces -z: a forward of (0, 0, -1) gives atan2(0, 1) = 0.
    startHeading_ = std::atan2(-forward_.x, -forward_.z);

    // The straight runs while the route keeps the start line's direction.
    auto sideways = [&](const platform::gfx::Vector3& d) { return std::fabs(d.x * forward_.z - d.z * forward_.x); };
    // Both directions are unit length, so their cross product is the sine of the bend; 0.02 is a
    // little over one degree.
    uint32_t ahead = 1;
    while (ahead + 1 < n && sideways(Direction(route[ahead], route[ahead + 1])) < kStraightTolerance) ++ahead;
    // Walks back from the route's last point, and stops before it meets the points already counted
    // ahead.
    uint32_t behind = n - 1;
    while (behind > ahead + 1 && sideways(Direction(route[behind - 1], route[behind])) < kStraightTolerance) --behind;
    auto along = [&](const RoutePoint& p) { return (p.x - start_.x) * forward_.x + (p.z - start_.z) * forward_.z; };
    straightAhead_ = along(route[ahead]);
    straightBehind_ = -along(route[behind]);

    // The lines and the grid as the race lays them out.
    BuildGatesAndSections();
    PlaceGrid();
    // Copied only after both calls above have filled the race state; a later harness can rebuild
    // it without changing these.
    sections_.assign(g_raceState.sections, g_raceState.sections + g_raceState.sectionCount);
    checkpoints_.assign(g_raceState.checkpoints,
                        g_raceState.checkpoints + g_raceState.checkpointCount);
    for (int i = 0; i < kGridSlots; ++i) {
        for (int k = 0; k < 3; ++k) gridPositions_[i][k] = g_raceState.gridPosition[i][k];
        gridHeadings_[i] = g_raceState.gridHeading[i];
    }
}

void DrivingHarness::PlaceCar(CCarState& car, int id, int type, int driverKind, float across,
                              float along) const {
    const platform::gfx::Vector3 r = right();
    const float start[3] = {start_.x + r.x * across + forward_.x * along, start_.y,
                            start_.z + r.z * across + forward_.z * along};
    car.Reset(id, type, nullptr, driverKind, start, startHeading_);
    car.InitLapTracker(3, checkpoints_.data(), static_cast<int32_t>(checkpoints_.size()),
                       sections_.data(), static_cast<int32_t>(sections_.size()));
}

void DrivingHarness::Step(CCarState& car, const CarControls& c) const {
    // Every input is overwritten, so a press left out of the next controls lasts one step.
    car.steeringInput = c.steering;
    car.throttle = c.throttle;
    car.brake = c.brake;
    car.boostEvent = c.boost;
    car.transformEvent = c.transform;
    car.shiftUpEvent = c.shiftUp;
    car.shiftDownEvent = c.shiftDown;
    car.Step();
    car.TrackLap();
    car.UpdateSquealSound();
}

void DrivingHarness::KeepOnStartStraight(CCarState& car) const {
    const float along = (car.position.x - start_.x) * forward_.x + (car.position.z - start_.z) * forward_.z;
    if (along < straightAhead_ - kTreadmillMargin) return;
    // With 1000 ahead and 500 behind, a car at 850 moves back 1200 to -350, which is 150 inside
    // the rear end.
    const float back = straightAhead_ + straightBehind_ - 2 * kTreadmillMargin;
    const float dx = -forward_.x * back, dz = -forward_.z * back;
    Shift(car.position, dx, dz);
    // Previous points move by the same amount, so the jump doesn't look like travel.
    Shift(car.previousPosition, dx, dz);
    for (int i = 0; i < 4; ++i) {
        Shift(car.wheelPositions[i], dx, dz);
        Shift(car.previousWheelPositions[i], dx, dz);
    }
}

void DrivingHarness::GridSlot(int id, float position[3], float* heading) const {
    for (int k = 0; k < 3; ++k) position[k] = gridPositions_[id][k];
    *heading = gridHeadings_[id];
}

bool DrivingHarness::AllWheelsOnCourse(const CCarState& car) const {
    for (const platform::gfx::Vector3& w : car.wheelPositions) {
        const float point[3] = {w.x, w.y, w.z};
        float height, normal[3];
        // Run-off is asked only where the road has no ground.
        if (GetGroundHeight(course_, point, &height, normal) != kGroundFound &&
            GetFallbackGroundHeight(course_, point, &height, normal) != kGroundFound)
            return false;
    }
    return true;
}

float DrivingHarness::DistanceToRoadEdge() const {
    const platform::gfx::Vector3 r = right();
    // Probes in whole units, so an edge at 37.4 returns 38; run-off counts as past the edge, and
    // 2000 means none was found.
    for (float d = 0; d < 2000; d += 1) {
        const float point[3] = {start_.x + r.x * d, start_.y, start_.z + r.z * d};
        float height, normal[3];
        if (GetGroundHeight(course_, point, &height, normal) != kGroundFound) return d;
    }
    return 2000;
}

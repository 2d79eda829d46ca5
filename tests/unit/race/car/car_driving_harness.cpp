#include "unit/race/car/car_driving_harness.h"

#include <cmath>

#include "app/game_state.h"
#include "race/camera/camera.h"
#include "race/course/course_queries.h"

namespace {

constexpr float kStraightTolerance = 0.02f;  // sine of the bend that ends the straight
constexpr float kTreadmillMargin = 150.0f;
// Grid slots across and behind the start line, before turning by the start heading.
constexpr float kGridOffsets[8][2] = {{-50, 3300}, {50, 2900}, {-50, 2500}, {50, 2100},
                                      {-50, 1700}, {50, 1300}, {-50, 900},  {50, 500}};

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
    g_gameState.transmission = 1;
    g_gameState.scene = kSceneRace;
    ResetCamera();

    const CourseCollisionRow& row = g_courseCollision[course];
    const uint32_t n = row.routePointCount;
    const RoutePoint* route = row.routePoints;
    start_ = {route[0].x, route[0].y, route[0].z};
    forward_ = Direction(route[0], route[1]);
    startHeading_ = std::atan2(-forward_.x, -forward_.z);

    // The straight runs while the route keeps the start line's direction.
    auto sideways = [&](const platform::gfx::Vector3& d) { return std::fabs(d.x * forward_.z - d.z * forward_.x); };
    uint32_t ahead = 1;
    while (ahead + 1 < n && sideways(Direction(route[ahead], route[ahead + 1])) < kStraightTolerance) ++ahead;
    uint32_t behind = n - 1;
    while (behind > ahead + 1 && sideways(Direction(route[behind - 1], route[behind])) < kStraightTolerance) --behind;
    auto along = [&](const RoutePoint& p) { return (p.x - start_.x) * forward_.x + (p.z - start_.z) * forward_.z; };
    straightAhead_ = along(route[ahead]);
    straightBehind_ = -along(route[behind]);

    // The section lines through every route point, as the race builds them.
    sections_.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        const platform::gfx::Vector3 d = Direction(route[i], route[(i + 1) % n]);
        const float half = route[i].w == kRouteKindStart ? 500.0f : 300.0f;
        CourseSection& s = sections_[i];
        s.routeIndex = static_cast<int32_t>(i);
        s.kind = route[i].w;
        s.endA[0] = route[i].x + half * d.z;
        s.endA[1] = 0;
        s.endA[2] = route[i].z - half * d.x;
        s.endB[0] = route[i].x - half * d.z;
        s.endB[1] = 0;
        s.endB[2] = route[i].z + half * d.x;
    }
    // The start line leads the checkpoint list, with route index 0 on a course without one.
    checkpoints_.push_back(sections_[0]);
    for (const CourseSection& s : sections_) {
        if (s.kind == kRouteKindStart) checkpoints_[0] = s;
        if (s.kind == kRouteKindCheckpoint && checkpoints_.size() < kMaxCheckpoints)
            checkpoints_.push_back(s);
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
    const float back = straightAhead_ + straightBehind_ - 2 * kTreadmillMargin;
    const float dx = -forward_.x * back, dz = -forward_.z * back;
    Shift(car.position, dx, dz);
    Shift(car.previousPosition, dx, dz);
    for (int i = 0; i < 4; ++i) {
        Shift(car.wheelPositions[i], dx, dz);
        Shift(car.previousWheelPositions[i], dx, dz);
    }
}

void DrivingHarness::GridSlot(int id, float position[3], float* heading) const {
    const RoutePoint* route = g_courseCollision[course_].routePoints;
    const RoutePoint& s = route[checkpoints_[0].routeIndex];
    const RoutePoint& p = route[(checkpoints_[0].routeIndex + sections_.size() - 1) % sections_.size()];
    const float h = std::atan2(-(s.x - p.x), s.z - p.z);
    const float x = kGridOffsets[id][0], z = kGridOffsets[id][1];
    position[0] = s.x + x * std::cos(h) + z * std::sin(h);
    position[1] = s.y;
    position[2] = s.z - x * std::sin(h) + z * std::cos(h);
    *heading = h;
}

bool DrivingHarness::AllWheelsOnCourse(const CCarState& car) const {
    for (const platform::gfx::Vector3& w : car.wheelPositions) {
        const float point[3] = {w.x, w.y, w.z};
        float height, normal[3];
        if (GetGroundHeight(course_, point, &height, normal) != kGroundFound &&
            GetFallbackGroundHeight(course_, point, &height, normal) != kGroundFound)
            return false;
    }
    return true;
}

float DrivingHarness::DistanceToRoadEdge() const {
    const platform::gfx::Vector3 r = right();
    for (float d = 0; d < 2000; d += 1) {
        const float point[3] = {start_.x + r.x * d, start_.y, start_.z + r.z * d};
        float height, normal[3];
        if (GetGroundHeight(course_, point, &height, normal) != kGroundFound) return d;
    }
    return 2000;
}

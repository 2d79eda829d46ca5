#include "race/course/course_gates.h"

#include <cmath>

#include "app/game_state.h"
#include "race/scene/race_state.h"
#include "render/matrix_stack.h"

namespace {

constexpr float kStartHalfSpan = 500.0f;
constexpr float kHalfSpan = 300.0f;
constexpr float kQuarterTurn = 1.57079632679f;
// Grid slot offsets before turning by the start heading: racer 0 (the player) at the back.
constexpr float kGridOffsets[kGridSlots][3] = {{-50, 0, 3300}, {50, 0, 2900}, {-50, 0, 2500},
                                               {50, 0, 2100},  {-50, 0, 1700}, {50, 0, 1300},
                                               {-50, 0, 900},  {50, 0, 500}};

// v turned about y on the matrix stack, the stack left as it was.
Vector3f RotateAboutY(const Vector3f& v, float angle) {
    PushMatrix();
    LoadIdentityMatrix();
    RotateMatrixY(angle);
    Vector3f out;
    TransformByTopMatrix(v, &out);
    PopMatrix();
    return out;
}

// The line across route point i, to the next point's direction turned either way.
CourseSection LineAt(const RoutePoint* route, int32_t count, int32_t i) {
    const RoutePoint& point = route[i];
    const RoutePoint& next = route[(i + 1) % count];
    Vector3f d = platform::gfx::Vec3Normalize({next.x - point.x, 0, next.z - point.z});
    const float half = point.w == kRouteKindStart ? kStartHalfSpan : kHalfSpan;
    d = {d.x * half, 0, d.z * half};
    const Vector3f a = RotateAboutY(d, kQuarterTurn), b = RotateAboutY(d, -kQuarterTurn);
    return {i, point.w, {point.x + a.x, 0, point.z + a.z}, {point.x + b.x, 0, point.z + b.z}};
}

}  // namespace

void BuildGatesAndSections() {
    const int course = g_gameState.course;
    if (course < 0 || course >= kCourseCount) {
        BuildGatesAndSections(nullptr, 0);
        return;
    }
    const CourseCollisionRow& row = g_courseCollision[course];
    BuildGatesAndSections(row.routePoints, static_cast<int32_t>(row.routePointCount));
}

void BuildGatesAndSections(const RoutePoint* route, int32_t routePointCount) {
    CRaceState& state = g_raceState;
    state.gateMessageTimer = 0;
    state.lapBannerTimer = 0;
    if (!route || routePointCount < 2) {
        state.route = nullptr;
        state.routePointCount = state.sectionCount = state.checkpointCount = 0;
        return;
    }
    state.route = route;
    state.routePointCount = routePointCount;
    // The table holds the lines of the first kMaxSections points; the trackers read no more.
    state.sectionCount = routePointCount < kMaxSections ? routePointCount : kMaxSections;
    for (int32_t i = 0; i < state.sectionCount; ++i)
        state.sections[i] = LineAt(route, routePointCount, i);

    // The start line leads, at route index 0 on a course that has none.
    state.checkpoints[0] = state.sections[0];
    for (int32_t i = 0; i < state.sectionCount; ++i) {
        if (route[i].w == kRouteKindStart) {
            state.checkpoints[0] = state.sections[i];
            break;
        }
    }
    state.checkpointCount = 1;
    for (int32_t i = 0; i < state.sectionCount && state.checkpointCount < kMaxCheckpoints; ++i)
        if (route[i].w == kRouteKindCheckpoint) state.checkpoints[state.checkpointCount++] = state.sections[i];
}

void PlaceGrid() {
    CRaceState& state = g_raceState;
    if (state.checkpointCount == 0) {
        for (int32_t i = 0; i < kGridSlots; ++i) {
            state.gridPosition[i][0] = state.gridPosition[i][1] = state.gridPosition[i][2] = 0;
            state.gridHeading[i] = 0;
        }
        return;
    }
    const int32_t n = state.routePointCount;
    const int32_t start = state.checkpoints[0].routeIndex;
    const RoutePoint& s = state.route[start];
    const RoutePoint& p = state.route[(start + n - 1) % n];
    // Forward is −z in a car's frame: this heading faces from p toward s whatever the
    // direction of the approach.
    const float h = std::atan2(-(s.x - p.x), -(s.z - p.z));
    for (int32_t i = 0; i < kGridSlots; ++i) {
        const Vector3f offset =
            RotateAboutY({kGridOffsets[i][0], kGridOffsets[i][1], kGridOffsets[i][2]}, h);
        state.gridPosition[i][0] = s.x + offset.x;
        state.gridPosition[i][1] = s.y + offset.y;
        state.gridPosition[i][2] = s.z + offset.z;
        state.gridHeading[i] = h;
    }
    // The ghost race's replayed car starts where the player does.
    if (g_gameState.raceMode == 2) {
        for (int k = 0; k < 3; ++k) state.gridPosition[1][k] = state.gridPosition[0][k];
        state.gridHeading[1] = state.gridHeading[0];
    }
}

// The lines the lap trackers cross and the starting grid.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/game_state.h"
#include "race/course/course_gates.h"
#include "race/course/course_queries.h"
#include "race/scene/race_state.h"

namespace {

constexpr float kTolerance = 1e-3f;

// Twelve points round a loop: the start line at 3, nine checkpoints, and point 11 over point 0
// (its line has no direction).
std::vector<RoutePoint> LoopRoute(float startKind) {
    std::vector<RoutePoint> route = {
        {0, 10, 0, 0},          {1000, 12, 0, 0.5f},    {2000, 14, 500, 0.5f},
        {2500, 0, 1500, startKind}, {2500, 0, 2500, 0.5f}, {2000, 0, 3500, 0.5f},
        {1000, 0, 4000, 0.5f},  {0, 0, 4000, 0.5f},     {-1000, 0, 3500, 0.5f},
        {-1500, 0, 2500, 0.5f}, {-1000, 0, 1000, 0.5f}, {0, 30, 0, 2.5f}};
    return route;
}

void ExpectLine(const CourseSection& line, const std::vector<RoutePoint>& route, int i) {
    SCOPED_TRACE(testing::Message() << "route point " << i);
    const RoutePoint& p = route[i];
    const RoutePoint& next = route[(i + 1) % route.size()];
    float dx = next.x - p.x, dz = next.z - p.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    const float half = p.w == 0.1f ? 500.0f : 300.0f;
    if (length > 0) {
        dx *= half / length;
        dz *= half / length;
    }
    EXPECT_EQ(line.routeIndex, i);
    EXPECT_EQ(line.kind, p.w);
    // A is the direction turned a quarter left in the plan (+90° about y), B a quarter right.
    EXPECT_NEAR(line.endA[0], p.x + dz, kTolerance);
    EXPECT_NEAR(line.endA[2], p.z - dx, kTolerance);
    EXPECT_NEAR(line.endB[0], p.x - dz, kTolerance);
    EXPECT_NEAR(line.endB[2], p.z + dx, kTolerance);
    EXPECT_EQ(line.endA[1], 0.0f);
    EXPECT_EQ(line.endB[1], 0.0f);
}

TEST(Gates, LinesAcrossEveryRoutePointAndTheCheckpointList) {
    for (const float startKind : {0.1f, 0.5f}) {
        SCOPED_TRACE(startKind == 0.1f ? "with a start point" : "no start point");
        const std::vector<RoutePoint> route = LoopRoute(startKind);
        g_raceState.gateMessageTimer = 90;
        g_raceState.lapBannerTimer = 45;
        BuildGatesAndSections(route.data(), static_cast<int32_t>(route.size()));
        EXPECT_EQ(g_raceState.gateMessageTimer, 0);
        EXPECT_EQ(g_raceState.lapBannerTimer, 0);
        ASSERT_EQ(g_raceState.sectionCount, 12);
        for (int i = 0; i < 12; ++i) ExpectLine(g_raceState.sections[i], route, i);
        EXPECT_EQ(g_raceState.sections[11].endA[0], 0.0f);  // no direction: both ends on the point
        EXPECT_EQ(g_raceState.sections[11].endB[2], 0.0f);

        // The start line leads (route index 0 without one); then at most seven checkpoints.
        ASSERT_EQ(g_raceState.checkpointCount, kMaxCheckpoints);
        const std::vector<int> expected = startKind == 0.1f
                                              ? std::vector<int>{3, 1, 2, 4, 5, 6, 7, 8}
                                              : std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
        for (int k = 0; k < kMaxCheckpoints; ++k)
            EXPECT_EQ(g_raceState.checkpoints[k].routeIndex, expected[k]) << "entry " << k;
        EXPECT_EQ(g_raceState.checkpoints[0].endA[0], g_raceState.sections[expected[0]].endA[0]);
    }
}

TEST(Gates, FewerThanTwoRoutePointsMakeNoLines) {
    const std::vector<RoutePoint> route = LoopRoute(0.1f);
    for (int32_t count : {0, 1}) {
        BuildGatesAndSections(route.data(), count);
        EXPECT_EQ(g_raceState.sectionCount, 0);
        EXPECT_EQ(g_raceState.checkpointCount, 0);
        PlaceGrid();
        EXPECT_EQ(g_raceState.gridPosition[0][0], 0.0f);
    }
}

// Forward is −z in a car's frame: (−sin h, −cos h) in the plan.
TEST(Grid, EverySlotStandsOnRoadBehindTheStartLineFacingTheRoute) {
    for (int course = 0; course < kCourseCount; ++course) {
        SCOPED_TRACE(testing::Message() << "course " << course);
        g_gameState.course = course;
        g_gameState.raceMode = 3;
        BuildGatesAndSections();
        PlaceGrid();
        const RoutePoint* route = g_courseCollision[course].routePoints;
        const int32_t n = g_raceState.routePointCount;
        const int32_t start = g_raceState.checkpoints[0].routeIndex;
        const RoutePoint& s = route[start];
        const RoutePoint& p = route[(start + n - 1) % n];
        // Every course approaches its start along x, where the two ways of taking the heading
        // agree; only the mended one faces the route on any other approach.
        EXPECT_EQ(g_raceState.gridHeading[0], std::atan2(-(s.x - p.x), s.z - p.z));
        const float length = std::hypot(s.x - p.x, s.z - p.z);
        const float fx = (s.x - p.x) / length, fz = (s.z - p.z) / length;
        for (int i = 0; i < kGridSlots; ++i) {
            SCOPED_TRACE(testing::Message() << "slot " << i);
            const float* g = g_raceState.gridPosition[i];
            const float h = g_raceState.gridHeading[i];
            EXPECT_NEAR(-std::sin(h) * fx - std::cos(h) * fz, 1.0f, 1e-4f);
            const float behind = -((g[0] - s.x) * fx + (g[2] - s.z) * fz);
            EXPECT_NEAR(behind, 3300.0f - 400.0f * i, 0.5f);
            EXPECT_NEAR(std::fabs((g[0] - s.x) * fz - (g[2] - s.z) * fx), 50.0f, 0.5f);
            EXPECT_EQ(g[1], s.y);
            float height, normal[3];
            EXPECT_EQ(GetGroundHeight(course, g, &height, normal), kGroundFound);
        }
    }
}

TEST(Grid, AGhostStartsOnThePlayersSlot) {
    g_gameState.course = 2;
    g_gameState.raceMode = 2;
    BuildGatesAndSections();
    PlaceGrid();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(g_raceState.gridPosition[1][k], g_raceState.gridPosition[0][k]);
    EXPECT_EQ(g_raceState.gridHeading[1], g_raceState.gridHeading[0]);
    EXPECT_NE(g_raceState.gridPosition[2][0], g_raceState.gridPosition[0][0]);
    g_gameState.raceMode = 3;
}

}  // namespace

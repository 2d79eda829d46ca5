// Every compiled-in course against what the race needs of it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "race/car/lap_tracker.h"
#include "race/course/course_cpu_tables.h"
#include "race/course/course_description.h"
#include "race/course/course_gates.h"
#include "race/course/course_queries.h"
#include "race/scene/race_state.h"
#include "support/xvfb.h"
#include "unit/race/course/course_plan_view.h"

namespace {

// About 14.17 units per step. A lap of 14167 units therefore takes about 1000 steps.
constexpr float kPace = 85.0f / 6.0f;  // units per step at 85 m/s
// Distance of the two outer test lanes from the route point, measured along the gate line and used
// with both signs.
constexpr float kLaneOffset = 25.5f;

// What the rules fix for a course. The three times must match exactly, while routePointsAbove is
// an exclusive lower bound: with 141 the route needs at least 142 points.
struct FixedValues {
    int32_t timeLimit, lapBonus, checkpointBonus;
    uint32_t routePointsAbove;
};

// Indexed by course slot. The last row repeats the first, because slot 11 holds course 0.
const FixedValues kFixed[kCourseCount] = {
    {3600, 1800, 1200, 141}, {4200, 1800, 1200, 143}, {5400, 3000, 1800, 180},
    {4800, 3000, 1800, 74},  {3000, 1800, 1200, 40},  {4800, 3000, 2400, 254},
    {4800, 3000, 2700, 117}, {4200, 2400, 2100, 115}, {5400, 3600, 2100, 365},
    {3600, 2100, 1800, 44},  {3600, 2100, 1800, 61},  {3600, 1800, 1200, 141},
};

struct Vec {
    float x, z;
};

// Unit vector in plan from one point to the other, ignoring height. From (0, 0) to (30, 40) it is
// (0.6, 0.8). The points must differ in plan, since the length is a divisor.
Vec Direction(const RoutePoint& from, const RoutePoint& to) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    return {dx / length, dz / length};
}

// Each test gets one course slot as its parameter. Row() gives the compiled collision data, and
// SetUp lays out the race's own gate lines and grid in g_raceState, from which Gate() and
// LanePoint() derive the places that the tests probe with the ground and wall queries.
class CourseValidation : public testing::TestWithParam<int> {
protected:
    // The gate lines and the grid as the race lays them out.
    void SetUp() override {
        // The two layout calls take no arguments, so the course has to be chosen in the global
        // state before them.
        g_gameState.course = GetParam();
        g_gameState.raceMode = 3;
        BuildGatesAndSections();
        PlaceGrid();
    }

    const CourseCollisionRow& Row() const { return g_courseCollision[GetParam()]; }
    const CourseDescription& Description() const {
        // A slot past the generated courses has no description of its own and uses that of course
        // 0.
        return GetCourseDescription(GetParam() < kGeneratedCourseCount ? GetParam() : 0);
    }
    uint32_t Count() const { return Row().routePointCount; }
    // The index wraps, so callers may run past the end of the lap: on a route of 150 points,
    // Point(150) is Point(0). This is what closes the loop in the spacing, lap length and chord
    // checks.
    const RoutePoint& Point(uint32_t i) const { return Row().routePoints[i % Count()]; }

    // The gate line through a route point, end A to end B.
    void Gate(uint32_t i, float a[2], float b[2]) const {
        // Filled by SetUp, with one section for each route point. Only x and z are passed on, as
        // the wall checks work in plan.
        const CourseSection& line = g_raceState.sections[i % Count()];
        a[0] = line.endA[0];
        a[1] = line.endA[2];
        b[0] = line.endB[0];
        b[1] = line.endB[2];
    }

    // A point beside the route point, moved along the gate line: a positive offset goes towards
    // end B, a negative one towards end A. On a gate from x -40 to x 40 with the route point at 0,
    // an offset of 25.5 gives x 25.5.
    void LanePoint(uint32_t i, float offset, float out[2]) const {
        float a[2], b[2];
        Gate(i, a, b);
        const RoutePoint& p = Point(i);
        const float length = std::hypot(b[0] - a[0], b[1] - a[1]);
        out[0] = p.x + (b[0] - a[0]) / length * offset;
        out[1] = p.z + (b[1] - a[1]) / length * offset;
    }

    int32_t Main(float x, float z, float* height, float normal[3] = nullptr) const {
        float scratch[3];
        const float point[3] = {x, 0, z};
        // Callers that do not need the normal leave it null, and the query then writes to a local
        // array. The height is to be used only if the result is kGroundFound.
        return GetGroundHeight(GetParam(), point, height, normal ? normal : scratch);
    }
    int32_t Fallback(float x, float z, float* height) const {
        float normal[3];
        const float point[3] = {x, 0, z};
        return GetFallbackGroundHeight(GetParam(), point, height, normal);
    }

    // Length of the closed lap in plan. The last leg runs from the last point back to point 0
    // through the wrap in Point(), and climbs add nothing.
    float LapLength() const {
        float length = 0;
        for (uint32_t i = 0; i < Count(); ++i)
            length += std::hypot(Point(i + 1).x - Point(i).x, Point(i + 1).z - Point(i).z);
        return length;
    }
};

TEST_P(CourseValidation, RouteKindsCountsAndTimesAreTheGameOnes) {
    const FixedValues& fixed = kFixed[GetParam()];
    EXPECT_EQ(Row().timeLimit, fixed.timeLimit);
    EXPECT_EQ(Row().lapBonus, fixed.lapBonus);
    EXPECT_EQ(Row().checkpointBonus, fixed.checkpointBonus);
    EXPECT_GT(Count(), fixed.routePointsAbove);
    // The gate lines are kept one per route point in the sections array, so a longer route would
    // not fit.
    EXPECT_LE(Count(), static_cast<uint32_t>(kMaxSections));
    const float kinds[] = {kRouteKindPlain,  kRouteKindStart,    kRouteKindCheckpoint,
                           kRouteKindNoSqueal, kRouteKindDark,   kRouteKindNoRumble,
                           kRouteKindBanked, kRouteKindSteepBank};
    int starts = 0, checkpoints = 0;
    for (uint32_t i = 0; i < Count(); ++i) {
        const float w = Point(i).w;
        // The kind is stored in the w of the route point as a float and must equal one of the
        // constants exactly.
        EXPECT_NE(std::find(std::begin(kinds), std::end(kinds), w), std::end(kinds)) << i;
        // The comparison adds 1 or 0. Together with the check of point 0 below, a count of one
        // means that no other point is marked as the start.
        starts += w == kRouteKindStart;
        checkpoints += w == kRouteKindCheckpoint;
    }
    EXPECT_EQ(Point(0).w, kRouteKindStart);
    EXPECT_EQ(starts, 1);
    EXPECT_GE(checkpoints, 1);
    EXPECT_LE(checkpoints, 7);
    EXPECT_EQ(Row().wallSetCount, 2u);
}

TEST_P(CourseValidation, GatesAreSpacedAndSpanWallToWallWithoutReachingOtherRoad) {
    for (uint32_t i = 0; i < Count(); ++i) {
        // The last pass measures from the last point to point 0, so the seam of the lap is held to
        // the same spacing.
        EXPECT_GE(std::hypot(Point(i + 1).x - Point(i).x, Point(i + 1).z - Point(i).z), 50.0f) << i;
        float a[2], b[2];
        Gate(i, a, b);
        // Crossing points, once each (a line through a wall vertex meets two edges there).
        std::vector<std::pair<float, float>> nearA, nearB;
        // Adds a crossing unless the list already has one within 0.01 units. A gate line through a
        // shared vertex is found on both edges there, and without this it would count as two
        // walls.
        auto add = [](std::vector<std::pair<float, float>>& list, const float p[2]) {
            for (const auto& q : list)
                if (std::hypot(q.first - p[0], q.second - p[1]) < 0.01f) return;
            list.push_back({p[0], p[1]});
        };
        for (uint32_t w = 0; w < Row().wallSetCount; ++w) {
            const WallSet& wall = Row().wallSets[w];
            for (uint32_t k = 0; k < wall.vertexCount; ++k) {
                float crossing[2];
                if (!IntersectSegments2D(a, b, wall.vertices[k],
                                         wall.vertices[(k + 1) % wall.vertexCount], crossing))
                    continue;
                // A crossing belongs to the nearer end of the gate. With ends at x -40 and 40, a
                // crossing at 38 goes to end B.
                const bool onA = std::hypot(crossing[0] - a[0], crossing[1] - a[1]) <
                                 std::hypot(crossing[0] - b[0], crossing[1] - b[1]);
                add(onA ? nearA : nearB, crossing);
            }
        }
        // None near an end means that the gate stops short of the wall on that side; two or more
        // mean that it reaches on to further walls, such as those of another stretch of road.
        EXPECT_EQ(nearA.size(), 1u) << "route point " << i;
        EXPECT_EQ(nearB.size(), 1u) << "route point " << i;
    }
}

TEST_P(CourseValidation, GroundLiesUnderRoutePointsLanePointsAndTheGrid) {
    for (uint32_t i = 0; i < Count(); ++i) {
        float height;
        // Fatal, because the next check reads the height, which is set only when ground was found.
        ASSERT_EQ(Main(Point(i).x, Point(i).z, &height), kGroundFound) << i;
        EXPECT_NEAR(height, Point(i).y, 0.01f) << i;
        for (float offset : {-kLaneOffset, kLaneOffset}) {
            float lane[2];
            LanePoint(i, offset, lane);
            EXPECT_EQ(Main(lane[0], lane[1], &height), kGroundFound) << i;
        }
    }
    // The grid stands behind the start line along its approach, which runs along x.
    const RoutePoint& s = Point(0);
    const RoutePoint& p = Point(Count() - 1);
    // Both points must share exactly the same z, or the probes below, which move along x alone,
    // would not follow the approach.
    EXPECT_EQ(s.z, p.z);
    for (const float* slot : g_raceState.gridPosition) {
        const float x = slot[0], z = slot[2];
        // Each grid place is probed at its centre and 100 units to both sides along x, so the
        // whole area around a waiting car must be road.
        for (float along : {-100.0f, 0.0f, 100.0f}) {
            float height, normal[3];
            ASSERT_EQ(Main(x + along, z, &height, normal), kGroundFound);
            EXPECT_NEAR(height, s.y, 0.01f);
            // The road must be level here: a normal whose y is above 0.9999 leans less than about
            // 0.8 degrees.
            EXPECT_GT(normal[1], 0.9999f);
        }
    }
}

TEST_P(CourseValidation, CpuChordsStayInsideTheWalls) {
    for (uint32_t i = 0; i < Count(); ++i) {
        // Straight lines from each point to those 2 to 5 ahead in the same lane. In a bend such a
        // chord cuts the corner, so the inner wall has to leave room for it. Near the end of the
        // lap the target wraps: on 150 points, 148 + 5 is point 3.
        for (uint32_t k = 2; k <= 5; ++k) {
            for (float offset : {-kLaneOffset, 0.0f, kLaneOffset}) {
                float from[2], to[2], crossing[2], direction[2];
                LanePoint(i, offset, from);
                LanePoint(i + k, offset, to);
                EXPECT_FALSE(HitWall(GetParam(), from, to, crossing, direction))
                    << "lane " << offset << " from point " << i << " to " << i + k;
            }
        }
    }
}

TEST_P(CourseValidation, WallsDeflectIntoTheRoadAndLieInsideTheGround) {
    const float runOff = Description().runOff;
    for (uint32_t w = 0; w < Row().wallSetCount; ++w) {
        const WallSet& wall = Row().wallSets[w];
        EXPECT_TRUE(wall.side == 1.0f || wall.side == -1.0f);
        for (uint32_t k = 0; k < wall.vertexCount; ++k) {
            const float* c = wall.vertices[k];
            const float* d = wall.vertices[(k + 1) % wall.vertexCount];
            // An edge with hardly any length has no usable direction for the normal, so the test
            // stops there.
            ASSERT_GT(std::hypot(d[0] - c[0], d[1] - c[1]), 0.001f);
            float direction[2];
            // The wall's side, 1 or -1, chooses which of the two perpendiculars is meant. The
            // probes below show that it points towards the road.
            GetWallNormal(c, d, direction, wall.side);
            const float mx = (c[0] + d[0]) / 2, mz = (c[1] + d[1]) / 2;
            float height;
            // From the middle of the edge the probe crosses the run-off and goes 5 units further,
            // where the main surface must begin. With a run-off of 20 that is 25 units in from the
            // wall.
            EXPECT_EQ(Main(mx + direction[0] * (runOff + 5), mz + direction[1] * (runOff + 5),
                           &height),
                      kGroundFound)
                << "wall " << w << " edge " << k;
            // The same distance on the outer side must not be main surface, which would mean a
            // wall facing the wrong way or other road close behind it.
            EXPECT_NE(Main(mx - direction[0] * (runOff + 5), mz - direction[1] * (runOff + 5),
                           &height),
                      kGroundFound)
                << "wall " << w << " edge " << k;
            // Ground has to go on for at least this far outside the wall, even though no road is
            // there.
            EXPECT_EQ(Fallback(mx - direction[0] * 50, mz - direction[1] * 50, &height), kGroundFound)
                << "no ground beyond wall " << w << " edge " << k;
        }
    }
}

TEST_P(CourseValidation, FacesAreClockwisePlanarAndInsideTheirBuckets) {
    // The main and the fallback sets go through the same checks, taken as pairs of a count and a
    // pointer.
    for (const auto& [count, sets] : {std::pair{Row().mainSetCount, Row().mainSets},
                                      std::pair{Row().fallbackSetCount, Row().fallbackSets}}) {
        EXPECT_GT(count, 0u);
        for (uint32_t s = 0; s < count; ++s) {
            const GroundFaceSet& set = sets[s];
            for (uint32_t f = 0; f < set.faceCount; ++f) {
                const GroundFace& face = set.faces[f];
                // Fatal, since the vertex count bounds the loop and the wrapped indexes below.
                ASSERT_TRUE(face.vertexCount == 3 || face.vertexCount == 4);
                float area = 0;
                for (int i = 0; i < face.vertexCount; ++i) {
                    const float* v = face.vertices[i];
                    const float* n = face.vertices[(i + 1) % face.vertexCount];
                    const float* m = face.vertices[(i + 2) % face.vertexCount];
                    // Shoelace sum, which comes to twice the signed area. The square (0, 0), (0,
                    // 1), (1, 1), (1, 0) gives 0 - 1 - 1 + 0 = -2, so clockwise faces are
                    // negative.
                    area += v[0] * n[1] - n[0] * v[1];
                    // Convex: every turn goes the same (clockwise) way.
                    EXPECT_LE((n[0] - v[0]) * (m[1] - n[1]) - (n[1] - v[1]) * (m[0] - n[0]), 1e-3f);
                    // A vertex outside the box of its set would leave part of the face where a
                    // search that skips sets by their box cannot find it.
                    EXPECT_GE(v[0], set.minimum[0]);
                    EXPECT_LE(v[0], set.maximum[0]);
                    EXPECT_GE(v[1], set.minimum[1]);
                    EXPECT_LE(v[1], set.maximum[1]);
                }
                // Strictly below zero, which also rules out faces that have collapsed to a line.
                EXPECT_LT(area, 0.0f);
                const float* normal = face.normal;
                EXPECT_NEAR(std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] +
                                      normal[2] * normal[2]),
                            1.0f, 1e-5f);
                // A unit normal with y of at least 0.5 means a slope of 60 degrees at most, and
                // that the face looks upwards.
                EXPECT_GE(normal[1], 0.5f);
                // The plane repeats the normal in its first three values, and the two copies must
                // agree exactly.
                for (int i = 0; i < 3; ++i) EXPECT_EQ(face.plane[i], normal[i]);
            }
        }
    }
}

// No face lies over another, so the road never passes over or under itself.
TEST_P(CourseValidation, NoGroundFaceOverlapsAnother) {
    // Main and fallback sets are put in one list, so a main face over a fallback face counts as an
    // overlap too.
    std::vector<const GroundFaceSet*> sets;
    for (uint32_t s = 0; s < Row().mainSetCount; ++s) sets.push_back(&Row().mainSets[s]);
    for (uint32_t s = 0; s < Row().fallbackSetCount; ++s) sets.push_back(&Row().fallbackSets[s]);
    for (const GroundFaceSet* set : sets) {
        for (uint32_t f = 0; f < set->faceCount; ++f) {
            const GroundFace& face = set->faces[f];
            // Mean of the vertices, which lies inside a convex face. The vertices are pairs of x
            // and z, so they go to elements 0 and 2. A quad (0, 0), (0, 4), (2, 4), (2, 0) has its
            // centre at x 1, z 2.
            float centre[3] = {0, 0, 0};
            for (int i = 0; i < face.vertexCount; ++i) {
                centre[0] += face.vertices[i][0] / face.vertexCount;
                centre[2] += face.vertices[i][1] / face.vertexCount;
            }
            int holders = 0;
            for (const GroundFaceSet* other : sets) {
                // Sets whose box does not hold the centre cannot contain it and are skipped, which
                // spares most of the polygon tests.
                if (centre[0] < other->minimum[0] || centre[0] > other->maximum[0] ||
                    centre[2] < other->minimum[1] || centre[2] > other->maximum[1])
                    continue;
                for (uint32_t g = 0; g < other->faceCount; ++g)
                    holders += PointInPolygonXZ(centre, other->faces[g].vertexCount,
                                                other->faces[g].vertices);
            }
            // The face itself is among those searched, so one holder is right and a second is
            // another face lying over its centre.
            EXPECT_EQ(holders, 1) << "face centred at " << centre[0] << ", " << centre[2];
        }
    }
}

TEST_P(CourseValidation, LapsFitTheTimeBudgetAndBoostSectionsStartStraights) {
    int checkpoints = 0;
    for (uint32_t i = 0; i < Count(); ++i) checkpoints += Point(i).w == kRouteKindCheckpoint;
    const float lapSteps = LapLength() / kPace;
    // A lap at the test pace must use less than 80 percent of the time it earns. With a lap bonus
    // of 1800 and two checkpoints of 1200 that is 0.8 * 4200 = 3360 steps, or about 47600 units.
    EXPECT_LT(lapSteps, 0.8f * float(Row().lapBonus + checkpoints * Row().checkpointBonus));
    // The first lap runs on the starting time limit instead of the lap bonus, and has 3300 units
    // more to cover, about 233 steps.
    EXPECT_LT(lapSteps + 3300 / kPace,
              0.8f * float(Row().timeLimit + checkpoints * Row().checkpointBonus));
    EXPECT_LT(lapSteps, 180 * 60 / 2);  // far inside the default lap record

    const CourseCpuRow& cpu = g_courseCpuRows[GetParam()];
    for (int32_t section : {cpu.boostSection, cpu.secondBoostSection}) {
        // A course may have fewer than two boost sections; the marker for none is not an index and
        // must not reach the checks below.
        if (section == kNoCpuSection) continue;
        const uint32_t boost = static_cast<uint32_t>(section);
        ASSERT_LT(boost, Count());
        // The direction in which the road arrives at the boost point is the reference for the
        // whole straight.
        const Vec along = Direction(Point(boost - 1), Point(boost));
        float travelled = 0;
        // Follows the route for 3000 units, past the start line if need be, as Point() wraps.
        for (uint32_t i = boost; travelled < 3000; ++i) {
            const Vec d = Direction(Point(i), Point(i + 1));
            // The dot product of two unit vectors is the cosine of the angle between them, so each
            // leg must lie within 10 degrees of the reference. Comparing with the first direction
            // rather than the previous leg keeps many small turns from adding up to a bend.
            EXPECT_GT(d.x * along.x + d.z * along.z, std::cos(10 * 3.14159265f / 180))
                << "boost section " << boost << " bends at point " << i;
            travelled += std::hypot(Point(i + 1).x - Point(i).x, Point(i + 1).z - Point(i).z);
        }
    }
}

TEST_P(CourseValidation, WritesAPlanView) {
    const std::string path =
        testing_support::TestOutputDir() + "/course_plan_" + std::to_string(GetParam()) + ".png";
    // Nothing in the picture is checked, only that it was written.
    EXPECT_TRUE(testing_support::WritePng(DrawCoursePlan(Row(), 1200), path)) << path;
}

INSTANTIATE_TEST_SUITE_P(AllCourses, CourseValidation, testing::Range(0, kCourseCount));

// Compares pointers and counts, not contents: slot 11 has to share the arrays of course 0, and an
// equal copy would fail.
TEST(CourseData, SlotElevenHoldsCourseZero) {
    const CourseCollisionRow& zero = g_courseCollision[0];
    const CourseCollisionRow& eleven = g_courseCollision[11];
    EXPECT_EQ(eleven.mainSets, zero.mainSets);
    EXPECT_EQ(eleven.mainSetCount, zero.mainSetCount);
    EXPECT_EQ(eleven.fallbackSets, zero.fallbackSets);
    EXPECT_EQ(eleven.fallbackSetCount, zero.fallbackSetCount);
    EXPECT_EQ(eleven.wallSets, zero.wallSets);
    EXPECT_EQ(eleven.wallSetCount, zero.wallSetCount);
    EXPECT_EQ(eleven.routePoints, zero.routePoints);
    EXPECT_EQ(eleven.routePointCount, zero.routePointCount);
}

}  // namespace

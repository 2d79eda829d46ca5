#include "race/course/course_queries.h"

#include <gtest/gtest.h>

namespace {

// A flat 10 × 10 square at height 5, clockwise with x right and z up.
GroundFace SquareFace(float x0, float z0, float b) {
    GroundFace face{4, {{x0, z0}, {x0, z0 + 10}, {x0 + 10, z0 + 10}, {x0 + 10, z0}},
                    {0, b, 0, -5 * b}, {0, 1, 0}};
    return face;
}

const float kSquare[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

TEST(CourseQueries, PointInPolygonCountsEdgesAndCornersAsInside) {
    struct Case {
        float x, z;
        bool inside;
    } cases[] = {{5, 5, true},    {0, 5, true},     {10, 10, true},  {5, 0, true},
                 {-0.01f, 5, false}, {5, 10.01f, false}, {11, 5, false}, {5, -3, false}};
    for (const Case& c : cases) {
        const float point[3] = {c.x, 123, c.z};
        EXPECT_EQ(PointInPolygonXZ(point, 4, kSquare), c.inside) << c.x << ", " << c.z;
    }
    const float triangle[3][2] = {{0, 0}, {0, 10}, {10, 0}};
    const float onHypotenuse[3] = {5, 0, 5}, beyond[3] = {6, 0, 6};
    EXPECT_TRUE(PointInPolygonXZ(onHypotenuse, 3, triangle));
    EXPECT_FALSE(PointInPolygonXZ(beyond, 3, triangle));
    EXPECT_FALSE(PointInPolygonXZ(onHypotenuse, 0, triangle));
}

TEST(CourseQueries, HeightInOneSetUsesTheClosedRectangleAndTheFirstFace) {
    GroundFace faces[2] = {SquareFace(0, 0, 1), SquareFace(0, 0, 1)};
    faces[1].plane[3] = -7;
    const float minimum[2] = {0, 0}, maximum[2] = {10, 10};
    float height = -1, normal[3] = {};
    const float border[3] = {10, 0, 10};
    EXPECT_EQ(GetHeightInFaceSet(border, 2, faces, minimum, maximum, &height, normal), kGroundFound);
    EXPECT_FLOAT_EQ(height, 5);
    EXPECT_FLOAT_EQ(normal[1], 1);

    const float outside[3] = {10.001f, 0, 5};
    height = -1;
    EXPECT_EQ(GetHeightInFaceSet(outside, 2, faces, minimum, maximum, &height, normal), kGroundNoFace);
    EXPECT_FLOAT_EQ(height, -1);

    // The rectangle is wider than the face: inside it but off the face is still no ground.
    const float wide[2] = {20, 20};
    const float offFace[3] = {15, 0, 5};
    EXPECT_EQ(GetHeightInFaceSet(offFace, 2, faces, minimum, wide, &height, normal), kGroundNoFace);

    GroundFace sloped = SquareFace(0, 0, 1);
    sloped.plane[0] = 0.5f;  // y = 5 - x / 2
    const float centre[3] = {4, 0, 5};
    EXPECT_EQ(GetHeightInFaceSet(centre, 1, &sloped, minimum, maximum, &height, normal), kGroundFound);
    EXPECT_FLOAT_EQ(height, 3);
}

TEST(CourseQueries, SetListSkipsDegenerateFacesAndReportsTheLastSet) {
    const GroundFace degenerate = SquareFace(0, 0, 0.000009f);
    const GroundFace flat = SquareFace(0, 0, 1);
    const GroundFace elsewhere = SquareFace(100, 100, 1);
    const GroundFaceSet degenerateSet{1, &degenerate, {0, 0}, {10, 10}};
    const GroundFaceSet flatSet{1, &flat, {0, 0}, {10, 10}};
    const GroundFaceSet missSet{1, &elsewhere, {100, 100}, {110, 110}};
    const float point[3] = {5, 0, 5};
    float height = 0, normal[3] = {};

    EXPECT_EQ(GetHeightInFaceSet(point, 1, &degenerate, degenerateSet.minimum,
                                 degenerateSet.maximum, &height, normal),
              kGroundDegenerate);

    struct Case {
        std::vector<GroundFaceSet> sets;
        int32_t status;
        float height;
    } cases[] = {
        {{}, kGroundFound, kGroundHeightNone},
        {{degenerateSet, flatSet}, kGroundFound, 5},
        {{degenerateSet}, kGroundDegenerate, kGroundHeightNone},
        {{degenerateSet, missSet}, kGroundNoFace, kGroundHeightNone},
        {{missSet, degenerateSet}, kGroundDegenerate, kGroundHeightNone},
        {{flatSet, degenerateSet}, kGroundFound, 5},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        height = 0;
        EXPECT_EQ(GetHeightInFaceSets(uint32_t(cases[i].sets.size()), cases[i].sets.data(), point,
                                      &height, normal),
                  cases[i].status)
            << "case " << i;
        EXPECT_FLOAT_EQ(height, cases[i].height) << "case " << i;
    }
}

TEST(CourseQueries, CourseNumbersOutsideTheTableHaveNoGround) {
    const float point[3] = {0, 0, 0};
    float height = 0, normal[3] = {};
    EXPECT_EQ(GetGroundHeight(12, point, &height, normal), kGroundNoFace);
    EXPECT_FLOAT_EQ(height, kGroundHeightNone);
    EXPECT_EQ(GetFallbackGroundHeight(-1, point, &height, normal), kGroundNoFace);
    const float a[2] = {0, 0}, b[2] = {1, 1};
    float crossing[2], direction[2];
    EXPECT_FALSE(HitWall(12, a, b, crossing, direction));
}

// A replay is refused far outside these bounds, so every course's route lies within them.
TEST(CourseQueries, EveryCoursesBoundsHoldItsRoute) {
    float minimum[2], maximum[2];
    for (int course = 0; course < kCourseCount; ++course) {
        ASSERT_TRUE(GetCourseBounds(course, minimum, maximum)) << course;
        const CourseCollisionRow& row = g_courseCollision[course];
        ASSERT_GT(row.routePointCount, 0u) << course;
        for (uint32_t i = 0; i < row.routePointCount; ++i) {
            const RoutePoint& p = row.routePoints[i];
            EXPECT_TRUE(p.x >= minimum[0] && p.x <= maximum[0] && p.z >= minimum[1] && p.z <= maximum[1])
                << "course " << course << " route point " << i;
        }
    }
    EXPECT_FALSE(GetCourseBounds(kCourseCount, minimum, maximum));
    EXPECT_FALSE(GetCourseBounds(-1, minimum, maximum));
}

TEST(CourseQueries, SegmentIntersection) {
    struct Case {
        float a[2], b[2], c[2], d[2];
        bool hit;
        float x, z;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, 5, 5},     // a plain crossing
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false, 0, 0},      // collinear overlap
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, 0, 0},      // parallel
        {{0, 0}, {10, 0}, {10, 0}, {10, 5}, true, 10, 0},     // touching end points
        {{0, 0}, {10, 0}, {5, 0}, {5, 5}, true, 5, 0},        // T: C lies on A–B
        {{0, 0}, {10, 0}, {5, 0.01f}, {5, 5}, false, 0, 0},   // just short
        {{0, 0}, {4, 4}, {6, 0}, {10, 4}, false, 0, 0},       // rejected on x
        {{0, 0}, {10, 0}, {13, -5}, {9, 5}, false, 0, 0},     // the lines cross beyond B
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        float point[2] = {-99, -99};
        EXPECT_EQ(IntersectSegments2D(c.a, c.b, c.c, c.d, point), c.hit) << "case " << i;
        if (c.hit) {
            EXPECT_NEAR(point[0], c.x, 1e-4f) << "case " << i;
            EXPECT_NEAR(point[1], c.z, 1e-4f) << "case " << i;
        } else {
            EXPECT_EQ(point[0], -99) << "case " << i;
        }
    }
}

TEST(CourseQueries, PolylineCrossingPrefersTheClosingEdge) {
    const float wall[4][3] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, -1}};
    float point[2] = {};
    // Crosses edge 0 (x = 0) and the closing edge (z = 0, from (10, 0) back to (0, 0)).
    const float a[2] = {-2, 4}, b[2] = {6, -4};
    EXPECT_EQ(FindCrossedEdge(a, b, 4, wall, point), 3);
    EXPECT_NEAR(point[0], 2, 1e-4f);
    EXPECT_NEAR(point[1], 0, 1e-4f);

    const float c[2] = {5, 5}, d[2] = {5, 15};
    EXPECT_EQ(FindCrossedEdge(c, d, 4, wall, point), 1);
    EXPECT_NEAR(point[1], 10, 1e-4f);

    const float e[2] = {2, 2}, f[2] = {8, 8};
    EXPECT_EQ(FindCrossedEdge(e, f, 4, wall, point), -1);
    EXPECT_EQ(FindCrossedEdge(e, f, 0, wall, point), -1);
}

TEST(CourseQueries, WallDeflectionTurnsTheEdgeByTheSide) {
    struct Case {
        float c[2], d[2], side, x, z;
    } cases[] = {
        {{0, 0}, {10, 0}, 1, 0, -1},
        {{0, 0}, {10, 0}, -1, 0, 1},
        {{0, 0}, {0, 4}, 1, 1, 0},
        {{3, 3}, {3, 3.0005f}, 1, 0, 0},  // too short: no direction
    };
    for (const Case& c : cases) {
        float direction[2] = {9, 9};
        GetWallNormal(c.c, c.d, direction, c.side);
        EXPECT_NEAR(direction[0], c.x, 1e-6f);
        EXPECT_NEAR(direction[1], c.z, 1e-6f);
    }
}

TEST(CourseQueries, WallHitTakesTheFirstCrossedSetAndItsSide) {
    const float inner[4][3] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    const float outer[4][3] = {{-10, -10, 0}, {-10, 20, 0}, {20, 20, 0}, {20, -10, 0}};
    const WallSet sets[2] = {{4, outer, 1}, {4, inner, -1}};
    float crossing[2] = {}, direction[2] = {};
    // Leaves the outer wall through its closing edge (z = -10, running towards -x).
    const float a[2] = {5, -5}, b[2] = {5, -15};
    ASSERT_TRUE(HitWallSets(2, sets, a, b, crossing, direction));
    EXPECT_NEAR(crossing[0], 5, 1e-4f);
    EXPECT_NEAR(crossing[1], -10, 1e-4f);
    EXPECT_NEAR(direction[0], 0, 1e-6f);
    EXPECT_NEAR(direction[1], 1, 1e-6f);  // back into the course

    // Runs into the island from outside: the island's side turns the car away from it.
    const float c[2] = {5, -5}, d[2] = {5, 5};
    ASSERT_TRUE(HitWallSets(2, sets, c, d, crossing, direction));
    EXPECT_NEAR(crossing[1], 0, 1e-4f);
    EXPECT_NEAR(direction[0], 0, 1e-6f);
    EXPECT_NEAR(direction[1], -1, 1e-6f);

    const float e[2] = {-5, -5}, f[2] = {-5, 15};
    crossing[0] = 77;
    EXPECT_FALSE(HitWallSets(2, sets, e, f, crossing, direction));
    EXPECT_EQ(crossing[0], 77);
}

TEST(CourseQueries, SegmentAgainstQuad) {
    const float quad[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    float point[2] = {};
    const float a[2] = {-5, 5}, b[2] = {5, 5};
    ASSERT_TRUE(SegmentCrossesQuad(a, b, quad, point));
    EXPECT_NEAR(point[0], 0, 1e-4f);
    const float c[2] = {2, 2}, d[2] = {8, 8};  // wholly inside: no edge crossed
    EXPECT_FALSE(SegmentCrossesQuad(c, d, quad, point));
    const float e[2] = {5, 15}, f[2] = {5, 5};  // enters through the second edge
    ASSERT_TRUE(SegmentCrossesQuad(e, f, quad, point));
    EXPECT_NEAR(point[1], 10, 1e-4f);
}

// A square wall from 30 high at x = 0 to 50 at x = 10 along its first edge, and a roof at 60
// over the square (0..10, 0..10) beside it: a sight line meets the wall where it crosses it,
// over or under its top there, and the roof where it passes through it.
TEST(CourseQueries, SightLinesMeetWallsOverOrUnderTheirTopsAndRoofs) {
    const float square[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, -10, 0}, {0, -10, 0}};
    const float tops[4][2] = {{30, 50}, {50, 50}, {50, 30}, {30, 30}};
    const WallSet walls[2] = {{4, square, 1, tops}, {4, square, 1}};
    const RoofQuad roof = {{{0, 60, 0}, {0, 60, 10}, {10, 60, 10}, {10, 60, 0}}};
    const struct {
        float from[3], to[3];
        bool withTops;
        int count;
        float share, clearance;
    } cases[] = {
        // Across the first edge at x = 5 (top 40): under it, along its top; the last edge at
        // x = 5 (top 40) over it.
        {{5, 10, -5}, {5, 10, 5}, true, 1, 0.5f, -30},
        {{5, 30, -5}, {5, 50, 5}, true, 1, 0.5f, 0},
        {{5, 40, -15}, {5, 90, 5}, true, 2, 0.25f, 12.5f},
        // No tops: every crossing is under the wall.
        {{5, 100, -5}, {5, 100, 5}, false, 1, 0.5f, kUnderEveryTop},
        // Up through the roof from under it, a quarter of the way.
        {{2, 50, 5}, {2, 90, 5}, true, 1, 0.25f, kUnderEveryTop},
        // Beside everything.
        {{20, 0, 20}, {30, 90, 30}, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from[0] << ", " << c.from[1] << ", " << c.from[2]
                                        << " to " << c.to[0] << ", " << c.to[1] << ", " << c.to[2]);
        SightCrossing found[4];
        const int32_t count =
            FindSightCrossingsIn(1, c.withTops ? &walls[0] : &walls[1], 1, &roof, c.from, c.to, found, 4);
        ASSERT_EQ(count, c.count);
        if (count == 0) continue;
        // The nearest one.
        const SightCrossing* nearest = &found[0];
        for (int32_t i = 1; i < count; ++i)
            if (found[i].share < nearest->share) nearest = &found[i];
        EXPECT_NEAR(nearest->share, c.share, 1e-5f);
        EXPECT_NEAR(nearest->clearance, c.clearance, 1e-3f);
    }
    // No course, no walls.
    const float from[3] = {0, 0, 0}, to[3] = {1000, 0, 1000};
    SightCrossing found[1];
    EXPECT_EQ(FindSightCrossings(kCourseCount, from, to, found, 1), 0);
}

}  // namespace

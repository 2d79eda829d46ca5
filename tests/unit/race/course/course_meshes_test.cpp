// The visual course meshes and the compiled-in collision come from the same descriptions
// and the same vertices: what a player sees is what the car drives on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "race/course/course_meshes.h"
#include "race/course/course_queries.h"

namespace {

// Generates each course from its description, builds its drawn meshes and compares both with the
// compiled-in collision tables and ground queries. The fixture takes the course index as its
// parameter, keeps the generated course and files the meshes by name; ForEachTriangle and
// FacesTheRoad then serve the tests that go through geometry and baked colours. Tests that need
// the meshes in build order or under other lights build them again. Two plain tests do without the
// fixture: one goes over the generated courses to check roofs and lights, the other feeds the
// generator descriptions it must accept or refuse.
class CourseMeshes : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string error;
        // Generation must succeed first: a fatal failure in SetUp keeps the test body from running
        // on a half-made course.
        ASSERT_TRUE(GenerateCourse(GetCourseDescription(GetParam()), course_, error)) << error;
        // Filing by name drops the build order, and a second mesh of the same name would replace
        // the first.
        for (CourseMesh& mesh : BuildCourseMeshes(course_, g_courseLights[GetParam()])) meshes_[mesh.name] = std::move(mesh);
    }

    // Calls visit(a, b, c) for every triangle of the named mesh.
    template <typename Visit>
    void ForEachTriangle(const std::string& name, Visit visit) const {
        const CourseMesh& mesh = meshes_.at(name);
        // The visitor gets references into the mesh's own vertex array. Callers rely on this: they
        // subtract the array's start from a vertex's address to find its index, which a copy would
        // break. The bound i + 2 leaves out an incomplete last triple.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            visit(mesh.vertices[mesh.indices[i]], mesh.vertices[mesh.indices[i + 1]],
                  mesh.vertices[mesh.indices[i + 2]]);
    }

    // Whether the wall triangle faces the road (else it is the wall's outer side): the road
    // lies past the wall on one side only.
    bool FacesTheRoad(const CourseMeshVertex& a, const CourseMeshVertex& b,
                      const CourseMeshVertex& c) const {
        auto road = [&](float side) {
            // Far enough to cross the run-off strip and land 5 units past it, since the run-off is
            // looked up through the fallback query and not through GetGroundHeight. With a run-off
            // of 100, the probe lies 105 units from the triangle's centre.
            const float reach = side * (GetCourseDescription(GetParam()).runOff + 5);
            const float point[3] = {
                (a.position[0] + b.position[0] + c.position[0]) / 3 + a.normal[0] * reach, 0,
                (a.position[2] + b.position[2] + c.position[2]) / 3 + a.normal[2] * reach};
            float height, normal[3];
            return GetGroundHeight(GetParam(), point, &height, normal) == kGroundFound;
        };
        // Exactly one side may hit the road. If both or neither did, the normal could not tell the
        // inner side from the outer, so that counts as a failure.
        const bool front = road(1), back = road(-1);
        EXPECT_NE(front, back) << a.position[0] << ", " << a.position[2];
        return front;
    }

    GeneratedCourse course_;
    std::map<std::string, CourseMesh> meshes_;
};

// Channels within one step of each other: the same light on normals that differ by rounding.
bool SameColour(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = int(a >> shift & 0xFF), y = int(b >> shift & 0xFF);
        if (std::abs(x - y) > 1) return false;
    }
    return true;
}

TEST_P(CourseMeshes, CompiledTablesAreTheGeneratedOnes) {
    const CourseCollisionRow& row = g_courseCollision[GetParam()];
    // The counts are asserted before the bytes are compared, because memcmp takes its length from
    // one side and would read past the end of a shorter table.
    ASSERT_EQ(row.routePointCount, course_.route.size());
    EXPECT_EQ(std::memcmp(row.routePoints, course_.route.data(),
                          course_.route.size() * sizeof(RoutePoint)),
              0);
    ASSERT_EQ(row.mainSetCount, course_.mainSets.size());
    for (uint32_t s = 0; s < row.mainSetCount; ++s) {
        ASSERT_EQ(row.mainSets[s].faceCount, course_.mainSets[s].faces.size());
        EXPECT_EQ(std::memcmp(row.mainSets[s].faces, course_.mainSets[s].faces.data(),
                              row.mainSets[s].faceCount * sizeof(GroundFace)),
                  0);
    }
    ASSERT_EQ(row.wallSetCount, course_.walls.size());
    for (uint32_t w = 0; w < row.wallSetCount; ++w) {
        ASSERT_EQ(row.wallSets[w].vertexCount, course_.walls[w].vertices.size());
        EXPECT_EQ(std::memcmp(row.wallSets[w].vertices, course_.walls[w].vertices.data(),
                              course_.walls[w].vertices.size() * sizeof(float[3])),
                  0);
        ASSERT_EQ(course_.walls[w].tops.size(), course_.walls[w].vertices.size());
        EXPECT_EQ(std::memcmp(row.wallSets[w].tops, course_.walls[w].tops.data(),
                              course_.walls[w].tops.size() * sizeof(float[2])),
                  0);
    }
    ASSERT_EQ(row.roofCount, course_.roofs.size());
    // memcmp needs valid pointers even for a length of 0, so a course without roofs skips it.
    if (row.roofCount) {
        EXPECT_EQ(std::memcmp(row.roofs, course_.roofs.data(), row.roofCount * sizeof(RoofQuad)), 0);
    }
}

// The cameras' sight lines meet the walls and roofs that are drawn: each wall edge's top ends
// are the top corners of its drawn faces, and the roofs' corners those of the drawn roof.
TEST_P(CourseMeshes, WallTopsAndRoofsAreTheDrawnOnes) {
    // Rounds to hundredths so that tiny float differences still give the same key: 12.341 and
    // 12.344 both become 1234.
    const auto key = [](float x, float z) {
        return std::pair<long, long>{std::lround(x * 100), std::lround(z * 100)};
    };
    std::map<std::pair<long, long>, std::vector<float>> drawnHeights;
    for (const CourseMeshVertex& v : meshes_.at("WALL").vertices)
        drawnHeights[key(v.position[0], v.position[2])].push_back(v.position[1]);
    const auto drawnTop = [&](const float* vertex, float top) {
        // The first two floats of a wall vertex are x and z in the plan, so vertex[1] is matched
        // with position[2]. A place with no drawn vertex gives an empty list and so false.
        for (float y : drawnHeights[key(vertex[0], vertex[1])])
            if (std::fabs(y - top) < 0.01f) return true;
        return false;
    };
    for (const GeneratedWall& wall : course_.walls) {
        const size_t n = wall.vertices.size();
        // Edge k runs from vertex k to the next one, and the last edge returns to vertex 0. Each
        // edge has its own top at either end, so two edges can meet at a vertex with different
        // tops.
        for (size_t k = 0; k < n; ++k) {
            EXPECT_TRUE(drawnTop(wall.vertices[k].data(), wall.tops[k][0])) << k;
            EXPECT_TRUE(drawnTop(wall.vertices[(k + 1) % n].data(), wall.tops[k][1])) << k;
            // The edge's top over its base, as tall as its row's walls.
            const float rise = wall.tops[k][0] - course_.rows[k].points[wall.side > 0 ? kRowWallLeft : kRowWallRight][1];
            EXPECT_NEAR(rise, WallHeightAfter(course_, int(k)), 0.01f) << k;
        }
    }
    const auto roof = meshes_.find("ROOF");
    ASSERT_EQ(roof == meshes_.end(), course_.roofs.empty());
    if (roof == meshes_.end()) return;
    // Two triangles a side, the roof's top and its underside.
    EXPECT_EQ(roof->second.vertices.size(), course_.roofs.size() * 12);
    for (const CourseMeshVertex& v : roof->second.vertices) {
        bool corner = false;
        for (const RoofQuad& quad : course_.roofs)
            for (const auto& c : quad.corners)
                corner = corner || (std::fabs(c[0] - v.position[0]) < 0.01f &&
                                    std::fabs(c[1] - v.position[1]) < 0.01f &&
                                    std::fabs(c[2] - v.position[2]) < 0.01f);
        EXPECT_TRUE(corner) << v.position[0] << ", " << v.position[1] << ", " << v.position[2];
    }
}

TEST_P(CourseMeshes, GroundMeshesLieOnTheCollisionFaces) {
    const struct {
        const char* name;
        bool main;
    } grounds[] = {{"ROAD", true}, {"KERB", true}, {"RUNOFF", false}};
    for (const auto& ground : grounds) {
        const std::string name = ground.name;
        const bool main = ground.main;
        ASSERT_TRUE(meshes_.count(name)) << name;
        EXPECT_FALSE(meshes_.at(name).texture.empty());
        ForEachTriangle(name, [&](const CourseMeshVertex& a, const CourseMeshVertex& b,
                                  const CourseMeshVertex& c) {
            // The centre lies inside the triangle, so the query does not depend on which of two
            // faces owns a shared edge.
            const float centre[3] = {(a.position[0] + b.position[0] + c.position[0]) / 3,
                                     (a.position[1] + b.position[1] + c.position[1]) / 3,
                                     (a.position[2] + b.position[2] + c.position[2]) / 3};
            float height, normal[3];
            const int32_t status = main ? GetGroundHeight(GetParam(), centre, &height, normal)
                                        : GetFallbackGroundHeight(GetParam(), centre, &height, normal);
            ASSERT_EQ(status, kGroundFound) << name << " at " << centre[0] << ", " << centre[2];
            EXPECT_NEAR(height, centre[1], 0.01f) << name;
            EXPECT_NEAR(normal[1], a.normal[1], 0.01f) << name;
            EXPECT_EQ(a.colour >> 24, 0xFFu);
        });
    }
}

// A wall triangle faces the road or, as the wall's outer side, away from it: the road lies
// on one side of it only, and as many face it as face away.
TEST_P(CourseMeshes, TrianglesFaceTheirNormalsAndWallsFaceTheRoadAndTheOutside) {
    for (const auto& entry : meshes_) {
        const std::string& name = entry.first;
        ForEachTriangle(name, [&](const CourseMeshVertex& a, const CourseMeshVertex& b,
                                  const CourseMeshVertex& c) {
            const float e1[3] = {b.position[0] - a.position[0], b.position[1] - a.position[1],
                                 b.position[2] - a.position[2]};
            const float e2[3] = {c.position[0] - a.position[0], c.position[1] - a.position[1],
                                 c.position[2] - a.position[2]};
            // The cross product of the edges gives the side the vertex order faces; a positive dot
            // product means that the normal agrees. A triangle without area gives 0 and fails.
            const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                    e1[0] * e2[1] - e1[1] * e2[0]};
            EXPECT_GT(cross[0] * a.normal[0] + cross[1] * a.normal[1] + cross[2] * a.normal[2], 0)
                << name;
        });
    }
    int towardRoad = 0, outward = 0;
    ForEachTriangle("WALL", [&](const CourseMeshVertex& a, const CourseMeshVertex& b,
                                const CourseMeshVertex& c) {
        ++(FacesTheRoad(a, b, c) ? towardRoad : outward);
    });
    // Needed because two counts of zero would also be equal.
    EXPECT_GT(towardRoad, 0);
    EXPECT_EQ(towardRoad, outward);
}

// Seen from outside, a tunnel is lit as the open air: a covered wall's outer face and the ground
// beyond it have the colours they have where the course is open, and the roof's top that of
// set A; inside, the walls and the roof's underside are lit by the tunnel's set.
TEST_P(CourseMeshes, ATunnelIsLitAsTheOpenAirFromOutside) {
    // A copy of the course with no dark rows gives the open-air colours. Vertices are then
    // compared by index, so both builds must make the same number in the same order; the count is
    // asserted below.
    GeneratedCourse open = course_;
    for (CourseRow& row : open.rows) row.darkAfter = false;
    const CourseLights& lights = g_courseLights[GetParam()];
    const std::vector<CourseMesh> openMeshes = BuildCourseMeshes(open, lights);
    const CourseMesh& wall = meshes_.at("WALL");
    const CourseMesh& openWall = openMeshes[3];
    ASSERT_EQ(openWall.name, "WALL");
    ASSERT_EQ(wall.vertices.size(), openWall.vertices.size());
    const CourseLights tunnel = CourseLighting(lights.b, lights.direction);
    int coveredOutside = 0, coveredInside = 0;
    ForEachTriangle("WALL", [&](const CourseMeshVertex& a, const CourseMeshVertex& b,
                                const CourseMeshVertex& c) {
        const float top = std::max({a.position[1], b.position[1], c.position[1]});
        const float bottom = std::min({a.position[1], b.position[1], c.position[1]});
        // Only triangles at least twice as tall as wallHeight count as covered: with a wallHeight
        // of 40, those spanning 80 or more.
        if (top - bottom < course_.wallHeight * 2) return;
        const CourseMeshVertex& beside = openWall.vertices[&a - wall.vertices.data()];
        const CourseColour& base = course_.look.wall;
        // Inside, the base colour, normal and lights are the ones the bake uses, so the match must
        // be exact; outside, the colour comes from another build and may differ by rounding.
        if (FacesTheRoad(a, b, c)) {
            ++coveredInside;
            EXPECT_EQ(a.colour, BakeUnderLights(base.r, base.g, base.b, a.normal, tunnel))
                << "inside at " << a.position[0] << ", " << a.position[2];
        } else {
            ++coveredOutside;
            EXPECT_TRUE(SameColour(a.colour, beside.colour))
                << std::hex << a.colour << " beside " << beside.colour << std::dec << " outside at "
                << a.position[0] << ", " << a.position[2];
        }
    });
    const bool covered = meshes_.count("ROOF") != 0;
    // On a covered course at least one tall outer triangle must be found, or the colour checks
    // above never ran; on an open course there must be none.
    EXPECT_EQ(coveredOutside > 0, covered);
    EXPECT_EQ(coveredInside, coveredOutside);

    std::set<std::array<float, 3>> outerEdge;
    for (const CourseRow& row : course_.rows) {
        outerEdge.insert(row.points[kRowOuterLeft]);
        outerEdge.insert(row.points[kRowOuterRight]);
    }
    const CourseMesh& runOff = meshes_.at("RUNOFF");
    const CourseMesh& openRunOff = openMeshes[2];
    ASSERT_EQ(openRunOff.name, "RUNOFF");
    ASSERT_EQ(runOff.vertices.size(), openRunOff.vertices.size());
    int beyond = 0;
    ForEachTriangle("RUNOFF", [&](const CourseMeshVertex& a, const CourseMeshVertex& b,
                                  const CourseMeshVertex& c) {
        auto onTheEdge = [&](const CourseMeshVertex& v) {
            return outerEdge.count({v.position[0], v.position[1], v.position[2]}) != 0;
        };
        // A triangle with no corner on the outer edge lies on the road's side of the wall, where a
        // tunnel's light may change it, so it is skipped.
        if (!onTheEdge(a) && !onTheEdge(b) && !onTheEdge(c)) return;
        ++beyond;
        EXPECT_EQ(a.colour, openRunOff.vertices[&a - runOff.vertices.data()].colour)
            << "beyond the wall at " << a.position[0] << ", " << a.position[2];
    });
    EXPECT_EQ(beyond * 2, int(runOff.indices.size() / 3));
    if (!covered) return;
    int tops = 0;
    const CourseColour& roof = course_.look.roof;
    ForEachTriangle("ROOF", [&](const CourseMeshVertex& a, const CourseMeshVertex&,
                                const CourseMeshVertex&) {
        const bool top = a.normal[1] > 0;
        tops += top;
        EXPECT_EQ(a.colour, BakeUnderLights(roof.r, roof.g, roof.b, a.normal, top ? lights : tunnel))
            << (top ? "top" : "underside") << " at " << a.position[0] << ", " << a.position[2];
    });
    EXPECT_EQ(tops * 2, int(meshes_.at("ROOF").indices.size() / 3));
}

// Covered stretches get a roof and are baked under set B: swapping set B for set A changes
// the road exactly on the courses whose second set lights them otherwise.
TEST(CourseMeshes, CoveredStretchesGetARoofAndTheSecondLights) {
    std::string error;
    for (int c = 0; c < kGeneratedCourseCount; ++c) {
        GeneratedCourse course;
        ASSERT_TRUE(GenerateCourse(GetCourseDescription(c), course, error)) << error;
        bool covered = false;
        for (const RoutePoint& p : course.route) covered |= p.w == kRouteKindDark;
        const CourseLights& lights = g_courseLights[c];
        const std::vector<CourseMesh> meshes = BuildCourseMeshes(course, lights);
        bool roof = false;
        for (const CourseMesh& mesh : meshes) roof |= mesh.name == "ROOF";
        EXPECT_EQ(roof, covered) << "course " << c;

        // Compares colours 1 and 2 in one go, six floats; colour 0 is left out, so a difference in
        // it alone is not expected to change the road.
        const bool secondSetDiffers =
            std::memcmp(lights.a.colors[1], lights.b.colors[1], sizeof(float[2][3])) != 0;
        const CourseMesh& road = meshes[0];
        // Set A goes in for the covered stretches too, so a colour that differs from the normal
        // build comes from set B.
        const CourseMesh roadUnderA = BuildCourseMeshes(course, CourseLighting(lights.a, lights.direction))[0];
        ASSERT_EQ(road.name, "ROAD");
        ASSERT_EQ(road.vertices.size(), roadUnderA.vertices.size());
        bool changed = false;
        for (size_t v = 0; v < road.vertices.size(); ++v)
            changed |= road.vertices[v].colour != roadUnderA.vertices[v].colour;
        EXPECT_EQ(changed, covered && secondSetDiffers) << "course " << c;
    }
}

// The range leaves out its upper end, so slots past the generated courses get no run.
INSTANTIATE_TEST_SUITE_P(GeneratedCourses, CourseMeshes, testing::Range(0, kGeneratedCourseCount));

TEST(CourseGenerator, RefusesDescriptionsThatCannotMakeAValidLoop) {
    // The turns add up to 90 + 180 = 270 degrees, short of the 360 a loop needs.
    const CoursePiece open[] = {
        {3000, 0, 0, 0, 0, 0, 0, 0},
        {0, 1000, 90, 0, 0, 0, 0, 0},
        {2000, 0, 0, 0, 0, 0, kPieceCloser, 0},
        {0, 1000, 180, 0, 0, 0, 0, 0},
        {4000, 0, 0, 0, 0, 0, 0, 0},
    };
    // Four turns of 90 make 360, and the straights balance: 3000 + 4000 one way against 7000 back,
    // and 2000 against 2000. The two copies below each change one value of it.
    const CoursePiece closable[] = {
        {3000, 0, 0, 0, 0, 0, 0, 0},
        {0, 1000, 90, 0, 0, 0, 0, 0},
        {2000, 0, 0, 0, 0, 0, kPieceCloser, 0},
        {0, 1000, 90, 0, 0, 0, 0, 0},
        {7000, 0, 0, 0, 0, 0, 0, 0},
        {0, 1000, 90, 0, 0, 0, 0, 0},
        {2000, 0, 0, 0, 0, 0, 0, 0},
        {0, 1000, 90, 0, 0, 0, 0, 0},
        {4000, 0, 0, 0, 0, 0, 0, 0},
    };
    CoursePiece sloped[std::size(closable)], empty[std::size(closable)];
    std::copy(std::begin(closable), std::end(closable), sloped);
    std::copy(std::begin(closable), std::end(closable), empty);
    sloped[7].endHeight = 50;  // the approach would climb into the start line
    empty[2].length = 0;
    struct Case {
        const CoursePiece* pieces;
        uint32_t count;
        float heading;
        // Null means that the generator must accept the description; otherwise this text must
        // appear in its error.
        const char* reason;
    } cases[] = {
        {closable, std::size(closable), 1, nullptr},
        {open, std::size(open), 1, "360"},
        {closable, std::size(closable), 0.5f, "along x"},
        {sloped, std::size(sloped), 1, "flat"},
        {empty, std::size(empty), 1, "length"},
    };
    for (const Case& c : cases) {
        // Course 0 supplies the fields a case does not set, so that a refusal comes from the
        // pieces or the heading.
        CourseDescription description = GetCourseDescription(0);
        description.pieces = c.pieces;
        description.pieceCount = c.count;
        description.startHeading = c.heading;
        GeneratedCourse course;
        std::string error;
        EXPECT_EQ(GenerateCourse(description, course, error), c.reason == nullptr) << error;
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

}  // namespace

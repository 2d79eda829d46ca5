// The visual course meshes and the compiled-in collision come from the same descriptions
// and the same vertices: what a player sees is what the car drives on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "race/course/course_meshes.h"
#include "race/course/course_queries.h"

namespace {

class CourseMeshes : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GenerateCourse(GetCourseDescription(GetParam()), course_, error)) << error;
        for (CourseMesh& mesh : BuildCourseMeshes(course_, g_courseLights[GetParam()])) meshes_[mesh.name] = std::move(mesh);
    }

    // Calls visit(a, b, c) for every triangle of the named mesh.
    template <typename Visit>
    void ForEachTriangle(const std::string& name, Visit visit) const {
        const CourseMesh& mesh = meshes_.at(name);
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            visit(mesh.vertices[mesh.indices[i]], mesh.vertices[mesh.indices[i + 1]],
                  mesh.vertices[mesh.indices[i + 2]]);
    }

    GeneratedCourse course_;
    std::map<std::string, CourseMesh> meshes_;
};

TEST_P(CourseMeshes, CompiledTablesAreTheGeneratedOnes) {
    const CourseCollisionRow& row = g_courseCollision[GetParam()];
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
    if (row.roofCount)
        EXPECT_EQ(std::memcmp(row.roofs, course_.roofs.data(), row.roofCount * sizeof(RoofQuad)), 0);
}

// The cameras' sight lines meet the walls and roofs that are drawn: each wall edge's top ends
// are the top corners of its drawn faces, and the roofs' corners those of the drawn roof.
TEST_P(CourseMeshes, WallTopsAndRoofsAreTheDrawnOnes) {
    const auto key = [](float x, float z) {
        return std::pair<long, long>{std::lround(x * 100), std::lround(z * 100)};
    };
    std::map<std::pair<long, long>, std::vector<float>> drawnHeights;
    for (const CourseMeshVertex& v : meshes_.at("WALL").vertices)
        drawnHeights[key(v.position[0], v.position[2])].push_back(v.position[1]);
    const auto drawnTop = [&](const float* vertex, float top) {
        for (float y : drawnHeights[key(vertex[0], vertex[1])])
            if (std::fabs(y - top) < 0.01f) return true;
        return false;
    };
    for (const GeneratedWall& wall : course_.walls) {
        const size_t n = wall.vertices.size();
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
    const float runOff = GetCourseDescription(GetParam()).runOff;
    for (const auto& entry : meshes_) {
        const std::string& name = entry.first;
        ForEachTriangle(name, [&](const CourseMeshVertex& a, const CourseMeshVertex& b,
                                  const CourseMeshVertex& c) {
            const float e1[3] = {b.position[0] - a.position[0], b.position[1] - a.position[1],
                                 b.position[2] - a.position[2]};
            const float e2[3] = {c.position[0] - a.position[0], c.position[1] - a.position[1],
                                 c.position[2] - a.position[2]};
            const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                    e1[0] * e2[1] - e1[1] * e2[0]};
            EXPECT_GT(cross[0] * a.normal[0] + cross[1] * a.normal[1] + cross[2] * a.normal[2], 0)
                << name;
        });
    }
    int towardRoad = 0, outward = 0;
    ForEachTriangle("WALL", [&](const CourseMeshVertex& a, const CourseMeshVertex& b,
                                const CourseMeshVertex& c) {
        auto road = [&](float side) {
            const float reach = side * (runOff + 5);
            const float point[3] = {
                (a.position[0] + b.position[0] + c.position[0]) / 3 + a.normal[0] * reach, 0,
                (a.position[2] + b.position[2] + c.position[2]) / 3 + a.normal[2] * reach};
            float height, normal[3];
            return GetGroundHeight(GetParam(), point, &height, normal) == kGroundFound;
        };
        const bool front = road(1), back = road(-1);
        EXPECT_NE(front, back) << a.position[0] << ", " << a.position[2];
        ++(front ? towardRoad : outward);
    });
    EXPECT_GT(towardRoad, 0);
    EXPECT_EQ(towardRoad, outward);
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

        const bool secondSetDiffers =
            std::memcmp(lights.a.colors[1], lights.b.colors[1], sizeof(float[2][3])) != 0;
        const CourseMesh& road = meshes[0];
        const CourseMesh roadUnderA = BuildCourseMeshes(course, CourseLighting(lights.a, lights.direction))[0];
        ASSERT_EQ(road.name, "ROAD");
        ASSERT_EQ(road.vertices.size(), roadUnderA.vertices.size());
        bool changed = false;
        for (size_t v = 0; v < road.vertices.size(); ++v)
            changed |= road.vertices[v].colour != roadUnderA.vertices[v].colour;
        EXPECT_EQ(changed, covered && secondSetDiffers) << "course " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(GeneratedCourses, CourseMeshes, testing::Range(0, kGeneratedCourseCount));

TEST(CourseGenerator, RefusesDescriptionsThatCannotMakeAValidLoop) {
    const CoursePiece open[] = {
        {3000, 0, 0, 0, 0, 0, 0, 0},
        {0, 1000, 90, 0, 0, 0, 0, 0},
        {2000, 0, 0, 0, 0, 0, kPieceCloser, 0},
        {0, 1000, 180, 0, 0, 0, 0, 0},
        {4000, 0, 0, 0, 0, 0, 0, 0},
    };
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
        const char* reason;
    } cases[] = {
        {closable, std::size(closable), 1, nullptr},
        {open, std::size(open), 1, "360"},
        {closable, std::size(closable), 0.5f, "along x"},
        {sloped, std::size(sloped), 1, "flat"},
        {empty, std::size(empty), 1, "length"},
    };
    for (const Case& c : cases) {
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

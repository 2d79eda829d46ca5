// Model pack 2: the course select's miniatures, each course's road, kerbs and walls from the
// course module in its own light set, with the start line marked, centred where the carousel
// expects it and sized to fill its slot.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/course_select.h"
#include "model/mesh_builder.h"
#include "packs/pack_set.h"
#include "race/course/course_generator.h"
#include "race/course/course_meshes.h"

namespace content {
namespace {

constexpr int kMiniaturePack = 2;
// Once scaled, every miniature turns within this radius of its slot. The camera looks from
// (0, 300, 750) at the middle slot with a 45 degree view: a turning miniature of radius 330
// reaches at most 80 % of the way to the screen's sides, its near edge dipping just under the
// top of the course name, while the neighbours 800 to either side reach into the corners for
// part of their turn.
constexpr float kTurningRadius = 330;
constexpr float kStartLineLength = 400, kStartLineLift = 20;
constexpr uint32_t kStartLine = Argb(255, 255, 40, 40);

struct Placement {
    float centre[3];
    float shrink;
    const float* offset;
};

Vec3 Place(const Placement& p, const float v[3]) {
    return {(v[0] - p.centre[0]) * p.shrink - p.offset[0],
            (v[1] - p.centre[1]) * p.shrink - p.offset[1],
            (v[2] - p.centre[2]) * p.shrink - p.offset[2]};
}

// Lit like a model on a map table: the night road colours lifted so they read on black.
uint32_t TableColour(uint32_t colour) {
    auto lift = [&](int shift) { return uint8_t(90 + ((colour >> shift) & 0xFF) * 165 / 255); };
    return Argb(255, lift(16), lift(8), lift(0));
}

Placement PlacementOf(const std::vector<CourseMesh>& meshes, const CourseMiniature& miniature) {
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    for (const CourseMesh& mesh : meshes)
        for (const CourseMeshVertex& v : mesh.vertices)
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], v.position[a]);
                high[a] = std::max(high[a], v.position[a]);
            }
    const float centre[3] = {(low[0] + high[0]) / 2, low[1], (low[2] + high[2]) / 2};
    // The carousel turns each miniature about its centre: what it sweeps is a disc.
    float radius = 1;
    for (const CourseMesh& mesh : meshes)
        for (const CourseMeshVertex& v : mesh.vertices)
            radius = std::max(radius, std::hypot(v.position[0] - centre[0],
                                                 v.position[2] - centre[2]));
    return {{centre[0], centre[1], centre[2]},
            kTurningRadius / miniature.scale / radius,
            miniature.offset};
}

void AddStartLine(MeshBuilder& mesh, const GeneratedCourse& course, const Placement& p, int m) {
    const CourseRow& start = course.rows.front();
    const CourseRow& next = course.rows[1];
    const float* left = start.points.front().data();
    const float* right = start.points.back().data();
    const Vec3 a = Place(p, left), b = Place(p, right);
    const Vec3 ahead = Normalise(Place(p, next.points.front().data()) - a) * kStartLineLength;
    const Vec3 lift = {0, kStartLineLift, 0};
    AddQuad(mesh, a + lift, b - a, ahead, {m, kStartLine});
    AddQuad(mesh, a + lift, ahead, b - a, {m, kStartLine});
}

Bytes Miniature(int course, const CourseMiniature& miniature) {
    GeneratedCourse generated;
    std::string error;
    if (!GenerateCourse(GetCourseDescription(course), generated, error)) {
        std::fprintf(stderr, "content: course %d: %s\n", course, error.c_str());
        std::exit(1);
    }
    std::vector<CourseMesh> meshes = BuildCourseMeshes(generated, g_courseLights[course]);
    meshes.erase(std::remove_if(meshes.begin(), meshes.end(),
                                [](const CourseMesh& m) {
                                    return m.name != "ROAD" && m.name != "KERB" &&
                                           m.name != "WALL";
                                }),
                 meshes.end());
    const Placement placement = PlacementOf(meshes, miniature);
    MeshBuilder mesh;
    const int m = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    for (const CourseMesh& part : meshes) {
        const uint32_t first = uint32_t(mesh.VertexCount());
        for (const CourseMeshVertex& v : part.vertices)
            mesh.AddVertex({Place(placement, v.position), {0, 1, 0}, 0, 0, TableColour(v.colour)});
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3)
            mesh.AddTriangle(first + part.indices[i], first + part.indices[i + 1],
                             first + part.indices[i + 2], m);
    }
    AddStartLine(mesh, generated, placement, m);
    return mesh.ToX(kWithColours);
}

}  // namespace

void AddCourseMiniaturePack(PackSet& packs) {
    ModelPackContent& pack = packs.model[kMiniaturePack];
    pack.texturePack = kNoTexturePack;
    constexpr int kMembers = 19;
    bool made[kMembers] = {};
    // Courses 1 and 11 share one miniature.
    for (int course = 0; course < kMiniatureCourseCount; ++course) {
        const CourseMiniature& miniature = g_courseMiniatures[course];
        if (made[miniature.member]) continue;
        made[miniature.member] = true;
        pack.Set(miniature.member, NumberedName("COURSE", course), Miniature(course, miniature));
    }
    // Members no course uses hold a small marker.
    for (int member = 0; member < kMembers; ++member) {
        if (made[member]) continue;
        MeshBuilder mesh;
        const int m = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
        AddBox(mesh, {-10, 0, -10}, {10, 20, 10}, {m, Argb(255, 120, 120, 120)});
        pack.Set(member, NumberedName("SPARE", member), mesh.ToX(kWithColours));
    }
}

}  // namespace content

// The model packs of the courses: the road, kerbs, run-off, walls and roofs of each course
// from the course module (the same rows as its collision), its sky dome and its minimap,
// with the road surface textures they share.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/mesh_builder.h"
#include "packs/pack_set.h"
#include "paint/picture_files.h"
#include "race/course/course_generator.h"
#include "race/course/course_meshes.h"

namespace content {
namespace {

constexpr int kCourseSlots = 12;
// Per course: road and walls (category 6), sky (11), minimap (15); lights and signs
// (category 13) come with the scenery.
constexpr int kRoadPack[kCourseSlots] = {62, 50, 54, 58, 66, 70, 74, 78, 89, 85, 93, 97};
constexpr int kSkyPack[kCourseSlots] = {63, 51, 55, 59, 67, 71, 75, 79, 90, 86, 94, 98};
constexpr int kMapPack[kCourseSlots] = {64, 52, 56, 60, 68, 72, 76, 80, 91, 87, 95, 99};
// Courses 0, 1 and 11 show no minimap.
constexpr bool kHasMinimap[kCourseSlots] = {false, true, true, true, true, true,
                                            true,  true, true, true, true, false};
// Course 11 is course 0 again.
constexpr int kCopiedCourse = 11;
constexpr int kRoadTextures = 10;
constexpr float kSkyRadius = 40000;

Bytes WriteCourseMesh(const CourseMesh& source) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, source.texture});
    for (const CourseMeshVertex& v : source.vertices)
        mesh.AddVertex({{v.position[0], v.position[1], v.position[2]},
                        {v.normal[0], v.normal[1], v.normal[2]},
                        v.uv[0],
                        v.uv[1],
                        v.colour});
    for (size_t i = 0; i + 2 < source.indices.size(); i += 3)
        mesh.AddTriangle(source.indices[i], source.indices[i + 1], source.indices[i + 2], material);
    return mesh.ToX(kWithNormals | kWithTexCoords | kWithColours);
}

// A dome over the course seen from inside: deep blue overhead to a pale horizon.
Bytes SkyDome(float centreX, float centreZ) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    constexpr int kSlices = 24, kStacks = 8;
    auto vertex = [&](int i, int j) {
        const float theta = 1.5707963f * j / kStacks, phi = 6.2831853f * i / kSlices;
        const Vec3 unit = {std::sin(theta) * std::cos(phi), std::cos(theta),
                           std::sin(theta) * std::sin(phi)};
        const float t = float(j) / kStacks;
        const uint32_t colour =
            Argb(255, uint8_t(40 + 150 * t), uint8_t(80 + 130 * t), uint8_t(170 + 70 * t));
        return mesh.AddVertex({{centreX + unit.x * kSkyRadius, unit.y * kSkyRadius - 2000,
                                centreZ + unit.z * kSkyRadius},
                               unit * -1.0f,
                               float(i) / kSlices,
                               t,
                               colour});
    };
    for (int j = 0; j < kStacks; ++j)
        for (int i = 0; i < kSlices; ++i) {
            const uint32_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1),
                           d = vertex(i, j + 1);
            const Vec3 inward = mesh.Vertices()[a].normal + mesh.Vertices()[c].normal;
            if (j > 0) mesh.AddTriangle(a, b, c, inward, material);
            mesh.AddTriangle(a, c, d, inward, material);
        }
    return mesh.ToX(kWithColours);
}

// Surfaces the baked vertex colours modulate: light, with a little grain.
Bytes Surface(int stripes, uint8_t base, uint32_t seed) {
    Canvas canvas(64, 64);
    uint32_t state = seed;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = int(state >> 28) - 8;
            const bool line = stripes && (y % (64 / stripes)) < 2;
            const uint8_t v = uint8_t(std::min(255, std::max(0, base + grain - (line ? 40 : 0))));
            canvas.Set(x, y, Colour8(v, v, v));
        }
    return EncodePng(canvas);
}

}  // namespace

void AddCoursePacks(PackSet& packs) {
    PackContent& surfaces = packs.texture[kRoadTextures];
    surfaces.name = NumberedName("MDL", kRoadPack[0]);
    surfaces.Set(0, "ROAD", Surface(0, 225, 1));
    surfaces.Set(1, "KERB", Surface(0, 250, 2));
    surfaces.Set(2, "RUNOFF", Surface(0, 235, 3));
    surfaces.Set(3, "WALL", Surface(4, 240, 4));
    for (int slot = 0; slot < kCourseSlots; ++slot) {
        const int course = slot == kCopiedCourse ? 0 : slot;
        GeneratedCourse generated;
        std::string error;
        if (!GenerateCourse(GetCourseDescription(course), generated, error)) {
            std::fprintf(stderr, "content: course %d: %s\n", course, error.c_str());
            std::exit(1);
        }
        ModelPackContent& road = packs.model[kRoadPack[slot]];
        road.texturePack = kRoadTextures;
        float sumX = 0, sumZ = 0;
        for (const CourseRow& row : generated.rows) {
            sumX += row.points[0][0];
            sumZ += row.points[0][2];
        }
        const float rows = float(generated.rows.size());
        for (const CourseMesh& mesh : BuildCourseMeshes(generated)) {
            if (mesh.name == "MAP") {
                if (kHasMinimap[slot])
                    packs.model[kMapPack[slot]].Set(0, mesh.name, WriteCourseMesh(mesh));
            } else {
                road.Set(int(road.members.size()), mesh.name, WriteCourseMesh(mesh));
            }
        }
        packs.model[kSkyPack[slot]].Set(0, "SKY", SkyDome(sumX / rows, sumZ / rows));
    }
}

}  // namespace content

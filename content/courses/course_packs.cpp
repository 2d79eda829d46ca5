// The model packs of the courses: the road, kerbs, run-off, walls and roofs of each course
// from the course module (the same rows as its collision), its sky dome and its minimap,
// with the road surface textures they share.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "courses/course_scenery.h"
#include "model/mesh_builder.h"
#include "paint/lettering.h"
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
constexpr int kLightsPack[kCourseSlots] = {61, 49, 53, 57, 65, 69, 73, 77, 88, 84, 92, 96};

Bytes WriteCourseMesh(const CourseMesh& source) {
    MeshBuilder mesh;
    AppendCourseMesh(mesh, source);
    return mesh.ToX(kWithNormals | kWithTexCoords | kWithColours);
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

// Water with light ripples, tiled and scrolled.
Bytes Water() {
    Canvas canvas(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float ripple = 0.5f + 0.5f * std::sin(float(x) * 0.2f + std::sin(float(y) * 0.3f) * 2.0f);
            canvas.Set(x, y, Mix(Colour8(40, 80, 120), Colour8(140, 190, 225), ripple * ripple));
        }
    return EncodePng(canvas);
}

// A pine in outline for the cut-out foliage: tiers of drooping boughs with ragged tips, solid
// inside and clear outside, light so that the baked greens colour it.
Bytes PinePicture() {
    constexpr int kW = 64, kH = 128;
    Canvas canvas(kW, kH);
    uint32_t state = 7;
    auto jitter = [&](float amount) {
        state = state * 1664525u + 1013904223u;
        return (float(state >> 16 & 0xFF) / 255.0f - 0.5f) * amount;
    };
    constexpr int kTiers = 5;
    for (int tier = 0; tier < kTiers; ++tier) {
        const float top = 2 + float(tier) * 20, bottom = top + 38 + float(tier) * 2;
        const float halfWidth = 9 + float(tier) * 5.5f;
        Polygon bough = {{kW / 2.0f, top}};
        constexpr int kTips = 7;
        for (int k = 0; k <= kTips; ++k) {
            const float x = kW / 2.0f + halfWidth * (float(k) / kTips * 2 - 1);
            const float droop = bottom - 6 * std::fabs(float(k) / kTips * 2 - 1);
            bough.push_back({x + jitter(2), droop + (k % 2 ? -5.0f : 0.0f) + jitter(2)});
        }
        const float shade = 0.75f + 0.25f * float(tier) / kTiers;
        canvas.Fill(bough, VerticalGradient(top, bottom, Colour8(250, 255, 250), Mix(Colour8(250, 255, 250), Colour8(120, 130, 120), shade)));
    }
    return EncodePng(canvas);
}

// The screens' own picture before the two advertising skins take over.
Bytes ScreenPicture() {
    Canvas canvas(256, 256);
    canvas.FillAll(VerticalGradient(0, 256, Colour8(10, 30, 60), Colour8(0, 0, 10)));
    const Lettering style = {54, 1.4f, 1.5f, 0.15f};
    const float width = LetteringWidth("VLMR", style) + style.slant * style.height;
    canvas.FillShape(LetterShape("VLMR", (256 - width) / 2, 70, style), Solid(Colour8(80, 220, 255)));
    const Lettering small = {22, 1.3f, 1.5f, 0.1f};
    const float smallWidth = LetteringWidth("LIVE", small);
    canvas.FillShape(LetterShape("LIVE", (256 - smallWidth) / 2, 160, small), Solid(Colour8(255, 255, 255)));
    return EncodePng(canvas);
}

}  // namespace

void AddCoursePacks(PackSet& packs, std::string& scenerySource) {
    PackContent& surfaces = packs.texture[kRoadTextures];
    surfaces.name = NumberedName("MDL", kRoadPack[0]);
    surfaces.Set(0, "ROAD", Surface(0, 225, 1));
    surfaces.Set(1, "KERB", Surface(0, 250, 2));
    surfaces.Set(2, "RUNOFF", Surface(0, 235, 3));
    surfaces.Set(3, "WALL", Surface(4, 240, 4));
    surfaces.Set(4, "WATER", Water());
    surfaces.Set(5, "ADSCREEN", ScreenPicture());
    surfaces.Set(6, "PINE", PinePicture());
    std::vector<SceneryRecord> lists[kCourseSlots];
    for (int slot = 0; slot < kCourseSlots; ++slot) {
        const int course = slot == kCopiedCourse ? 0 : slot;
        GeneratedCourse generated;
        GeneratedTvTables cameras;
        std::string error;
        if (!GenerateCourse(GetCourseDescription(course), generated, error) ||
            !GenerateTvCameras(generated, cameras, error)) {
            std::fprintf(stderr, "content: course %d: %s\n", course, error.c_str());
            std::exit(1);
        }
        ModelPackContent& road = packs.model[kRoadPack[slot]];
        road.texturePack = kRoadTextures;
        const SkyDome dome = FitSkyDome(generated, cameras);
        std::vector<CourseMesh> roadMeshes;
        // Course 11's one record draws course 0 as course 0 does, under its lights.
        const CourseLights& lights = g_courseLights[course];
        for (CourseMesh& mesh : BuildCourseMeshes(generated, lights)) {
            if (mesh.name == "MAP") {
                if (kHasMinimap[slot])
                    packs.model[kMapPack[slot]].Set(0, mesh.name, WriteCourseMesh(mesh));
            } else {
                road.Set(int(road.members.size()), mesh.name, WriteCourseMesh(mesh));
                roadMeshes.push_back(std::move(mesh));
            }
        }
        MeshBuilder sky;
        AddSkyDome(sky, slot, dome);
        packs.model[kSkyPack[slot]].Set(0, "SKY", sky.ToX(kWithColours));
        const CourseSceneryInput input = {slot,       kRoadPack[slot], kLightsPack[slot], kSkyPack[slot],
                                          kRoadTextures, &generated,   &roadMeshes,       &lights,
                                          dome,       slot == kCopiedCourse ? kRoadPack[0] : -1};
        if (!AddCourseScenery(packs, input, lists[slot])) std::exit(1);
        packs.model[kLightsPack[slot]].texturePack = kRoadTextures;
    }
    scenerySource = ScenerySource(lists);
}

}  // namespace content

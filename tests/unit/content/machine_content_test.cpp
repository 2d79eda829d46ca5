// The machine meshes against the machine table: tyres standing on the ground at the wheel
// radius, nozzles on the emitter points, pipes on the spark points, roofs under the name tag,
// and the form-change in-betweens and reflection hulls built vertex for vertex on the bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "packs/model_manager.h"
#include "platform/gfx/gfx_types.h"
#include "race/car/machine_specs.h"
#include "support/game_folder.h"

namespace {

struct TypePacks {
    int body, frames, frameCount, reflection, reflectionBase, reflectionCount;
    int bodyMember[4];
    int nozzles;  // emitter points the flames use
};

constexpr TypePacks kTypes[11] = {
    {100, 101, 54, 5, 0, 4, {2, 1, 0, 3}, 4},  {102, 103, 27, 8, 0, 4, {1, 0, 0, 0}, 0},
    {104, 105, 54, 11, 0, 4, {2, 1, 0, 3}, 4}, {12, -1, 0, 14, 0, 1, {0, 0, 0, 0}, 3},
    {106, 107, 18, 17, 0, 4, {1, 1, 2, 2}, 1}, {108, 109, 18, 20, 0, 4, {1, 1, 0, 0}, 2},
    {110, 111, 27, 8, 4, 4, {1, 0, 0, 0}, 0},  {112, 113, 18, 26, 0, 4, {7, 7, 8, 8}, 1},
    {116, 117, 36, 35, 0, 4, {3, 0, 12, 12}, 2}, {114, 115, 18, 32, 0, 4, {0, 6, 6, 6}, 2},
    {118, -1, 0, 119, 0, 1, {0, 0, 0, 0}, 0},
};

std::vector<std::array<float, 3>> Positions(const MdlEntry& entry) {
    const platform::XMesh& mesh = *entry.mesh;
    const platform::gfx::VertexLayout layout = platform::gfx::LayoutOf(mesh.Fvf());
    std::vector<std::array<float, 3>> points(mesh.VertexCount());
    for (size_t v = 0; v < points.size(); ++v)
        std::memcpy(points[v].data(), mesh.Vertices().data() + v * size_t(layout.stride), 12);
    return points;
}

float NearestDistance(const std::vector<std::array<float, 3>>& points, const float* at) {
    float best = 1e9f;
    for (const auto& p : points)
        best = std::min(best, std::hypot(p[0] - at[0], p[1] - at[1], p[2] - at[2]));
    return best;
}

const MdlEntry* Find(int pack, const std::string& name) {
    for (int m = 0; m < 64; ++m) {
        const MdlEntry* entry = LookupModel(MakeMeshId(pack, m));
        if (entry && entry->name == name) return entry;
    }
    return nullptr;
}

using MachineContent = InGameFolder;

TEST_F(MachineContent, EveryTypeFitsItsMachineRow) {
    for (int type = 0; type < 11; ++type) {
        const TypePacks& t = kTypes[type];
        const MachineSpec& spec = g_machineSpecs[type];
        ASSERT_TRUE(LoadModelPack(t.body)) << type;
        ASSERT_TRUE(LoadModelPack(t.reflection)) << type;
        if (t.frames >= 0) ASSERT_TRUE(LoadModelPack(t.frames)) << type;

        // Tyres: centred on their axle, radius 3.3, so at y 2.3 they touch the ground at -1.
        for (const char* name : {"TYRE_FRONT", "TYRE_REAR"}) {
            const MdlEntry* tyre = Find(t.body, name);
            ASSERT_NE(tyre, nullptr) << type << " " << name;
            float radius = 0;
            for (const auto& p : Positions(*tyre)) radius = std::max(radius, std::hypot(p[1], p[2]));
            EXPECT_NEAR(2.3f - radius, -1.0f, 0.05f) << type << " " << name;
        }

        const MdlEntry* form0 = LookupModel(MakeMeshId(t.body, t.bodyMember[0]));
        ASSERT_NE(form0, nullptr) << type;
        const size_t vertices = form0->mesh->VertexCount();
        for (int form = 0; form < 4; ++form) {
            const MdlEntry* body = LookupModel(MakeMeshId(t.body, t.bodyMember[form]));
            ASSERT_NE(body, nullptr) << type;
            EXPECT_EQ(body->mesh->VertexCount(), vertices) << type << " form " << form;
            const auto points = Positions(*body);
            float top = -1e9f, bottom = 1e9f;
            for (const auto& p : points) top = std::max(top, p[1]), bottom = std::min(bottom, p[1]);
            EXPECT_LT(top, 14.0f) << type << " form " << form;
            EXPECT_GT(bottom, -0.5f) << type << " form " << form;  // clears the road
            for (int n = 0; n < t.nozzles; ++n)
                EXPECT_LT(NearestDistance(points, spec.emitterPoints[n]), 3.5f)
                    << type << " nozzle " << n << " form " << form;
            for (const auto& pipe : spec.sparkPoints)
                EXPECT_LT(NearestDistance(points, pipe), 1.5f) << type << " pipe, form " << form;
            // A whole machine: body and four to six tyres within about 4,000 triangles.
            const size_t tyres = Find(t.body, "TYRE_REAR")->mesh->FaceCount() * (type == 0 ? 6 : 4);
            EXPECT_LT(body->mesh->FaceCount() + tyres, 4400u) << type;
        }
        for (int m = 0; m < t.frameCount; ++m) {
            const MdlEntry* frame = LookupModel(MakeMeshId(t.frames, m));
            ASSERT_NE(frame, nullptr) << type << " frame " << m;
            EXPECT_EQ(frame->mesh->VertexCount(), vertices) << type << " frame " << m;
        }
        for (int m = 0; m < t.reflectionCount; ++m) {
            const MdlEntry* hull = LookupModel(MakeMeshId(t.reflection, t.reflectionBase + m));
            ASSERT_NE(hull, nullptr) << type << " hull " << m;
            EXPECT_EQ(hull->mesh->VertexCount(), vertices) << type << " hull " << m;
            EXPECT_EQ(hull->category, 3) << type;
        }
        for (int pack : {t.body, t.reflection, t.frames})
            if (pack >= 0 && pack != 100 && pack != 101 && pack != 5) UnloadModelPack(pack);
    }
}

TEST_F(MachineContent, EveryTypeHasAFarModel) {
    ASSERT_TRUE(LoadModelPack(81));
    ASSERT_TRUE(LoadModelPack(120));
    for (int type = 0; type < 11; ++type) {
        const MdlEntry* far = LookupModel(type == 10 ? MakeMeshId(120, 0) : MakeMeshId(81, type));
        ASSERT_NE(far, nullptr) << type;
        EXPECT_EQ(far->category, 5);
        EXPECT_LT(far->mesh->FaceCount(), 1100u) << type;
        ASSERT_NE(far->textures[0], nullptr) << type;
    }
    UnloadModelPack(81);
    UnloadModelPack(120);
}

}  // namespace

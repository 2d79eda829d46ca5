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
#include "platform/gfx/x/maths.h"
#include "race/car/car_state.h"
#include "race/car/machine_specs.h"
#include "race/machine/machine_parts.h"
#include "race/machine/machine_tables.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "support/game_folder.h"

namespace {

// A row's index is the machine type, the same index the tests use for g_machineSpecs and
// kMachineMeshes. A type without in-betweens has frames at -1 and frameCount at 0, so its frame
// loop does not run and -1 never reaches MakeMeshId.
struct TypePacks {
    // The hulls are the reflectionCount members from reflectionBase on. Types 1 and 6 share
    // reflection pack 8: type 1 takes members 0 to 3, type 6 members 4 to 7.
    int body, frames, frameCount, reflection, reflectionBase, reflectionCount;
    // Indexed by form 0 to 3; forms may share a member. {1, 0, 0, 0} means form 0 is member 1 and
    // the other three forms are all member 0.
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

// Copies out the first 12 bytes of each vertex as three floats, which works because a vertex of
// these formats begins with its position. The step between vertices comes from the mesh's own
// format, so meshes with and without normals are both read correctly.
std::vector<std::array<float, 3>> Positions(const MdlEntry& entry) {
    const platform::XMesh& mesh = *entry.mesh;
    const platform::gfx::VertexLayout layout = platform::gfx::LayoutOf(mesh.Fvf());
    std::vector<std::array<float, 3>> points(mesh.VertexCount());
    for (size_t v = 0; v < points.size(); ++v)
        std::memcpy(points[v].data(), mesh.Vertices().data() + v * size_t(layout.stride), 12);
    return points;
}

// Measures to the nearest vertex, not the nearest surface, so a point over the middle of a large
// triangle counts as farther than it looks. With no points the result stays at 1e9 and fails any
// limit used here.
float NearestDistance(const std::vector<std::array<float, 3>>& points, const float* at) {
    float best = 1e9f;
    for (const auto& p : points)
        best = std::min(best, std::hypot(p[0] - at[0], p[1] - at[1], p[2] - at[2]));
    return best;
}

// Looks through members 0 to 63 of a pack that must already be loaded and returns the first one
// with that name. Empty members are passed over, and null means no member matched.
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
        if (t.frames >= 0) {
            ASSERT_TRUE(LoadModelPack(t.frames)) << type;
        }

        // Tyres: centred on their axle, radius 3.3, so at y 2.3 they touch the ground at -1.
        for (const char* name : {"TYRE_FRONT", "TYRE_REAR"}) {
            const MdlEntry* tyre = Find(t.body, name);
            ASSERT_NE(tyre, nullptr) << type << " " << name;
            float radius = 0;
            // The axle runs along x, so the distance in the y-z plane is the distance from the
            // axle, and the farthest vertex gives the tread. The check below then accepts radii
            // from 3.25 to 3.35.
            for (const auto& p : Positions(*tyre)) radius = std::max(radius, std::hypot(p[1], p[2]));
            EXPECT_NEAR(2.3f - radius, -1.0f, 0.05f) << type << " " << name;
        }

        const MdlEntry* form0 = LookupModel(MakeMeshId(t.body, t.bodyMember[0]));
        ASSERT_NE(form0, nullptr) << type;
        // Form 0 sets the vertex count that the other forms, the in-between frames and the hulls
        // must all match, since vertex n has to mean the same point of the body in each of them.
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
            // Only the first t.nozzles emitter points are tested; a row with 0 skips the check.
            // The same limit is applied to the in-between frames below, so the flames stay
            // attached during a form change too.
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
            const auto points = Positions(*frame);
            for (int n = 0; n < t.nozzles; ++n)
                EXPECT_LT(NearestDistance(points, spec.emitterPoints[n]), 3.5f)
                    << type << " nozzle " << n << " frame " << m;
        }
        for (int m = 0; m < t.reflectionCount; ++m) {
            const MdlEntry* hull = LookupModel(MakeMeshId(t.reflection, t.reflectionBase + m));
            ASSERT_NE(hull, nullptr) << type << " hull " << m;
            EXPECT_EQ(hull->mesh->VertexCount(), vertices) << type << " hull " << m;
            EXPECT_EQ(hull->category, 3) << type;
        }
        // Type 0's packs 100, 101 and 5 stay loaded and the rest are dropped before the next type.
        // A pack used by two types, such as 8, is therefore loaded again when the second one asks
        // for it.
        for (int pack : {t.body, t.reflection, t.frames})
            if (pack >= 0 && pack != 100 && pack != 101 && pack != 5) UnloadModelPack(pack);
    }
}

// The wheel drawer puts every tyre on a wheel point of the machine row, its axle at height
// 2.3, so that the tyre stands on the ground at -1; type 0's two front axles straddle the
// point, the front-drivers pull theirs in under the body in forms 1 to 3.
TEST_F(MachineContent, EveryTyreStandsOnAWheelPoint) {
    for (int type = 0; type < 11; ++type) {
        const MachineSpec& spec = g_machineSpecs[type];
        const MachineMeshes& meshes = kMachineMeshes[type];
        ASSERT_TRUE(LoadModelPack(kTypes[type].body)) << type;
        for (int form = 0; form < 4; ++form) {
            CCarState car;
            const float origin[3] = {0, 0, 0};
            // The car stands at the origin with no turn, so the translations in the draw queue can
            // be compared directly with the wheel points of the machine row.
            car.Reset(0, type, nullptr, kDriverLocal, origin, 0);
            car.form = car.previousForm = form;
            // Non-zero spin and steering make the height checks cover turned tyres as well:
            // neither turn may lift the axle or change the lowest point by more than the
            // tolerance.
            car.wheelSpinAngle = 0.7f, car.steeringAngle = 0.2f;
            // Tyres are counted from the queue, so entries left by the previous form or type would
            // be counted again without this reset.
            ResetDrawQueues();
            ResetMatrixStack();
            DrawWheels(car, 0);
            std::vector<bool> wheelShod(4, false);
            int tyres = 0;
            for (int i = 0; i < g_drawQueueCount[2]; ++i) {
                // The layer may hold other meshes besides tyres, so anything that is not one of
                // the type's four tyre meshes is skipped.
                const MeshId id = g_drawQueueMesh[2][i];
                if (id != meshes.tyreFront && id != meshes.tyreRear && id != meshes.tyreTucked && id != meshes.tyreToed)
                    continue;
                ++tyres;
                const platform::gfx::Matrix& world = g_drawQueueWorld[2][i];
                // Vectors are rows here, so the translation sits in the matrix's fourth row.
                const float x = world.m[3][0], y = world.m[3][1], z = world.m[3][2];
                EXPECT_NEAR(y, 2.3f, 0.01f) << type << " form " << form;
                float low = 1e9f;
                // Carries each tyre vertex into the world and keeps the lowest. This catches a
                // tilted or scaled tyre that the axle height alone would let through.
                for (const auto& p : Positions(*LookupModel(id)))
                    low = std::min(low, platform::gfx::Vec3TransformCoord({p[0], p[1], p[2]}, world).y);
                EXPECT_NEAR(low, -1.0f, 0.1f) << type << " form " << form;
                bool onAPoint = false;
                // The allowance is wider along z than along x, which lets type 0's paired front
                // axles both count for one wheel point. The loop does not stop at a match; each
                // point within reach is marked as shod.
                for (int w = 0; w < 4; ++w)
                    if (std::fabs(x - spec.wheelPoints[w][0]) < 2.0f && std::fabs(z - spec.wheelPoints[w][1]) < 4.0f)
                        onAPoint = wheelShod[w] = true;
                EXPECT_TRUE(onAPoint) << type << " form " << form << " tyre at " << x << ", " << z;
            }
            EXPECT_EQ(tyres, type == 0 ? 6 : 4) << type << " form " << form;
            // The tyre count alone could be right with two tyres on one wheel and none on another,
            // so each of the four points must also have been reached.
            for (int w = 0; w < 4; ++w) EXPECT_TRUE(wheelShod[w]) << type << " form " << form << " wheel " << w;
        }
        // Pack 100 is left loaded, as in the test above.
        if (kTypes[type].body != 100) UnloadModelPack(kTypes[type].body);
    }
    ResetDrawQueues();
}

// A form change with a frames table lasts at least twelve steps, so that its frame step
// (length div 12) is at least 1 and every in-between shows. Type 0 keeps its quick boost
// form of 6 steps, which shows the body it leaves throughout.
TEST_F(MachineContent, EveryFramesTableHasAChangeOfTwelveStepsOrMore) {
    EXPECT_EQ(g_machineSpecs[0].boostFormAnimationLength, 6);
    EXPECT_GE(g_machineSpecs[0].transformAnimationLength / 12, 1);
    for (int type = 1; type < 11; ++type) {
        // Without a frames table there are no in-betweens to step through, so the length of the
        // change does not matter for these types.
        if (kMachineMeshes[type].frameTableCount == 0) continue;
        const MachineSpec& spec = g_machineSpecs[type];
        // The division is in whole numbers: 11 steps would give 0, 12 give 1.
        EXPECT_GE(spec.transformAnimationLength / 12, 1) << type;
        EXPECT_GE(spec.boostFormAnimationLength / 12, 1) << type;
    }
}

TEST_F(MachineContent, EveryTypeHasAFarModel) {
    ASSERT_TRUE(LoadModelPack(81));
    ASSERT_TRUE(LoadModelPack(120));
    for (int type = 0; type < 11; ++type) {
        // Types 0 to 9 are the members of pack 81 with their own number; type 10 has its far model
        // alone in pack 120.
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

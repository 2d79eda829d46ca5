// The courses' scenery as the packs hold it: every list within its triangle budget, and every
// minimap where the race holds it, on screen right of centre and clear of the lap list at the
// race views' fields of view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/x/x_mesh.h"
#include "race/course/course_scenery.h"
#include "race/course/minimap.h"
#include "support/game_folder.h"

namespace {

using namespace platform::gfx;

using CourseSceneryContent = InGameFolder;

const MdlEntry* Loaded(MeshId id) {
    const int pack = int(id >> 24);
    if (!g_mdlManager.GetGroup(pack) && !LoadModelPack(pack)) return nullptr;
    return LookupModel(id);
}

TEST_F(CourseSceneryContent, EveryListStaysWithinItsTriangleBudget) {
    for (int course = 0; course < kSceneryCourses; ++course) {
        size_t triangles = 0;
        for (int i = 0; i < g_sceneryLists[course].count; ++i) {
            const MdlEntry* entry = Loaded(g_sceneryLists[course].records[i].mesh);
            ASSERT_NE(entry, nullptr) << course << ":" << i;
            triangles += entry->mesh->FaceCount();
        }
        EXPECT_LE(triangles, 40000u) << course;
        EXPECT_GT(triangles, 0u) << course;
    }
}

TEST_F(CourseSceneryContent, MinimapsShowRightOfCentreAndClearOfTheLapList) {
    constexpr float kPi = 3.14159265f;
    // The lap list's corner: x from W - 96, down to its ninth row.
    constexpr float kListLeft = 640 - 96, kListBottom = 68 + 20 * 9;
    for (int course = 0; course < kMinimapCourses; ++course) {
        const MinimapPlacement& map = g_minimapTable[course];
        if (map.mesh == 0) continue;
        const MdlEntry* entry = Loaded(map.mesh);
        ASSERT_NE(entry, nullptr) << course;
        const Matrix world = MatrixScaling(map.scale, map.scale, map.scale) * MatrixRotationY(map.turn * kPi) *
                             MatrixRotationX(kPi / 2) * MatrixTranslation(map.offset[0], map.offset[1], map.offset[2]);
        for (float fov : {60.0f, 80.0f, 100.0f}) {
            SCOPED_TRACE(testing::Message() << "course " << course << " fov " << fov);
            const Matrix projection = MatrixPerspectiveFovRH(fov * kPi / 180, 640.0f / 480.0f, 5, 45000);
            float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
            const platform::XMesh& mesh = *entry->mesh;
            for (size_t v = 0; v < mesh.VertexCount(); ++v) {
                Vector3 p;
                std::memcpy(&p, mesh.Vertices().data() + v * mesh.VertexStride(), sizeof p);
                const Vector3 ndc = Vec3TransformCoord(Vec3TransformCoord(p, world), projection);
                const float x = (ndc.x + 1) * 320, y = (1 - ndc.y) * 240;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            EXPECT_GT(left, 320);
            EXPECT_LT(right, 640);
            EXPECT_LT(bottom, 480);
            EXPECT_TRUE(right < kListLeft || top > kListBottom) << left << ".." << right << " x " << top << ".." << bottom;
            EXPECT_GT(right - left, 15);  // big enough to read
        }
    }
}

}  // namespace

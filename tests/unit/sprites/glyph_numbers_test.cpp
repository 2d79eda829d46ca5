/*
 * Draws small numbers as digit meshes and reads back what reached the instrument draw queue: which
 * mesh, in what order and where. The fixture fills the digit packs with stand-alone entries and
 * resets the camera, matrix stack and queues, because the draw calls work through those globals.
 * Positions are compared in camera space, the space in which the callers give them.
 */
#include "sprites/glyph_numbers.h"

#include <gtest/gtest.h>

#include <memory>

#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"

namespace {

// The digit packs hold instrument meshes (category 18), each a mesh of its own.
class GlyphNumbersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Members 0 to 65 are filled because the highest digit mesh used is member 65 of pack 10.
        for (int pack : {0, 10}) {
            auto group = std::make_unique<CMdlGroup>(g_mdlManager.Name(), "MDL", 0);
            MdlEntry entry;
            entry.category = kLayerInstruments;
            for (int member = 0; member < 66; ++member) group->SetEntry(member, entry);
            g_mdlManager.SetGroup(pack, std::move(group));
        }
        ResetCamera();
        ResetMatrixStack();
        ResetDrawQueues();
    }
    void TearDown() override {
        ClearDrawQueues();
        g_mdlManager.DeleteSlot(0);
        g_mdlManager.DeleteSlot(10);
    }
    // Where the queued mesh's origin lands, back in camera space.
    Vector3f CameraSpaceOrigin(int i) const {
        // The queue stores a world matrix, so the view matrix is applied afterwards to recover the
        // x, y and z passed to the draw call.
        const Matrix4& world = g_drawQueueWorld[kLayerInstruments][i];
        return platform::gfx::Vec3TransformCoord(
            platform::gfx::Vec3TransformCoord({0, 0, 0}, world), GetViewMatrix());
    }
};

TEST_F(GlyphNumbersTest, DigitsAreRightAlignedAndLeadingZerosLeaveTheirPlaces) {
    struct Case {
        int value;
        std::vector<MeshId> meshes;
        std::vector<float> offsets;  // from x, in spacing units
    };
    // A number has three places. 42 leaves place 0 empty and uses places 1 and 2, so with a
    // spacing of 2 its digits stand at x = 1 + 2 and 1 + 4. Values are clamped to 0..999: 1200
    // shows 999 and -8 shows 0.
    const Case cases[] = {
        {5, {kDigitMeshesA[5]}, {2}},
        {42, {kDigitMeshesA[4], kDigitMeshesA[2]}, {1, 2}},
        {307, {kDigitMeshesA[3], kDigitMeshesA[0], kDigitMeshesA[7]}, {0, 1, 2}},
        {1200, {kDigitMeshesA[9], kDigitMeshesA[9], kDigitMeshesA[9]}, {0, 1, 2}},
        {-8, {kDigitMeshesA[0]}, {2}},
    };
    for (const Case& c : cases) {
        ResetDrawQueues();
        DrawGlyphNumberA(1, 2, -30, c.value);
        ASSERT_EQ(g_drawQueueCount[kLayerInstruments], int(c.meshes.size())) << c.value;
        for (size_t i = 0; i < c.meshes.size(); ++i) {
            EXPECT_EQ(g_drawQueueMesh[kLayerInstruments][i], c.meshes[i]) << c.value;
            const Vector3f p = CameraSpaceOrigin(int(i));
            EXPECT_NEAR(p.x, 1 + 2.0f * c.offsets[i], 1e-3f) << c.value;
            EXPECT_NEAR(p.y, 2, 1e-3f);
            EXPECT_NEAR(p.z, -30, 1e-3f);
        }
    }
    // Whatever the draw calls pushed on the matrix stack has been popped again.
    EXPECT_EQ(g_matrixStackDepth, 0);
}

TEST_F(GlyphNumbersTest, TheSetsUseTheirOwnMeshesAndSpacing) {
    EXPECT_EQ(kDigitMeshesB[0], MakeMeshId(10, 46));
    EXPECT_EQ(kDigitMeshesC[9], MakeMeshId(10, 65));
    DrawGlyphNumberB(0, 0, -10, 12);
    DrawGlyphNumberC(0, 0, -10, 3);
    DrawGlyphNumber(0, 0, -10, 5.0f, kDigitMeshesA, 61);
    ASSERT_EQ(g_drawQueueCount[kLayerInstruments], 5);
    EXPECT_EQ(g_drawQueueMesh[kLayerInstruments][0], MakeMeshId(10, 47));
    EXPECT_EQ(g_drawQueueMesh[kLayerInstruments][1], MakeMeshId(10, 48));
    EXPECT_EQ(g_drawQueueMesh[kLayerInstruments][2], MakeMeshId(10, 59));
    // Entries 3 and 4 are the 6 and 1 of 61, in places 1 and 2 at the spacing of 5 passed in.
    EXPECT_NEAR(CameraSpaceOrigin(3).x, 5, 1e-3f);
    EXPECT_NEAR(CameraSpaceOrigin(4).x, 10, 1e-3f);
}

}  // namespace

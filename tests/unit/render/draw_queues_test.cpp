/*
 * Checks how meshes are sorted into per-layer draw queues, without drawing anything. A queue call
 * looks the mesh id up in g_mdlManager, takes the layer from the mesh's category, a flag word or
 * the caller, and appends the id with a copy of the top matrix; the alpha, scroll and lit layers
 * keep a further value for each entry in a parallel list. The tests read these global arrays and
 * counts directly. Since the queues, packs, options and tick counter are all shared, the fixture
 * sets them up anew for each test and removes its packs afterwards.
 */
#include "render/draw_queues.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/game_state.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "render/matrix_stack.h"

namespace {

constexpr int kPack = 5;
constexpr int kGlowPack = 92;

// Queueing reads the entry's category and draws nothing, so the entry needs no geometry or
// textures.
MdlEntry EntryOfCategory(int category) {
    MdlEntry entry;
    entry.category = category;
    return entry;
}

// Pack 5 holds one mesh of each category 0..18, member i of category i.
MeshId MeshOfCategory(int category) {
    return MakeMeshId(kPack, category);
}

class DrawQueuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto group = std::make_unique<CMdlGroup>(g_mdlManager.Name(), "MDL5", 0);
        for (int category = 0; category < kDrawLayerCount; ++category)
            group->SetEntry(category, EntryOfCategory(category));
        g_mdlManager.SetGroup(kPack, std::move(group));
        auto glow = std::make_unique<CMdlGroup>(g_mdlManager.Name(), "MDL92", 0);
        // Member 10 of pack 92 is the one mesh whose light the effect options can dim; its
        // category keeps it apart from the test's other pack.
        glow->SetEntry(10, EntryOfCategory(14));
        g_mdlManager.SetGroup(kGlowPack, std::move(glow));

        g_optionRecord.SetDefaults();
        g_optionData = &g_optionRecord;
        GetEffectOptionEx().SetDefaults();
        g_gameState.tickCounter = 0;
        ResetMatrixStack();
        ResetDrawQueues();
        // Besides the counts this drops the glare mark, which would otherwise carry over from an
        // earlier test.
        ClearDrawQueues();
    }
    // The packs live in a global manager and would stay loaded for later tests. The queues are
    // emptied as well, since their entries name meshes of the packs just deleted.
    void TearDown() override {
        g_mdlManager.DeleteSlot(kPack);
        g_mdlManager.DeleteSlot(kGlowPack);
        ClearDrawQueues();
    }

    // The layers holding at least one entry.
    static std::vector<int> FilledLayers() {
        // Layers are collected in rising order, so the lists they are compared with must be
        // written in rising order too.
        std::vector<int> layers;
        for (int layer = 0; layer < kDrawLayerCount; ++layer)
            if (g_drawQueueCount[layer] > 0) layers.push_back(layer);
        return layers;
    }
};

TEST_F(DrawQueuesTest, MeshGoesToItsCategoryWithTheTopMatrixAsQueued) {
    GetTopMatrix()->m[3][0] = 42.0f;
    QueueMesh(MeshOfCategory(3));
    // The first entry must keep 42 after the top matrix turns to -1, which holds only if the
    // matrix is copied when the mesh is queued.
    GetTopMatrix()->m[3][0] = -1.0f;  // drawers reuse the stack at once
    QueueMesh(MeshOfCategory(3));

    ASSERT_EQ(g_drawQueueCount[3], 2);
    EXPECT_EQ(g_drawQueueMesh[3][0], MeshOfCategory(3));
    EXPECT_FLOAT_EQ(g_drawQueueWorld[3][0].m[3][0], 42.0f);
    EXPECT_FLOAT_EQ(g_drawQueueWorld[3][1].m[3][0], -1.0f);
    EXPECT_EQ(FilledLayers(), std::vector<int>{3});
}

TEST_F(DrawQueuesTest, UnknownIdsBadLayersAndCategory17AreNotQueued) {
    QueueMesh(MakeMeshId(kPack, kDrawLayerCount));  // past the pack's members
    QueueMesh(MakeMeshId(6, 0));                    // pack not loaded
    QueueMeshInLayer(MakeMeshId(6, 0), 2);
    QueueMesh(MeshOfCategory(kUnqueuedCategory));
    QueueMeshInLayer(MeshOfCategory(0), -1);
    QueueMeshInLayer(MeshOfCategory(0), kDrawLayerCount);
    EXPECT_TRUE(FilledLayers().empty());

    // The category bars this mesh only from the layer of its own category; the lit layer is named
    // by the call and accepts it.
    QueueLitMesh(MeshOfCategory(kUnqueuedCategory), 0.5f);
    EXPECT_EQ(FilledLayers(), std::vector<int>{kLayerLit});
    // A layer given by the caller overrides the category, here 12 for a mesh of category 0.
    QueueMeshInLayer(MeshOfCategory(0), 12);
    EXPECT_EQ(g_drawQueueCount[12], 1);
}

TEST_F(DrawQueuesTest, FullLayersDropTheMeshAndTheirParallelLists) {
    // Runs one round more than a layer holds. The extra round carries other values, mode 0x1234
    // and the number kDrawLayerCapacity, so a dropped mesh that still wrote over the last slot of
    // a parallel list would show.
    for (int i = 0; i < kDrawLayerCapacity + 1; ++i) {
        QueueMesh(MeshOfCategory(2));
        QueueAlphaMesh(MeshOfCategory(0), i == kDrawLayerCapacity ? 0x1234 : kAlphaModeAnimated);
        QueueUvMesh(MeshOfCategory(0), 0.25f, static_cast<float>(i));
        QueueLitMesh(MeshOfCategory(0), static_cast<float>(i));
    }
    for (int layer : {2, int(kLayerAlpha), int(kLayerUvScroll), int(kLayerLit)})
        EXPECT_EQ(g_drawQueueCount[layer], kDrawLayerCapacity) << layer;
    EXPECT_EQ(g_drawQueueAlphaMode[kDrawLayerCapacity - 1], kAlphaModeAnimated);
    EXPECT_FLOAT_EQ(g_drawQueueUv[kDrawLayerCapacity - 1].v, kDrawLayerCapacity - 1);
    EXPECT_FLOAT_EQ(g_drawQueueLight[kDrawLayerCapacity - 1], kDrawLayerCapacity - 1);

    // A glare-mode mesh marks the frame even when its layer is full.
    EXPECT_FALSE(g_glareAlphaQueued);
    QueueAlphaMesh(MeshOfCategory(0), kAlphaModeGlare);
    EXPECT_TRUE(g_glareAlphaQueued);
    EXPECT_EQ(g_drawQueueCount[kLayerAlpha], kDrawLayerCapacity);

    ClearDrawQueues();
    EXPECT_TRUE(FilledLayers().empty());
    EXPECT_FALSE(g_glareAlphaQueued);
}

// In these cases 0x8000 selects the alpha layer. Without it, 1 selects scrolling ahead of 2 for
// cut-out, and 2 goes ahead of 4 for forced unlit. Adding 8 queues the mesh a second time in the
// lit layer, so 0x000B gives scroll and lit, while 0x10 leaves the lit layer alone. Among the
// alpha words 0x8001 is also lit, but 0x8003 and 0x8009 are not.
TEST_F(DrawQueuesTest, FlagWordChoosesTheLayers) {
    struct Case {
        uint32_t flags;
        std::vector<int> layers;
    };
    const int own = 3;  // the category of the mesh used
    const Case cases[] = {
        {0x0000, {own}},
        {0x0010, {kLayerLit}},
        {0x0018, {kLayerLit}},
        {0x8001, {kLayerAlpha, kLayerLit}},
        {0x8003, {kLayerAlpha}},
        {0x8009, {kLayerAlpha}},
        {0x000B, {kLayerUvScroll, kLayerLit}},
        {0x0001, {kLayerUvScroll}},
        {0x0002, {kLayerCutOut}},
        {0x0006, {kLayerCutOut}},
        {0x0004, {kLayerForcedUnlit}},
        {0x000C, {kLayerForcedUnlit, kLayerLit}},
        {0x0008, {own, kLayerLit}},
        {0x0020, {own}},
    };
    for (const Case& c : cases) {
        ClearDrawQueues();
        QueueMeshByFlags({MeshOfCategory(own), c.flags, 0, 0, 0.75f});
        EXPECT_EQ(FilledLayers(), c.layers) << std::hex << c.flags;
        if (g_drawQueueCount[kLayerLit] > 0) {
            EXPECT_FLOAT_EQ(g_drawQueueLight[0], 0.75f);
        }
        if (g_drawQueueCount[kLayerAlpha] > 0) {
            // The whole flag word is stored as the alpha mode, not just the bits that chose the
            // layer.
            EXPECT_EQ(g_drawQueueAlphaMode[0], c.flags);
        }
    }
    ClearDrawQueues();
    QueueMeshByFlags({MeshOfCategory(own), kAlphaModeGlare, 0, 0, 0});
    EXPECT_TRUE(g_glareAlphaQueued);
}

TEST_F(DrawQueuesTest, ScrollOffsetIsTheFractionOfTickTimesSpeedTowardZero) {
    // 150 ticks at 0.01 give 1.5, so the offset is 0.5; at -0.01 the product is -1.5 and the
    // fraction keeps its sign as -0.5, where rounding down would give 0.5. Later, 7 ticks at 2
    // give 14 and no fraction. The first entry keeps its offset when the counter changes, as it is
    // worked out on queueing.
    g_gameState.tickCounter = 150;
    QueueMeshByFlags({MeshOfCategory(0), 0x1, 0.01f, -0.01f, 0});
    g_gameState.tickCounter = 7;
    QueueMeshByFlags({MeshOfCategory(0), 0x1, 0.0f, 2.0f, 0});
    ASSERT_EQ(g_drawQueueCount[kLayerUvScroll], 2);
    EXPECT_NEAR(g_drawQueueUv[0].u, 0.5f, 1e-5f);
    EXPECT_NEAR(g_drawQueueUv[0].v, -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(g_drawQueueUv[1].u, 0.0f);
    EXPECT_FLOAT_EQ(g_drawQueueUv[1].v, 0.0f);
}

TEST_F(DrawQueuesTest, OneGlowMeshStaysDimUnlessTheFineGlareIsOn) {
    struct Case {
        int effectLevel;
        int glare;
        float stored;
    };
    // The full 0.6 is stored only at effect level 4 with glare 1 or 3. Glare 2, or a lower level
    // even with glare 3, replaces it with 0.01.
    const Case cases[] = {{4, 3, 0.6f}, {4, 1, 0.6f}, {4, 2, 0.01f}, {3, 3, 0.01f}, {2, 3, 0.01f}};
    for (const Case& c : cases) {
        ClearDrawQueues();
        g_optionRecord.SetEffectLevel(c.effectLevel);
        GetEffectOptionEx().glare = c.glare;
        QueueLitMesh(MakeMeshId(kGlowPack, 10), 0.6f);
        // An ordinary mesh queued under the same options must keep its light, so the dimming is
        // tied to the glow mesh.
        QueueLitMesh(MeshOfCategory(0), 0.6f);
        ASSERT_EQ(g_drawQueueCount[kLayerLit], 2);
        EXPECT_FLOAT_EQ(g_drawQueueLight[0], c.stored) << c.effectLevel << " " << c.glare;
        EXPECT_FLOAT_EQ(g_drawQueueLight[1], 0.6f);
    }
}

TEST_F(DrawQueuesTest, ResetEmptiesIdsAndWorldMatrices) {
    // A value unlike the identity's 1 makes the reset of the matrix visible.
    GetTopMatrix()->m[0][0] = 5.0f;
    QueueMesh(MeshOfCategory(4));
    ResetDrawQueues();
    EXPECT_EQ(g_drawQueueCount[4], 0);
    // Reads a slot beyond the count, which is now 0: a reset also wipes the stored id and matrix,
    // not just the count.
    EXPECT_EQ(g_drawQueueMesh[4][0], 0u);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(g_drawQueueWorld[4][0].m[r][c], r == c ? 1.0f : 0.0f);
}

}  // namespace

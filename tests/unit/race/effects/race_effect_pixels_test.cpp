// A spark streak, a quad mark and a smoke tube drawn by Mesa over a dark blue screen: each adds
// its colour times its alpha, and leaves the blending as it found it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "race/effects/quad_marks.h"
#include "race/effects/smoke_trails.h"
#include "race/effects/spark_trails.h"
#include "race/scene/race_state.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "support/gfx_scenes.h"
#include "support/render_fixture.h"

using namespace platform::gfx;
using namespace render_test;

namespace {

// Blue 0x40 is 64, the {0, 0, 64} that the tests expect where nothing was drawn. It leaves
// headroom, so half-strength white raises blue to 192 without clipping.
constexpr uint32_t kBackground = 0xFF000040;

// Each test draws inside the scene that SetUp opens, checks the restored states, then calls Finish
// once to close the scene and read pixels.
class RaceEffectPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        // Pack 0 member 5 and pack 55 members 3 and 8: flat textures of known alpha.
        Register(0, 5, 0x80FFFFFF);
        Register(55, 8, 0x80FFFFFF);
        Register(55, 3, 0xFFFFFFFF);
        ResetCamera();
        g_racePhase = {};
        // 90° vertical view down −z: at distance d one unit is 240 / d pixels.
        g_camera.view = MatrixIdentity();
        g_camera.projection = MatrixPerspectiveFovRH(1.5707963f, 640.0f / 480.0f, 5, 45000);
        g_d3dDevice->SetTransform(kTsView, &g_camera.view);
        g_d3dDevice->SetTransform(kTsProjection, &g_camera.projection);
        g_d3dDevice->SetRenderState(kRsFogEnable, 0);
        g_d3dDevice->Clear(0, nullptr, kClearTarget | kClearZBuffer, kBackground, 1.0f, 0);
        g_d3dDevice->BeginScene();
    }
    void TearDown() override {
        // Both steps run before gl_ is destroyed, so the device still exists when the textures are
        // released.
        for (int pack : {0, 55}) g_texManager.DeleteSlot(pack);
        for (Texture* texture : textures_) texture->Release();
    }

    void Register(int pack, int member, uint32_t argb) {
        if (!groups_[pack]) {
            auto group = std::make_unique<CTexGroup>(g_texManager.Name(), "TEST", 0);
            // The raw pointer is taken before the move hands ownership to the manager, so a later
            // member of the same pack joins the existing group. It stays usable until TearDown
            // deletes the slot.
            groups_[pack] = group.get();
            g_texManager.SetGroup(pack, std::move(group));
        }
        TexEntry entry;
        // All 16 texels are equal, so neither texture coordinates nor filtering can change a
        // sampled pixel.
        textures_.push_back(gfx_scenes::MakeTexture(g_d3dDevice, 4, 4, std::vector<uint32_t>(16, argb)));
        entry.texture = Share(textures_.back());
        entry.name = "FLAT";
        groups_[pack]->SetEntry(member, entry);
    }

    Pixel Finish(int x, int y) {
        g_d3dDevice->EndScene();
        return gl_.At(x, y);
    }

    static void ExpectRestored() {
        uint32_t value = 0;
        g_d3dDevice->GetRenderState(kRsDestBlend, &value);
        EXPECT_EQ(value, uint32_t(kBlendInvSrcAlpha));
        g_d3dDevice->GetTextureStageState(0, kTssColorOp, &value);
        EXPECT_EQ(value, uint32_t(kTopModulate));
        g_d3dDevice->GetRenderState(kRsLighting, &value);
        EXPECT_EQ(value, 1u);
    }

    GlRenderer gl_;
    CTexGroup* groups_[56] = {};
    std::vector<Texture*> textures_;  // the test's own references
};

// At distance 10 a unit is 24 pixels, so the 2-unit width covers rows 240 to 288 below the line.
// Row 264 is its middle and 216 the mirrored spot above. Red 255 at half alpha adds 128.
TEST_F(RaceEffectPixelsTest, AStreakAddsItsColourOnOneSideOfItsLine) {
    CLineBatch lines;
    ASSERT_TRUE(lines.Create(8));
    lines.SetWidth(2);
    lines.UpdateViewDirection();
    lines.AddLine({-5, 0, -10}, {5, 0, -10}, 0xFFFF0000, 0xFFFF0000);
    lines.Render();
    ExpectRestored();
    const Pixel below = Finish(320, 264);
    EXPECT_TRUE(Near(below, {128, 0, 64}, 4)) << below.r << "," << below.g << "," << below.b;
    EXPECT_TRUE(Near(gl_.At(320, 216), {0, 0, 64})) << "nothing above the line";
}

// AddQuad uses the matrix on top of the stack, so the translation comes first. Ten units away the
// square's half side of 5 is 120 pixels, rows 120 to 360, which leaves row 40 untouched.
TEST_F(RaceEffectPixelsTest, AQuadMarkAddsHalfItsWhite) {
    CQuadMarkBatch marks(16, MakeTextureHandle(55, 8));
    ASSERT_TRUE(marks.Create(-1));
    LoadIdentityMatrix();
    TranslateMatrix(0, 0, -10);
    marks.AddQuad(0);
    marks.Render();
    ExpectRestored();
    const Pixel centre = Finish(320, 240);
    EXPECT_TRUE(Near(centre, {128, 128, 192}, 4)) << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_TRUE(Near(gl_.At(320, 40), {0, 0, 64})) << "outside the 10 × 10 square";
}

TEST_F(RaceEffectPixelsTest, ASmokeTubeIsBrightNearTheNozzleAndFadesBehind) {
    CSmokeManager smoke;
    ASSERT_TRUE(smoke.Create(1, 2));
    const int slot = smoke.Spawn(0);
    // The nozzle drives toward +x, its exhaust axis pointing back along −x.
    for (int n = 0; n < 25; ++n) {
        smoke.AddPoint(slot, MatrixMultiply(MatrixRotationY(-1.5707963f), MatrixTranslation(-10.0f + n, 0, -30)), {}, 20);
        smoke.UpdateAll();
    }
    ASSERT_GT(smoke.Trail(slot)->Built(), 4);
    smoke.RenderAll(0);
    ExpectRestored();
    // At distance 30 a unit is 8 pixels, so the samples lie at x = 8 and x = −25. The nozzle
    // starts at −10 and its first ring is set 20 units behind, at −30, so the second sample falls
    // in the oldest stretch.
    const Pixel newer = Finish(320 + 8 * 8, 240);
    const Pixel older = gl_.At(320 - 8 * 25, 240);
    EXPECT_TRUE(Near(newer, {255, 255, 255}, 8)) << newer.r << "," << newer.g << "," << newer.b;
    EXPECT_LT(older.r, newer.r / 2) << "the old end fades";
    EXPECT_TRUE(Near(gl_.At(320, 140), {0, 0, 64})) << "off the tube";
}

}  // namespace

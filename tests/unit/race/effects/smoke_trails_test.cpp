// Smoke trails and quad marks on the recording device.
#include "race/effects/smoke_trails.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "race/effects/quad_marks.h"
#include "race/scene/race_state.h"
#include "render/matrix_stack.h"
#include "support/render_fixture.h"

using namespace platform::gfx;

namespace {

// Feeds trails one nozzle position per frame and inspects the rings they build. A frame here is
// AddPoint followed by UpdateAll, which ages the rings. RenderAll then goes to a device that
// records its calls.
class SmokeTrailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        ResetCamera();
        // UpdateAll does nothing to the trails while the phase is kRacePause, so a pause left by
        // another test would freeze them.
        g_racePhase = {};
        ASSERT_TRUE(manager_.Create(1, 2));  // eight sides, spacing as the presets say
    }
    void TearDown() override { g_racePhase = {}; }

    static Vector3f Centre(const SmokeSegment& s, int sides) {
        Vector3f c;
        for (int i = 0; i < sides; ++i) c = c + s.ring[i] * (1.0f / sides);
        return c;
    }
    // The nozzle on frame n: driving along a bend, turning as it goes.
    static Matrix4 Nozzle(int n) {
        // Rotation comes first, so the nozzle turns about its own origin and then moves. Frame 2
        // is turned by 0.1 radians and stands at (20, 2, −6).
        return MatrixMultiply(MatrixRotationY(0.05f * n), MatrixTranslation(10.0f * n, 2, -3.0f * n));
    }

    render_test::RecordingRenderer renderer_;
    // Declared after renderer_, so it is destroyed first, while the device still exists.
    CSmokeManager manager_;
};

void ExpectNear(const Vector3f& a, const Vector3f& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// With spacing 3, points 1 and 2 each start a ring, and then every third point does: 5 and 8. The
// points between drag the newest ring along, which is why its centre matches the nozzle at each
// step.
TEST_F(SmokeTrailsTest, RingsFollowAMovingTurningNozzleWithTheirSpacing) {
    const int slot = manager_.Spawn(0);  // spacing 3
    ASSERT_EQ(slot, 0);
    const CSmokeTrail& trail = *manager_.Trail(slot);
    std::vector<int> started;
    for (int point = 1; point <= 9; ++point) {
        const int head = trail.Head();
        manager_.AddPoint(slot, Nozzle(point), {0, 0, 0}, 20);
        if (trail.Head() != head) started.push_back(point);
        // Head is the place for the next ring, so the newest is one before it. Adding
        // kSmokeSegments first keeps the index from going negative when Head has wrapped to 0.
        const SmokeSegment& ring = trail.Segment((trail.Head() + kSmokeSegments - 1) % kSmokeSegments);
        // The very first ring is set 20 units along the nozzle's local z axis; later ones sit at
        // the nozzle itself.
        const Vector3f expected = point == 1 ? Vec3TransformCoord({0, 0, 20}, Nozzle(1))
                                             : Vec3TransformCoord({0, 0, 0}, Nozzle(point));
        ExpectNear(Centre(ring, 8), expected);
        EXPECT_NEAR(Vec3Length(ring.ring[0] - Centre(ring, 8)), 1.8f, 1e-3f) << "radius at full strength";
        manager_.UpdateAll();
    }
    EXPECT_EQ(started, (std::vector<int>{1, 2, 5, 8}));
    // Later points of a frame move the newest ring instead of starting one.
    manager_.AddPoint(slot, Nozzle(10), {0, 0, 0}, 20);  // the 10th point: a new ring
    const int head = trail.Head();
    manager_.AddPoint(slot, Nozzle(21), {0, 0, 0}, 20);
    EXPECT_EQ(trail.Head(), head);
    ExpectNear(Centre(trail.Segment(head - 1), 8), Vec3TransformCoord({0, 0, 0}, Nozzle(21)));
}

// A stretch of tube needs two rings, so one ring builds nothing and RenderAll makes no device call
// at all.
TEST_F(SmokeTrailsTest, OneSegmentDrawsNothingAndAWeakTrailDiesEightTimesFaster) {
    const int slot = manager_.Spawn(9);  // spacing 1, life 30
    CSmokeTrail& trail = *manager_.Trail(slot);
    manager_.AddPoint(slot, Nozzle(0), {0, 0, 0}, 20);
    manager_.UpdateAll();
    EXPECT_EQ(trail.Built(), 0);
    renderer_.Device()->ClearLog();
    manager_.RenderAll(0);
    EXPECT_TRUE(renderer_.Device()->Calls().empty());

    for (int n = 1; n < 4; ++n) {
        manager_.AddPoint(slot, Nozzle(n), {0, 0, 0}, 0);
        manager_.UpdateAll();
    }
    const SmokeSegment& weak = trail.Segment(trail.Head() - 1);
    EXPECT_EQ(weak.ring[0].x, weak.ring[4].x) << "strength 0 collapses the ring to a point";
    int updates = 0;
    // Equal Head and Tail mean the trail is empty. The cap of 100 ends the loop if the rings never
    // die.
    while (trail.Head() != trail.Tail() && updates < 100) {
        manager_.UpdateAll();
        ++updates;
    }
    // 30 / 8 is 3 in integers, so four updates must empty the trail. That includes the first ring,
    // laid at strength 20, so a weak trail ages as a whole.
    EXPECT_LE(updates, 30 / 8 + 1);
}

TEST_F(SmokeTrailsTest, TheTubeFadesOverItsOlderHalfAndDrawsAdditively) {
    const int slot = manager_.Spawn(9);
    // Straight ahead of the camera, moving away from it.
    for (int n = 0; n < 12; ++n) {
        manager_.AddPoint(slot, MatrixTranslation(0, 0, -100.0f - 10 * n), {0, 0, 0}, 20);
        manager_.UpdateAll();
    }
    const CSmokeTrail& trail = *manager_.Trail(slot);
    ASSERT_EQ(trail.Built(), 11);
    const EffectVertex* v = trail.Vertices();
    EXPECT_LT(v[0].diffuse >> 24, 0x20u) << "the oldest end fades out";
    // Each stretch has 8 sides of 6 vertices, 48 in all, so index 481 is the second vertex of the
    // newest, eleventh stretch. Index 44 below is on the last side of the oldest one, where u
    // reaches 4.
    EXPECT_EQ(v[(10 * 8) * 6 + 1].diffuse, 0xFFFFFFFFu) << "the newer half keeps the preset";
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[7 * 6 + 2].u, 4.0f) << "wraps four times around";

    RecordingDevice& device = *renderer_.Device();
    device.BeginScene();
    device.ClearLog();
    manager_.RenderAll(1);
    device.EndScene();
    ASSERT_EQ(device.Draws().size(), 1u);
    const RecordedDraw& draw = device.Draws()[0];
    EXPECT_EQ(draw.primitiveCount, 11u * 8 * 2);
    // draw.state is what held during the draw, device.State() what remains afterwards; the pair
    // shows that the blending is set and then put back.
    EXPECT_EQ(draw.state.renderStates[kRsDestBlend], uint32_t(kBlendOne));
    EXPECT_EQ(draw.state.renderStates[kRsZWriteEnable], 0u);
    EXPECT_FLOAT_EQ(draw.state.material.emissive.r, 0.05f);
    EXPECT_EQ(device.State().renderStates[kRsDestBlend], uint32_t(kBlendInvSrcAlpha));
}

TEST_F(SmokeTrailsTest, SlotsPresetsAndTheSwitches) {
    for (int i = 0; i < kSmokeSlots; ++i) EXPECT_EQ(manager_.Spawn(i % 15), i);
    EXPECT_EQ(manager_.Spawn(0), -1) << "the 33rd";
    EXPECT_FALSE(manager_.AddPoint(32, Nozzle(0), {}, 20));
    EXPECT_FALSE(manager_.AddPoint(-1, Nozzle(0), {}, 20));
    EXPECT_TRUE(manager_.AddPoint(3, Nozzle(0), {}, 20));

    // Numbers outside 0 to 14 fall back to one plain preset with texture 0 instead of failing.
    for (int preset : {-1, 15, 99}) {
        const SmokePreset& p = GetSmokePreset(preset);
        EXPECT_EQ(p.spacing, 1);
        EXPECT_EQ(p.life, 40);
        EXPECT_EQ(p.radius, 1.8f);
        EXPECT_EQ(p.texture, 0u);
    }
    EXPECT_EQ(GetSmokePreset(3).colour, 0xFF0000FFu);

    // Paused, the trails stand still.
    manager_.AddPoint(3, Nozzle(1), {}, 20);
    g_racePhase.current = kRacePause;
    const int life = manager_.Trail(3)->Segment(0).life;
    manager_.UpdateAll();
    EXPECT_EQ(manager_.Trail(3)->Segment(0).life, life);

    manager_.StopAll();
    EXPECT_EQ(manager_.Spawn(0), 0) << "stopped trails are handed out again";

    CSmokeManager quality0;
    // Quality 0 doubles preset 0's spacing from 3 to 6 and halves the sides from 8 to 4.
    ASSERT_TRUE(quality0.Create(1, 0));
    quality0.Spawn(0);
    EXPECT_EQ(quality0.Trail(0)->Preset().spacing, 6);
    EXPECT_EQ(quality0.Trail(0)->Sides(), 4);

    CSmokeManager off;
    EXPECT_FALSE(off.Create(0, 2));
    EXPECT_EQ(off.IsEnabled(), 0);
    EXPECT_EQ(off.Spawn(0), -1);
    EXPECT_FALSE(off.AddPoint(0, Nozzle(0), {}, 20));
}

TEST_F(SmokeTrailsTest, AClearRequestStartsAfreshAtTheNextPoint) {
    const int slot = manager_.Spawn(9);
    for (int n = 0; n < 5; ++n) {
        manager_.AddPoint(slot, Nozzle(n), {}, 20);
        manager_.UpdateAll();
    }
    // The request takes effect only in the next AddPoint, so Head stays at 5 until then. The new
    // point counts as a first one: Head becomes 1 and the ring is set 20 units off.
    manager_.RequestClear(slot);
    EXPECT_EQ(manager_.Trail(slot)->Head(), 5);
    manager_.AddPoint(slot, Nozzle(9), {}, 20);
    EXPECT_EQ(manager_.Trail(slot)->Head(), 1);
    ExpectNear(Centre(manager_.Trail(slot)->Segment(0), 8), Vec3TransformCoord({0, 0, 20}, Nozzle(9)));
}

TEST_F(SmokeTrailsTest, AFailedBufferLeavesATrailThatDrawsNothing) {
    CSmokeManager other;
    renderer_.Device()->FailResourceCreation(true);
    // Create still succeeds without the buffer, and only the message tells of it. Five points at
    // spacing 1 would otherwise build four stretches.
    EXPECT_TRUE(other.Create(1, 2));
    renderer_.Device()->FailResourceCreation(false);
    EXPECT_NE(renderer_.Messages().find("Smoke effect create : cannot create VB!"), std::string::npos);
    const int slot = other.Spawn(9);
    for (int n = 0; n < 5; ++n) {
        other.AddPoint(slot, MatrixTranslation(0, 0, -100.0f - 10 * n), {}, 20);
        other.UpdateAll();
    }
    EXPECT_EQ(other.Trail(slot)->Built(), 0);
}

TEST_F(SmokeTrailsTest, ATrailKeepsItsTextureWhenThePackGoes) {
    Texture* streak = nullptr;
    ASSERT_EQ(renderer_.Device()->CreateTexture(4, 4, 1, 0, kFmtA8R8G8B8, kPoolManaged, &streak), kOk);
    auto pack = std::make_unique<CTexGroup>(g_texManager.Name(), "TEST", 0);
    TexEntry entry;
    entry.texture = render_test::Share(streak);
    entry.name = "STREAK_A";
    pack->SetEntry(3, entry);
    // Watches the texture without keeping it alive. The local entry is emptied next, since its own
    // reference would stop held from expiring.
    const std::weak_ptr<platform::XTexture> held = entry.texture;
    entry = {};
    g_texManager.SetGroup(55, std::move(pack));
    // Spawn must come before the slot is deleted, because the trail takes its texture then.
    const int slot = manager_.Spawn(0);
    g_texManager.DeleteSlot(55);
    EXPECT_FALSE(held.expired()) << "the trail holds it";
    for (int n = 0; n < 12; ++n) {
        manager_.AddPoint(slot, MatrixTranslation(0, 0, -100.0f - 10 * n), {0, 0, 0}, 20);
        manager_.UpdateAll();
    }
    RecordingDevice& device = *renderer_.Device();
    device.BeginScene();
    device.ClearLog();
    manager_.RenderAll(0);
    device.EndScene();
    ASSERT_EQ(device.Draws().size(), 1u);
    EXPECT_EQ(device.Draws()[0].state.textures[0], streak);
    manager_.Destroy();
    EXPECT_TRUE(held.expired());
    streak->Release();
}

class QuadMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        ResetMatrixStack();
    }
    render_test::RecordingRenderer renderer_;
    CQuadMarkBatch batch_{1024, MakeTextureHandle(55, 8)};
};

TEST_F(QuadMarksTest, SquaresAtTheTopMatrixUpToCapacityAndOnlyForKinds0To14) {
    ASSERT_TRUE(batch_.Create(-1));
    EXPECT_EQ(batch_.Capacity(), 1024);
    // Scaling by 2 turns the half side of 5 into 10, giving x from 90 to 110 and y from 40 to 60.
    LoadTopMatrix(MatrixMultiply(MatrixScaling(2, 2, 2), MatrixTranslation(100, 50, -20)));
    batch_.AddQuad(0);
    const EffectVertex* v = batch_.Vertices();
    // Each row gives x, y, u, v; v runs downward, 0 at y = 60 and 1 at y = 40.
    const float expected[6][5] = {{90, 60, 0, 0}, {90, 40, 0, 1}, {110, 60, 1, 0},
                                  {90, 40, 0, 1}, {110, 40, 1, 1}, {110, 60, 1, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].z, -20) << i;
        EXPECT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_EQ(v[i].v, expected[i][3]) << i;
        EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
    }
    batch_.AddQuad(-1);
    batch_.AddQuad(15);
    EXPECT_EQ(batch_.Count(), 1);
    for (int i = 0; i < 1100; ++i) batch_.AddQuad(14);
    EXPECT_EQ(batch_.Count(), 1024) << "the 1025th is ignored";

    RecordingDevice& device = *renderer_.Device();
    device.BeginScene();
    device.ClearLog();
    batch_.Render();
    ASSERT_EQ(device.Draws().size(), 1u);
    EXPECT_EQ(device.Draws()[0].primitiveCount, 2048u);
    EXPECT_EQ(device.Draws()[0].state.renderStates[kRsZWriteEnable], 0u);
    EXPECT_EQ(device.Draws()[0].state.renderStates[kRsLighting], 0u);
    EXPECT_EQ(device.State().renderStates[kRsLighting], 1u);
    EXPECT_EQ(device.State().renderStates[kRsDestBlend], uint32_t(kBlendInvSrcAlpha));
    batch_.Clear();
    device.EndScene();
    device.ClearLog();
    batch_.Render();
    EXPECT_TRUE(device.Calls().empty()) << "an empty batch touches no state";
}

// Unlike the smoke manager, the batch reports the failure from Create and then has capacity 0, so
// AddQuad drops the quad.
TEST_F(QuadMarksTest, AFailedBufferLeavesNoCapacity) {
    renderer_.Device()->FailResourceCreation(true);
    EXPECT_FALSE(batch_.Create(-1));
    renderer_.Device()->FailResourceCreation(false);
    EXPECT_EQ(batch_.Capacity(), 0);
    batch_.AddQuad(0);
    EXPECT_EQ(batch_.Count(), 0);
    EXPECT_NE(renderer_.Messages().find("Smoke effect create : cannot create VB!"), std::string::npos);
    EXPECT_EQ(GetQuadMarksB().Create(-1) ? GetQuadMarksB().Capacity() : -1, 512);
    // This batch outlives the fixture, so its buffer is released while the device exists.
    GetQuadMarksB().Release();
}

}  // namespace

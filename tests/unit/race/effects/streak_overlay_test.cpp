// The streak ring, its drawing and the gamma flash the frame drives from it, on the recording
// renderer.
#include "race/effects/streak_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "options/gamma_control.h"
#include "options/option_data.h"
#include "render/ex_render.h"
#include "render/frame_render.h"
#include "render/renderer.h"
#include "support/render_fixture.h"

using namespace platform::gfx;
using namespace render_test;

namespace {

// Emits particles in groups of six, steps them with Update and reads back the ring, the recorded
// draw or the gamma ramp. Create alone does not settle whether the overlay is on; UpdateEnable
// decides that from availability and the effect level.
class StreakOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        device_ = renderer_.Device();
        ASSERT_TRUE(overlay_.Create(true));
        overlay_.UpdateEnable();
        ASSERT_TRUE(overlay_.IsOn());
    }

    RecordingRenderer renderer_;
    RecordingDevice* device_ = nullptr;
    CStreakOverlay overlay_;
};

TEST_F(StreakOverlayTest, ParticlesStreamOutwardAndFadeInOverTheirLife) {
    overlay_.EmitSix();
    ASSERT_EQ(overlay_.LiveCount(), 6);
    StreakParticle start[6];
    for (int i = 0; i < 6; ++i) {
        start[i] = overlay_.Live(i);
        // Particles start on an ellipse with half axes of 160 and 120 pixels, and (c, s) is the
        // unit direction from the screen centre, recovered from the position.
        const float c = (start[i].x / 640 - 0.5f) / 0.25f, s = (start[i].y / 480 - 0.5f) / 0.25f;
        EXPECT_NEAR(c * c + s * s, 1.0f, 1e-4) << "on the ellipse around the centre";
        EXPECT_NEAR(start[i].vx, 6 * c, 1e-4);
        EXPECT_NEAR(start[i].ay, 0.6f * s, 1e-4);
        EXPECT_EQ(start[i].alpha, 20);
        EXPECT_EQ(start[i].life, 40);
    }
    for (int k = 1; k <= 39; ++k) {
        overlay_.Update();
        ASSERT_EQ(overlay_.LiveCount(), 6) << k;
        for (int i = 0; i < 6; ++i) {
            const StreakParticle& p = overlay_.Live(i);
            const float c = start[i].vx / 6, s = start[i].vy / 6;
            // Each step moves by the current speed and only then raises it by 0.6, so after k
            // steps the distance is 6k + 0.3k(k − 1) times the direction: 6 for one step, 12.6 for
            // two.
            EXPECT_NEAR(p.x, start[i].x + 6 * c * k + 0.3f * c * k * (k - 1), 1e-2) << k;
            EXPECT_NEAR(p.y, start[i].y + 6 * s * k + 0.3f * s * k * (k - 1), 1e-2) << k;
            // Alpha grows by 24 a step: 236 after nine, then 260 is capped at 255.
            EXPECT_EQ(p.alpha, std::min(20 + 24 * k, 255)) << k;
        }
    }
    EXPECT_EQ(overlay_.Live(0).alpha, 255);
    overlay_.Update();
    EXPECT_EQ(overlay_.LiveCount(), 0) << "a particle lives 40 steps";
}

// After 41 steps 246 particles live; the 42nd finds room for one of its six, as one place of the
// ring stays free. The step counter goes on although nothing more fits.
TEST_F(StreakOverlayTest, RingHoldsAtMost247AndStillCountsTheStep) {
    for (int step = 1; step <= 50; ++step) {
        overlay_.EmitSix();
        EXPECT_EQ(overlay_.LiveCount(), std::min(6 * step, kStreakCapacity - 1));
        EXPECT_EQ(overlay_.EmittingSteps(), step);
    }
}

// Only a stop that follows an emission asks for the flash to end. It also empties the ring and
// zeroes the step count, and Reset withdraws the request.
TEST_F(StreakOverlayTest, StopRequestsAFlashEndOnlyAfterSomethingRan) {
    overlay_.Stop();
    EXPECT_FALSE(overlay_.IsFlashEndRequested());
    overlay_.EmitSix();
    overlay_.Stop();
    EXPECT_TRUE(overlay_.IsFlashEndRequested());
    EXPECT_EQ(overlay_.LiveCount(), 0);
    EXPECT_EQ(overlay_.EmittingSteps(), 0);
    overlay_.Reset();
    EXPECT_FALSE(overlay_.IsFlashEndRequested());
}

// Switching off freezes the particles instead of removing them: emitting, updating and drawing
// then change nothing in the ring and make no device call.
TEST_F(StreakOverlayTest, OffChangesNothing) {
    overlay_.EmitSix();
    overlay_.SwitchOff();
    const StreakParticle before = overlay_.Live(0);
    device_->ClearLog();
    overlay_.EmitSix();
    overlay_.Update();
    device_->BeginScene();
    overlay_.Draw();
    EXPECT_EQ(overlay_.LiveCount(), 6);
    EXPECT_EQ(overlay_.EmittingSteps(), 1);
    EXPECT_EQ(std::memcmp(&before, &overlay_.Live(0), sizeof before), 0);
    EXPECT_EQ(device_->Calls(), std::vector<std::string>{"BeginScene"});
    device_->EndScene();
}

TEST_F(StreakOverlayTest, EnabledOnlyWhenAvailableAndAboveQuality) {
    struct Case {
        bool available;
        int effectLevel;
        bool on;
    };
    // The level must reach 3, and even level 4 does not help when the overlay is not available.
    for (const Case& c : {Case{true, 3, true}, Case{true, 2, false}, Case{false, 4, false}}) {
        CStreakOverlay overlay;
        ASSERT_TRUE(overlay.Create(c.available));
        g_optionRecord.SetEffectLevel(c.effectLevel);
        overlay.UpdateEnable();
        EXPECT_EQ(overlay.IsOn(), c.on) << c.effectLevel;
    }
}

TEST_F(StreakOverlayTest, DrawsBlackQuadsAtEachParticlesAlpha) {
    overlay_.EmitSix();
    overlay_.Update();
    device_->ClearLog();
    device_->BeginScene();
    overlay_.Draw();
    device_->EndScene();
    ASSERT_EQ(device_->Draws().size(), 1u);
    const RecordedDraw& draw = device_->Draws()[0];
    EXPECT_EQ(draw.type, kPtTriangleList);
    EXPECT_EQ(draw.primitiveCount, 12u);
    EXPECT_EQ(draw.state.fvf, kFvfXyzRhw | kFvfDiffuse | kFvfTex1);
    EXPECT_EQ(draw.state.renderStates[kRsFogEnable], 0u);
    EXPECT_EQ(draw.state.renderStates[kRsSrcBlend], kBlendSrcAlpha);
    EXPECT_EQ(draw.state.renderStates[kRsDestBlend], kBlendInvSrcAlpha);
    EXPECT_EQ(draw.state.stageStates[0][kTssAlphaOp], kTopModulate);
    ASSERT_EQ(draw.vertices.size(), 36 * sizeof(StreakVertex));
    const auto* v = reinterpret_cast<const StreakVertex*>(draw.vertices.data());
    const float s = overlay_.HalfSize();
    EXPECT_FLOAT_EQ(s, 2.0f);
    for (int i = 0; i < 6; ++i) {
        const StreakParticle& p = overlay_.Live(i);
        // Six vertices make one square of 4 × 4 pixels around the particle, with vertex 0 at its
        // top left corner and vertex 4 at the bottom right.
        const StreakVertex* q = v + i * 6;
        EXPECT_FLOAT_EQ(q[0].x, p.x - s);
        EXPECT_FLOAT_EQ(q[0].y, p.y - s);
        EXPECT_FLOAT_EQ(q[4].x, p.x + s);
        EXPECT_FLOAT_EQ(q[4].y, p.y + s);
        EXPECT_EQ(q[4].u, 1.0f);
        EXPECT_EQ(q[1].v, 1.0f);
        for (int k = 0; k < 6; ++k) {
            // With red, green and blue at 0 the usual alpha blending only darkens. One update has
            // brought alpha to 44, so the colour is 0x2C000000.
            EXPECT_EQ(q[k].diffuse, uint32_t(p.alpha) << 24);
            EXPECT_FLOAT_EQ(q[k].rhw, 0.02f);
        }
    }
}

// Stands outside the fixture, whose SetUp needs an overlay that was created. The first resource
// asked for after Init is the one that fails.
TEST(StreakOverlayCreateTest, AFailedBufferShowsTheFontGroupBox) {
    RecordingRenderer renderer;
    ASSERT_EQ(renderer.Init(), 0);
    renderer.Device()->FailNthResourceCreation(1);
    CStreakOverlay overlay;
    EXPECT_FALSE(overlay.Create(true));
    EXPECT_NE(renderer.Messages().find("FontGroup create : cannot create VB!"), std::string::npos);
}

// The frame flashes while the overlay emits and keeps the glare waiting; after the stop it
// gives the brightness ramp back once and lets the glare run again.
TEST_F(StreakOverlayTest, FrameFlashesWhileEmittingAndRestoresOnceAfterTheStop) {
    ASSERT_NE(g_exRender, nullptr);
    CGammaControl gamma;
    gamma.Init();
    CStreakOverlay* savedOverlay = g_streakOverlay;
    CGammaControl* savedGamma = g_gammaControl;
    // RenderFrame reads both globals, and the objects put there die with the test, so the old
    // pointers go back at the end.
    g_streakOverlay = &overlay_;
    g_gammaControl = &gamma;
    const auto gammaCalls = [&] {
        std::vector<std::string> calls;
        for (const std::string& call : device_->Calls())
            if (call.rfind("SetGammaRamp", 0) == 0) calls.push_back(call);
        return calls;
    };
    const std::string flash = CallText("SetGammaRamp", {0, kSgrNoCalibration});
    for (int step = 1; step <= 3; ++step) {
        overlay_.EmitSix();
        device_->ClearLog();
        RenderFrame();
        EXPECT_EQ(gammaCalls(), std::vector<std::string>{flash}) << step;
        EXPECT_FALSE(g_exRender->IsGlareReady());
    }
    GammaRamp flashed;
    device_->GetGammaRamp(0, &flashed);
    // Each emitting step takes 0.05 off, so after three the top entry is 0.85 × 65535, cut to
    // 55704.
    EXPECT_EQ(flashed.red[255], uint16_t((1 - 3 * 0.05) * 65535));
    overlay_.Stop();
    device_->ClearLog();
    RenderFrame();
    EXPECT_EQ(gammaCalls().size(), 1u);
    EXPECT_TRUE(g_exRender->IsGlareReady());
    GammaRamp restored;
    device_->GetGammaRamp(0, &restored);
    // The ramp matches the control's own byte for byte, and the next frame sets none, as the
    // request has been used up.
    EXPECT_EQ(std::memcmp(&restored, &gamma.Ramp(), sizeof restored), 0);
    device_->ClearLog();
    RenderFrame();
    EXPECT_TRUE(gammaCalls().empty());
    g_streakOverlay = savedOverlay;
    g_gammaControl = savedGamma;
}

}  // namespace

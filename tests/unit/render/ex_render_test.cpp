// The screen-effects object on the recording device: which parts it makes, its switches,
// the glare's levels, the mirror's show rule, the blur's counters and the failure paths.
#include "render/ex_render.h"

#include <gtest/gtest.h>

#include "app/game_random.h"
#include "app/game_state.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "render/fog_state.h"
#include "render/frame_render.h"
#include "render/glare.h"
#include "render/motion_blur.h"
#include "render/renderer.h"
#include "support/render_fixture.h"

using namespace platform::gfx;
using namespace render_test;

namespace {

// These are the three bits a completely made object reports. Tests add the switched-on bits to
// them or take one bit away for a part that failed.
constexpr uint32_t kAllAvailable = kExGlareAvailable | kExBlurAvailable | kExMirrorAvailable;

// SetUp uses ASSERT, so no test body runs on a renderer that failed to start. The tests share
// process-wide globals such as g_exRender, g_optionRecord and g_fogEnabled, so one that changes a
// global should put it back.
class ExRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        device_ = renderer_.Device();
    }

    // GetBackBuffer hands out a counted reference, which is given back at once. The caller gets a
    // borrowed pointer for comparing and must not release it; the reference counts tests compare
    // stay undisturbed.
    Surface* BackBuffer() const {
        Surface* back = nullptr;
        device_->GetBackBuffer(0, 0, kBackBufferMono, &back);
        back->Release();
        return back;
    }
    // Compares the full text, arguments included, so a call with one different argument is not
    // counted.
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : device_->Calls()) n += c == call;
        return n;
    }

    RecordingRenderer renderer_;
    RecordingDevice* device_ = nullptr;
};

TEST_F(ExRenderTest, SetUpMakesTheObjectAndSwitchesByTheEffectOptionRules) {
    ASSERT_NE(g_exRender, nullptr);
    // The defaults are MAX-QUALITY: glare and blur flags set, GLARE and BLUR not 1.
    EXPECT_EQ(g_exRender->Flags(), kAllAvailable | kExGlareOn | kExBlurOn);
    EXPECT_TRUE(g_exRender->IsHighQuality());
    EXPECT_EQ(g_exRender->GlareTargetSize(), 256);
    // The option alone is changed and nothing is called on the object, so Flags() has to follow
    // the option. The availability bits stay, because the parts remain made.
    g_optionRecord.SetEffectLevel(2);  // QUALITY: neither flag
    EXPECT_EQ(g_exRender->Flags(), kAllAvailable);
    g_optionRecord.SetEffectLevel(3);
    EXPECT_EQ(g_exRender->Flags(), kAllAvailable | kExGlareOn | kExBlurOn);
}

TEST_F(ExRenderTest, APartThatCannotBeMadeStaysUnavailableAndTheOthersStand) {
    // Creations in order: glare 5, motion blur 4, mirror 3.
    struct Case {
        int first, last;
        uint32_t missing;
    };
    // The ranges follow from the creation counts: 5 for the glare gives 1 to 5, 4 for the blur
    // gives 6 to 9, and 3 for the mirror gives 10 to 12. Adding a resource to one part shifts its
    // own end and the ranges after it.
    for (const Case& c : {Case{1, 5, kExGlareAvailable}, Case{6, 9, kExBlurAvailable},
                          Case{10, 12, kExMirrorAvailable}}) {
        for (int n = c.first; n <= c.last; ++n) {
            // A new object each round, so a part made in an earlier round cannot hide this round's
            // failure.
            CExRender ex;
            device_->FailNthResourceCreation(n);
            // Success is reported even though one creation failed. A caller learns of the missing
            // part from Flags(), not from this result.
            EXPECT_EQ(ex.CreateAll(), 0);
            EXPECT_EQ(ex.Flags(), kAllAvailable & ~c.missing) << n;
            ex.EnableGlare();
            ex.EnableMotionBlur();
            ex.EnableMirror();
            // The switched-on bit is taken to lie one place above the availability bit, so
            // shifting the missing bit left by one gives the bit that must stay clear after the
            // Enable calls.
            EXPECT_EQ(ex.Flags() & (c.missing << 1), 0u) << "never switched on, " << n;
            ex.ReleaseAll();
        }
    }
    device_->FailNthResourceCreation(0);
}

TEST_F(ExRenderTest, GlareLevelsPickRowsOfTheQualitysTable) {
    CExRender ex;
    ASSERT_FALSE(Failed(ex.CreateGlare(false)));
    // The level itself is the index into g_glareLevels, so the accepted levels 1 to 5 use rows 1
    // to 5 and row 0 is not picked.
    for (int level = 1; level <= 5; ++level) {
        EXPECT_TRUE(ex.SetGlareLevel(level));
        EXPECT_EQ(ex.GlareLevel(), level);
        EXPECT_EQ(ex.GlareRow().afterglowAlpha, g_glareLevels[level].afterglowAlpha);
    }
    ex.SetGlareLevel(3);
    // A refused level leaves both the stored level and the active row as they were, here at 3.
    for (int refused : {0, 6, -2}) {
        EXPECT_FALSE(ex.SetGlareLevel(refused)) << refused;
        EXPECT_EQ(ex.GlareLevel(), 3);
        EXPECT_EQ(ex.GlareRow().spread, 0.016f);
    }
    // Minus one is accepted though it is no level: the call succeeds and the current level, 3, is
    // kept. Minus two above is refused, so this is one special value and not a rule for negatives.
    EXPECT_TRUE(ex.SetGlareLevel(-1));
    EXPECT_EQ(ex.GlareLevel(), 3);
    ex.ReleaseGlare();
    ASSERT_FALSE(Failed(ex.CreateGlare(true)));
    ex.SetGlareLevel(5);
    EXPECT_EQ(ex.GlareRow().afterglowAlpha, 26);
    ex.ReleaseGlare();
}

TEST_F(ExRenderTest, HighQualityTargetsGrowWithTheScreen) {
    struct Case {
        int w, h, side;
        bool high;
    };
    // In high quality the side doubles from 256 to 512 between widths 640 and 800 and is still 512
    // at 1024. The last case has the largest screen and yet the smallest side, because it asks for
    // normal quality.
    for (const Case& c : {Case{640, 480, 256, true}, Case{800, 600, 512, true},
                          Case{1024, 768, 512, true}, Case{1600, 1200, 128, false}})
        EXPECT_EQ(GlareTargetSide(c.high, c.w, c.h), c.side) << c.w;
}

TEST_F(ExRenderTest, AFailedLockIsColouredAgainAtTheNextGlare) {
    CExRender& ex = *g_exRender;
    device_->FailBufferLocks(true);
    // The result reports the failed colouring, but the level is stored all the same. That leaves
    // the object owing a recolour, which RenderGlare tries again.
    EXPECT_FALSE(ex.SetGlareLevel(2));
    EXPECT_EQ(ex.GlareLevel(), 2);
    EXPECT_TRUE(ex.NeedsRecolour());
    device_->ClearLog();
    device_->BeginScene();
    ex.RenderGlare();
    // The single call is the BeginScene just above, logged after ClearLog, so the glare itself
    // added nothing.
    EXPECT_TRUE(device_->Calls().size() == 1 && device_->Draws().empty())
        << "the frame's glare is skipped while the colouring fails";
    device_->FailBufferLocks(false);
    ex.RenderGlare();
    device_->EndScene();
    EXPECT_FALSE(ex.NeedsRecolour());
    // Shrink, afterglow, nine taps in high quality, composite.
    EXPECT_EQ(device_->Draws().size(), 12u);
}

// Once a glare without sources has been drawn dark, the next ones make the same calls
// without their clears and draws (and take the same random number), until a source or fog
// comes; where the afterglow is fed back (normal quality) it is never known dark.
TEST_F(ExRenderTest, AGlareKnownDarkSetsItsStatesButNeitherClearsNorDraws) {
    CExRender& ex = *g_exRender;
    // Renders one glare in a scene of its own and returns the number of draws with the calls that
    // are neither clears nor draws. Comparing those lists between two frames shows whether a dark
    // glare still sets the same states.
    auto render = [&] {
        device_->ClearLog();
        device_->BeginScene();
        ex.RenderGlare();
        device_->EndScene();
        std::vector<std::string> states;
        for (const std::string& call : device_->Calls())
            if (call.rfind("Clear", 0) != 0 && call.rfind("Draw", 0) != 0) states.push_back(call);
        return std::pair(device_->Draws().size(), states);
    };
    struct Case {
        bool high, fog, sourceOnSecond;
        size_t drawsFirst, drawsSecond;
    };
    // The first case draws 12 times, then not at all, because the targets are known dark. A source
    // queued for the second frame, or fog, brings the 12 back. Normal quality draws 7 both times,
    // since its afterglow feeds on itself.
    for (const Case& c : {Case{true, false, false, 12, 0}, Case{true, false, true, 12, 12},
                          Case{true, true, false, 12, 12}, Case{false, false, false, 7, 7}}) {
        // Remaking the glare also forgets that the last case ended dark. Without that, the next
        // high-quality case would start with 0 draws instead of 12.
        ex.ReleaseGlare();
        ASSERT_FALSE(Failed(ex.CreateGlare(c.high)));
        ex.EnableGlare();
        ex.SetGlareLevel(3);
        g_fogEnabled = c.fog;
        GameSrand(11);
        const auto first = render();
        EXPECT_EQ(first.first, c.drawsFirst) << c.high << c.fog;
        // Set between the two frames, so the first one is drawn without a source and the second
        // has one.
        g_glareAlphaQueued = c.sourceOnSecond;
        const auto second = render();
        EXPECT_EQ(second.first, c.drawsSecond) << c.high << c.fog << c.sourceOnSecond;
        if (!c.sourceOnSecond) {
            EXPECT_EQ(second.second, first.second) << "the same states either way";
        }
        const int next = GameRand();
        GameSrand(11);
        // Two high-quality glares take two numbers after the seed, so the number read above must
        // be the third. Replaying the seed and skipping two reaches it. Normal quality takes none,
        // so there the first number must match.
        if (c.high) GameRand(), GameRand();
        EXPECT_EQ(next, GameRand()) << "each glare takes its jitter";
    }
    g_fogEnabled = 0;
    g_glareAlphaQueued = false;
}

TEST_F(ExRenderTest, MirrorIsShownInTheRaceInCameraModesUpToFiveAndEight) {
    g_optionRecord.CycleExRenderMode(1);
    // The test depends on the mirror option being on, so it stops here if one cycling step from
    // the starting value does not reach 1.
    ASSERT_EQ(g_optionRecord.GetExRenderMode(), 1);
    g_mirrorAllowed = 1;
    for (int scene : {18, 1}) {
        g_gameState.scene = scene;
        for (int mode = 0; mode <= 11; ++mode) {
            SetCameraMode(mode);
            // The show rule is applied while the frame is rendered, so the scene and camera mode
            // must be set before this call and the result read after it.
            RenderFrame();
            // In scene 18 this gives seven modes, 0 to 5 and 8; 6, 7 and 9 to 11 hide the mirror.
            // In scene 1 no mode shows it.
            const bool shown = scene == 18 && (mode <= 5 || mode == 8);
            EXPECT_EQ(g_exRender->IsMirrorShown(), shown) << scene << " " << mode;
            EXPECT_EQ(IsMirrorDrawn(), shown);
        }
    }
    g_gameState.scene = 18;
    SetCameraMode(0);
    // Scene 18 and mode 0 showed the mirror in the loop, so the permission is the one condition
    // that changes here.
    g_mirrorAllowed = 0;
    RenderFrame();
    EXPECT_FALSE(g_exRender->IsMirrorShown());
    g_mirrorAllowed = 1;
    // Permission is given again first, so the option is what hides the mirror this time.
    g_optionRecord.CycleExRenderMode(0);
    RenderFrame();
    EXPECT_FALSE(g_exRender->IsMirrorEnabled());
    EXPECT_FALSE(g_exRender->IsMirrorShown()) << "shown only while on";
    g_mirrorAllowed = 0;
    g_gameState.scene = 0;
}

TEST_F(ExRenderTest, MirrorCannotBeSwitchedOnBeforeItIsMade) {
    CExRender ex;
    ex.EnableMirror();
    ex.ShowMirror();
    EXPECT_FALSE(ex.IsMirrorEnabled());
    EXPECT_FALSE(ex.IsMirrorShown());
}

TEST_F(ExRenderTest, MirrorPassDrawsIntoItsTargetAndComesBackToTheScene) {
    CExRender& ex = *g_exRender;
    ex.EnableMirror();
    ex.ShowMirror();
    device_->BeginScene();
    // Cleared after BeginScene, so that the log holds the mirror pass alone.
    device_->ClearLog();
    ex.RenderMirror();
    EXPECT_TRUE(ex.IsGlareReady());
    EXPECT_EQ(device_->State().renderTarget, BackBuffer());
    EXPECT_EQ(device_->State().renderStates[kRsCullMode], uint32_t(kCullCw));
    ASSERT_FALSE(device_->Draws().empty());
    // The last draw puts the finished mirror picture on the screen. Its viewport is centred on the
    // 640 wide back buffer: 128 on the left, 384 of mirror, 128 on the right.
    const RecordedDraw& quad = device_->Draws().back();
    EXPECT_EQ(quad.type, kPtTriangleStrip);
    EXPECT_EQ(quad.state.viewport.x, 128u);
    EXPECT_EQ(quad.state.viewport.y, 9u);
    EXPECT_EQ(quad.state.viewport.width, 384u);
    EXPECT_EQ(quad.state.viewport.height, 86u);
    const auto* v = reinterpret_cast<const ScreenVertex*>(quad.vertices.data());
    // The texture coordinate falls from 1 to 0 between the first two vertices, which swaps left
    // and right as a real mirror does.
    EXPECT_EQ(v[0].u, 1.0f);
    EXPECT_EQ(v[1].u, 0.0f);
    EXPECT_EQ(ex.MirrorViewport().width, 384u);

    // A failed clear skips the mirror and still lets the glare run.
    device_->FailNthClear(1);
    device_->ClearLog();
    ex.RenderMirror();
    device_->EndScene();
    EXPECT_TRUE(device_->Draws().empty());
    EXPECT_TRUE(ex.IsGlareReady());
    EXPECT_EQ(device_->State().renderTarget, BackBuffer());
    EXPECT_EQ(device_->State().viewport.width, 640u);
}

TEST_F(ExRenderTest, AFailedGlareClearPutsTheTargetsBackAndDropsItsReferences) {
    CExRender& ex = *g_exRender;
    Surface* back = BackBuffer();
    // AddRef followed by Release leaves the count alone and returns its present value: from 1 it
    // goes to 2 and back, giving 1.
    const uint32_t refs = (back->AddRef(), back->Release());
    // Each round fails a different clear, so the pass is left at three different points. Each exit
    // must restore the target and viewport and give back the surface references it took.
    for (int failing = 1; failing <= 3; ++failing) {
        device_->BeginScene();
        device_->FailNthClear(failing);
        device_->ClearLog();
        ex.RenderGlare();
        device_->EndScene();
        EXPECT_EQ(device_->State().renderTarget, back) << failing;
        EXPECT_EQ(device_->State().viewport.width, 640u);
        EXPECT_EQ((back->AddRef(), back->Release()), refs) << failing;
        EXPECT_EQ(Count(CallText("DrawPrimitive", {double(kPtTriangleStrip), 12, 2})), 0)
            << "no composite";
    }
    device_->FailNthClear(0);
}

TEST_F(ExRenderTest, BlurFadesOverFortyStepsAndRestsAtZero) {
    CExRender& ex = *g_exRender;
    ex.SetGlareLevel(3);
    ex.StartMotionBlur(224);
    EXPECT_FLOAT_EQ(ex.BlurStrength(), 224.0f);
    ex.SetGlareLevel(1);
    ex.StartMotionBlur(224);
    // Level 3 keeps the strength asked for, while level 1 scales it by 0.8, so 224 becomes 179.2.
    EXPECT_FLOAT_EQ(ex.BlurStrength(), 224.0f * 0.8f);
    device_->BeginScene();
    // The capture has to come first: rendering the blur without one draws nothing and would not
    // bring the fade counter to 40.
    ex.BeginBlurCapture();
    ex.RenderMotionBlur();
    device_->EndScene();
    EXPECT_EQ(ex.FadeCounter(), 40);
    // Goes five steps past the end on purpose. Step 39 leaves 1, step 40 leaves 0, and steps 41 to
    // 45 must stay at 0 and not go negative.
    for (int step = 1; step <= 45; ++step) {
        ex.StopMotionBlur();
        EXPECT_EQ(ex.FadeCounter(), std::max(0, 40 - step));
    }
    EXPECT_EQ(HistoryAlpha(40, 224), 224);
    // The factor 0.025 is one fortieth, so this is 39/40 of 224, or 218.4, cut to 218 by the cast
    // to a byte.
    EXPECT_EQ(HistoryAlpha(39, 224), uint8_t(39 * 224 * 0.025f));
    EXPECT_EQ(HistoryAlpha(0, 224), 0);
    EXPECT_EQ(RadialMaskAlphas(40, 224).outer, 255);
    EXPECT_EQ(RadialMaskAlphas(40, 224).inner, 64);
    EXPECT_EQ(RadialMaskAlphas(20, 180).outer, 108);
}

TEST_F(ExRenderTest, BlurDrawsNothingWithoutThisFramesCapture) {
    CExRender& ex = *g_exRender;
    ex.StartMotionBlur(180);
    device_->ClearLog();
    device_->BeginScene();
    ex.RenderMotionBlur();
    device_->EndScene();
    // The two calls are BeginScene and EndScene, so the blur added none: it was started, but no
    // capture was begun this frame.
    EXPECT_EQ(device_->Calls().size(), 2u);
    ex.StopMotionBlur();
    ex.ResetMotionBlur();
    device_->ClearLog();
    ex.BeginBlurCapture();
    EXPECT_TRUE(device_->Calls().empty()) << "stopped: the frame stays in the back buffer";
}

TEST_F(ExRenderTest, RadialMaskRunsFromTheEdgeToTheCentre) {
    ScreenVertex v[kRadialMaskVertices];
    MaskRing rings[kRadialMaskVertices];
    // Fills both arrays in step: rings[i] tells which ring vertex v[i] belongs to.
    BuildRadialMask(v, rings);
    int outer = 0, inner = 0, centre = 0;
    for (int i = 0; i < kRadialMaskVertices; ++i) {
        // The mask reaches 0.97 from the centre, and dividing by 1.94 maps that span onto the
        // whole texture: x of -0.97 gives u 0 and 0.97 gives 1. The v line subtracts because y
        // points up and v points down.
        EXPECT_NEAR(v[i].u, 0.5f + v[i].x / 1.94f, 1e-6);
        EXPECT_NEAR(v[i].v, 0.5f - v[i].y / 1.94f, 1e-6);
        const uint32_t alpha = v[i].diffuse >> 24;
        switch (rings[i]) {
            case MaskRing::kOuter: ++outer; EXPECT_EQ(alpha, 255u); break;
            case MaskRing::kInner:
                ++inner;
                EXPECT_EQ(alpha, 32u);
                // This distance is 0.1 divided by 1.94, so the inner ring's vertices stand at x of
                // plus or minus 0.1.
                EXPECT_NEAR(std::abs(v[i].u - 0.5f), 0.0515464f, 1e-6);
                break;
            case MaskRing::kCentre: ++centre; EXPECT_EQ(alpha, 0u); break;
        }
    }
    EXPECT_EQ(outer, 20);
    EXPECT_EQ(inner, 24);
    EXPECT_EQ(centre, 4);
}

TEST_F(ExRenderTest, EveryPassEndsCullingClockwise) {
    CExRender& ex = *g_exRender;
    ex.EnableMirror();
    ex.ShowMirror();
    ex.StartMotionBlur(224);
    device_->BeginScene();
    // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and the braced list needs a single one.
    for (auto pass : {+[](CExRender& e) { e.RenderGlare(); }, +[](CExRender& e) { e.RenderMirror(); },
                      +[](CExRender& e) {
                          e.BeginBlurCapture();
                          e.RenderMotionBlur();
                      }}) {
        // Puts a wrong cull mode in place before each pass, so a pass that leaves culling
        // untouched fails instead of inheriting the last pass's value.
        device_->SetRenderState(kRsCullMode, kCullNone);
        pass(ex);
        EXPECT_EQ(device_->State().renderStates[kRsCullMode], uint32_t(kCullCw));
        EXPECT_EQ(device_->State().renderStates[kRsLighting], 1u);
        EXPECT_EQ(device_->State().renderStates[kRsZEnable], 1u);
    }
    device_->EndScene();
}

}  // namespace

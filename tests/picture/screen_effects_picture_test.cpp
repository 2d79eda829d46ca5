// The gamma ramp at present, the boost streaks, the rear-view mirror, the glare and the motion
// blur drawn by Mesa, each against its formula, and the glare over a race; the pictures go to
// the test output folder.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_random.h"
#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "options/gamma_control.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "platform/gfx/x/surface_file.h"
#include "race/camera/camera.h"
#include "race/effects/streak_overlay.h"
#include "render/draw_queues.h"
#include "render/ex_render.h"
#include "render/frame_render.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "support/build_paths.h"
#include "support/data_working_folder.h"
#include "support/race/race_field.h"
#include "support/render_fixture.h"

using namespace platform::gfx;
using namespace render_test;

namespace {

constexpr int kPack = 41;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
// Small enough that the four-tap glare sum, 4 × 10 = 40, stays well below 255, so the glow-only
// test compares a sum that has not been clipped.
constexpr int kDim = 10;
constexpr uint32_t kDimGrey = 0xFF000000u | kDim << 16 | kDim << 8 | kDim;

// Created on demand, and create_directories accepts a folder that already exists, so pictures can
// be saved in any order.
std::filesystem::path OutputFolder() {
    const std::filesystem::path folder =
        std::filesystem::path(testing_support::TestOutputDir()) / "screen_effects";
    std::filesystem::create_directories(folder);
    return folder;
}

// Saves the back buffer as it stands after the last drawing. GetBackBuffer hands out a reference,
// so the surface is released here. A failed save is reported without ending the test.
void SavePicture(const std::string& name) {
    Surface* back = nullptr;
    g_d3dDevice->GetBackBuffer(0, 0, kBackBufferMono, &back);
    EXPECT_EQ(SaveSurfaceToPng(back, (OutputFolder() / (name + ".png")).c_str()), kOk);
    back->Release();
}

// Channels are cut down to whole numbers, not rounded, so a result can be one below the exact
// value: the comparisons made with it need a tolerance. t = 0 gives a and t = 1 gives b.
Pixel Lerp(Pixel a, Pixel b, double t) {
    return {int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}

// The main camera at the origin looking along `at`, 90° wide at 4:3.
void LookFromOrigin(Vector3 at) {
    g_camera.view = MatrixLookAtRH({0, 0, 0}, at, {0, 1, 0});
    g_camera.projection = MatrixPerspectiveFovRH(1.5707963f, 4.0f / 3, 5, 45000);
    g_d3dDevice->SetTransform(kTsView, &g_camera.view);
    g_d3dDevice->SetTransform(kTsProjection, &g_camera.projection);
}

// The matrix must be on top of the stack before the mesh is queued, as the queue call takes no
// position of its own. The top is left as identity, not as it was before, so later queueing does
// not inherit this translation.
void QueueAt(MeshId id, int layer, float x, float y, float z) {
    LoadTopMatrix(MatrixTranslation(x, y, z));
    QueueMeshInLayer(id, layer);
    LoadTopMatrix(MatrixIdentity());
}

// A screen effects object of the options' quality in place of the set-up's own.
void ReplaceScreenEffects(int effectLevel) {
    g_optionRecord.SetEffectLevel(effectLevel);
    if (g_exRender) {
        g_exRender->ReleaseAll();
        delete g_exRender;
    }
    g_exRender = new CExRender;
    g_exRender->CreateAll();
    ApplyEffectOptions();
}

// Shared ground for the picture tests: a renderer of the given size, the screen effects object
// that must exist after its set-up, the mirror off, and a small pack of test squares. Options and
// replaced effects objects are global and are not put back by TearDown.
class ScreenEffectsPictures : public ::testing::Test {
protected:
    explicit ScreenEffectsPictures(int width = 640, int height = 480) : gl_(width, height) {}
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        ASSERT_NE(g_exRender, nullptr);
        g_gameState.scene = 18;
        g_mirrorAllowed = 0;
        SetCameraMode(0);
        // Member 0 red, 1 green, 2 white, 3 the lit-list square, 4 a dim grey one, all 100
        // units square; 5 green, 6 white and 7 a lit-list square, 10 units square.
        pack_ = std::make_unique<TestPack>(
            kPack, std::vector<MdlEntry>{MakeEntry(0, ColouredSquare(0, 0, 100, kRed), nullptr),
                                         MakeEntry(0, ColouredSquare(0, 0, 100, kGreen), nullptr),
                                         MakeEntry(0, ColouredSquare(0, 0, 100, 0xFFFFFFFF), nullptr),
                                         MakeEntry(17, {LitSquare(0, 0, 100)}, {nullptr}),
                                         MakeEntry(0, ColouredSquare(0, 0, 100, kDimGrey), nullptr),
                                         MakeEntry(0, ColouredSquare(0, 0, 10, kGreen), nullptr),
                                         MakeEntry(0, ColouredSquare(0, 0, 10, 0xFFFFFFFF), nullptr),
                                         MakeEntry(17, {LitSquare(0, 0, 10)}, {nullptr})});
    }
    // The queues are emptied first, as they can still name meshes of the pack that is dropped at
    // the end. The renderer is still alive at that point.
    void TearDown() override {
        ClearDrawQueues();
        g_gameState.scene = 0;
        g_mirrorAllowed = 0;
        pack_.reset();
    }
    MeshId Mesh(int member) const { return pack_->Id(member); }

    // Declared before the pack so that it is destroyed after it.
    GlRenderer gl_;
    std::unique_ptr<TestPack> pack_;
};

// The middle of the presented picture (the present leaves its viewport on the picture).
Pixel PresentedMiddle() {
    GLint fit[4] = {};
    glGetIntegerv(GL_VIEWPORT, fit);
    uint32_t argb = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(fit[0] + fit[2] / 2, fit[1] + fit[3] / 2, 1, 1, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, &argb);
    return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
}

TEST_F(ScreenEffectsPictures, GammaRampMapsTheGreyRampAtPresent) {
    CGammaControl gamma;
    gamma.Init();
    ASSERT_TRUE(gamma.SupportsFullScreenGamma());
    static constexpr int kGreys[] = {0, 32, 64, 96, 128, 160, 192, 224, 255};
    // One clear and one present for each grey, so the pixel read back has passed through the ramp
    // exactly once.
    const auto presentGrey = [](int grey) {
        const uint32_t g = uint32_t(grey);
        g_d3dDevice->Clear(0, nullptr, kClearTarget, 0xFF000000u | g << 16 | g << 8 | g, 1, 0);
        g_d3dDevice->Present();
        return PresentedMiddle();
    };
    // Takes a formula from 0..1 to a light level, clamps it and rounds it to 0..255. All three
    // channels must agree, so a ramp that tinted the picture would fail as well.
    const auto expectRamp = [&](const char* what, auto formula) {
        for (int grey : kGreys) {
            const int v = int(std::lround(std::clamp(formula(grey / 255.0), 0.0, 1.0) * 255));
            EXPECT_TRUE(Near(presentGrey(grey), {v, v, v})) << what << " " << grey;
        }
    };
    gamma.SetBrightness(9);
    const GammaRamp level9 = gamma.Ramp();
    // The expected value is read from the control's own 16-bit red table: x × 255 recovers the
    // grey as an index, and 65535 scales the entry to 0..1. This checks that the present applies
    // the table, while the fixed value below checks the table itself.
    const auto ramp9 = [&](double x) { return level9.red[int(std::lround(x * 255))] / 65535.0; };
    expectRamp("level 9", ramp9);
    // 196 / 255 is 0.769. This number does not come from the ramp, so a wrong table cannot agree
    // with itself here.
    EXPECT_TRUE(Near(presentGrey(128), {196, 196, 196})) << "128 at about 0.77";
    gamma.SetBrightness(3);
    // At level 3 the output equals the input.
    expectRamp("level 3", [](double x) { return x; });
    gamma.SetBrightness(9);
    gamma.Flash(10);
    // The flash inverts and compresses the greys: at 10 the formula is 1 - x / 2, so grey 64 comes
    // out as 223 and black comes out white. At 20 it is a full inversion, and 64 gives 191.
    expectRamp("flash 10", [](double x) { return 1 - 10 * x * 0.05; });
    gamma.Flash(20);
    expectRamp("flash 20", [](double x) { return 1 - x; });
    // Ends the flash by bringing back the ramp of the brightness level set before it, level 9.
    gamma.Reapply();
    expectRamp("reapplied", ramp9);
    // Leaves the neutral ramp behind.
    gamma.SetBrightness(3);
}

TEST_F(ScreenEffectsPictures, StreaksDarkenByTheirAlphaWhereTheySteppedTo) {
    ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
    ASSERT_TRUE(IsTexturePackLoaded(0) || LoadTexturePack(0));
    const TexEntry* dot = LookupTexture(MakeTextureHandle(0, 5));
    ASSERT_NE(dot, nullptr);
    // The dot texture's alpha near its middle, which a 4-pixel quad's centre samples.
    Texture* texture = dot->texture->DeviceTexture();
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, kLockReadOnly), kOk);
    const int tw = int(texture->Width()), th = int(texture->Height());
    // Both start at the opposite extreme, so the first texel sets them. The range over the middle
    // half of the texture bounds what the centre of a streak can sample, whatever the filtering
    // picks there.
    int lowAlpha = 255, highAlpha = 0;
    for (int y = th / 4; y < th * 3 / 4; ++y)
        for (int x = tw / 4; x < tw * 3 / 4; ++x) {
            // Takes the rows as tightly packed 32-bit texels with the alpha in the top byte.
            const int a = int(static_cast<const uint32_t*>(locked.bits)[y * tw + x] >> 24);
            lowAlpha = std::min(lowAlpha, a);
            highAlpha = std::max(highAlpha, a);
        }
    texture->UnlockRect(0);

    CStreakOverlay overlay;
    ASSERT_TRUE(overlay.Create(true));
    overlay.UpdateEnable();
    ASSERT_TRUE(overlay.IsOn());
    // Six streaks at angles of a seed of the test's own, apart from each other: where two
    // overlap, the picture is darker than either makes it.
    GameSrand(2026);
    overlay.EmitSix();
    constexpr int kSteps = 4;
    for (int k = 0; k < kSteps; ++k) overlay.Update();
    // Two squares of this side cannot overlap when their centres are at least a side apart in x or
    // in y. The formula below holds for a single layer only, so an overlap has to stop the test.
    const float side = 2 * overlay.HalfSize();
    for (int i = 0; i < overlay.LiveCount(); ++i)
        for (int j = 0; j < i; ++j) {
            const StreakParticle &a = overlay.Live(i), &b = overlay.Live(j);
            ASSERT_TRUE(std::abs(a.x - b.x) >= side || std::abs(a.y - b.y) >= side) << i << " " << j;
        }
    // On white, the loss of brightness measures the streak's alpha directly.
    g_d3dDevice->Clear(0, nullptr, kClearTarget, 0xFFFFFFFFu, 1, 0);
    g_d3dDevice->BeginScene();
    overlay.Draw();
    g_d3dDevice->EndScene();
    SavePicture("streaks");
    for (int i = 0; i < overlay.LiveCount(); ++i) {
        const StreakParticle& p = overlay.Live(i);
        // A streak starts at alpha 20 and gains 24 with each update, so four steps give 116. Where
        // the texture's alpha is 255, white becomes 255 × (1 - 116 / 255) = 139, and a lower
        // texture alpha leaves it lighter.
        const int alpha = std::min(20 + 24 * kSteps, 255);
        ASSERT_EQ(p.alpha, alpha);
        const Pixel got = gl_.At(int(std::floor(p.x)), int(std::floor(p.y)));
        const int darkest = int(255 * (1 - alpha / 255.0 * highAlpha / 255.0));
        const int lightest = int(255 * (1 - alpha / 255.0 * lowAlpha / 255.0));
        EXPECT_GE(got.r, darkest - 3) << i;
        EXPECT_LE(got.r, lightest + 3) << i;
        // Equal red and blue show that the streak darkens without tinting.
        EXPECT_EQ(got.r, got.b);
    }
    ClearDrawQueues();
}

// Red on the mirror camera's left, green on its right; the main camera looks the other way.
void MirrorScene(MeshId red, MeshId green) {
    LookFromOrigin({0, 0, 100});
    g_mirrorCamera.view = MatrixLookAtRH({0, 0, 0}, {0, 0, -100}, {0, 1, 0});
    QueueAt(red, 0, -100, 0, -100);
    QueueAt(green, 0, 100, 0, -100);
}


class MirrorPictures : public ScreenEffectsPictures,
                       public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The test parameter is already available while the fixture is being constructed, so each
    // resolution gets a renderer of its own size.
    MirrorPictures() : ScreenEffectsPictures(GetParam().first, GetParam().second) {}
};

TEST_P(MirrorPictures, ShowsTheSceneBehindSwappedNearTheTop) {
    const auto [width, height] = GetParam();
    // The mirror's rectangle cut down to whole pixels: at 640 × 480 it is 384 × 86 from (128, 9).
    // The sample below it is taken at y0 + h + 1, as the cut fractions can add up to a row: 9.6 +
    // 86.4 is 96, while y0 + h is 95.
    const int x0 = int(width * 0.2f), y0 = int(height * 0.02f);
    const int w = int(width * 0.6f), h = int(height * 0.18f);
    // Both the option and the allowed flag are turned on for the mirror to show.
    g_optionRecord.CycleExRenderMode(1);
    g_mirrorAllowed = 1;
    MirrorScene(Mesh(0), Mesh(1));
    RenderFrame();
    SavePicture("mirror_" + std::to_string(width));
    ASSERT_TRUE(g_exRender->IsMirrorShown());
    // Inside: green (the camera's right) on the left, red on the right.
    for (int y : {y0 + 2, y0 + h / 2, y0 + h - 3}) {
        EXPECT_TRUE(Near(gl_.At(x0 + 2, y), {0, 255, 0})) << y;
        EXPECT_TRUE(Near(gl_.At(x0 + w / 2 - 3, y), {0, 255, 0})) << y;
        EXPECT_TRUE(Near(gl_.At(x0 + w / 2 + 2, y), {255, 0, 0})) << y;
        EXPECT_TRUE(Near(gl_.At(x0 + w - 3, y), {255, 0, 0})) << y;
    }
    // Outside the rest of the frame is what the main camera sees: nothing.
    for (auto [x, y] : {std::pair{x0 - 1, y0 + h / 2}, {x0 + w, y0 + h / 2}, {width / 2, y0 - 1},
                        {width / 2, y0 + h + 1}, {width / 2, height / 2}})
        EXPECT_TRUE(Near(gl_.At(x, y), {0, 0, 0})) << x << "," << y;
    // The next frame without the mirror still draws its meshes (culling is as before).
    g_optionRecord.CycleExRenderMode(0);
    LookFromOrigin({0, 0, -100});
    QueueAt(Mesh(0), 0, -100, 0, -100);
    QueueAt(Mesh(1), 0, 100, 0, -100);
    RenderFrame();
    // Now the main camera faces the squares, so they are not swapped: the red one at x = -100 is
    // on the left.
    EXPECT_TRUE(Near(gl_.At(width / 4, height / 2), {255, 0, 0}));
    EXPECT_TRUE(Near(gl_.At(width * 3 / 4, height / 2), {0, 255, 0}));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, MirrorPictures,
                         ::testing::Values(std::pair{640, 480}, std::pair{1024, 768}));

// A lit-list square filling the screen at light value 0.02, and what the renderer's lit path
// draws of it on black: the glow source.
constexpr float kGlowLight = 0.02f;

// At depth 50 the square reaches past all the edges of the picture, so each glare tap around the
// centre reads the same value and the sum is a plain multiple of it.
void QueueGlowSource(MeshId lit) {
    LoadTopMatrix(MatrixTranslation(0, 0, -50));
    QueueLitMesh(lit, kGlowLight);
    LoadTopMatrix(MatrixIdentity());
}

// Draws the lit queue by itself, without RenderFrame, so no glare pass takes part and the result
// is the bare source value the glare tests start from. The queue is cleared afterwards so that
// this light does not also appear in the next frame.
int GlowSourceValue(GlRenderer& gl, MeshId lit) {
    LookFromOrigin({0, 0, -100});
    QueueGlowSource(lit);
    g_d3dDevice->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1, 0);
    g_d3dDevice->BeginScene();
    DrawLitQueue();
    g_d3dDevice->EndScene();
    ClearDrawQueues();
    return gl.At(320, 240).r;
}

// With the light off the frame is still rendered, since the afterglow only fades as frames are
// drawn.
int GlareFrame(GlRenderer& gl, MeshId lit, bool lightOn) {
    LookFromOrigin({0, 0, -100});
    if (lightOn) QueueGlowSource(lit);
    RenderFrame();
    return gl.At(320, 240).r;
}

TEST_F(ScreenEffectsPictures, GlareAddsTheFourTapSumAndAnAfterglowThatFades) {
    ReplaceScreenEffects(3);
    ASSERT_FALSE(g_exRender->IsHighQuality());
    ASSERT_TRUE(g_exRender->Flags() & kExGlareOn);
    const int c = GlowSourceValue(gl_, Mesh(3));
    // Above 2 so that the sums stand out from the tolerance of 3, below 20 so that the first sum,
    // at most 76, is not clipped.
    ASSERT_GT(c, 2);
    ASSERT_LT(c, 20);
    // B = source + A' × 50/255 (the afterglow at level 3), A = the four taps of B.
    int glow = 0;
    // The light is on for six frames and off for six. With c = 5 the glow goes 20, 36, 48, 56, 64,
    // 72, and the first dark frame gives round(72 × 50 / 255) = 14, times 4 = 56. The model feeds
    // each frame's result into the next, so it must be stepped in the same order as the drawing.
    for (int frame = 1; frame <= 12; ++frame) {
        const bool on = frame <= 6;
        const int b = (on ? c : 0) + int(std::lround(glow * 50 / 255.0));
        glow = std::min(255, 4 * b);
        EXPECT_NEAR(GlareFrame(gl_, Mesh(3), on), glow, 3) << frame;
        if (frame == 6) SavePicture("glare_normal_lit");
        if (frame == 9) SavePicture("glare_normal_fading");
    }
    EXPECT_GT(glow, 0) << "a light switched off fades over several frames";
}

TEST_F(ScreenEffectsPictures, AGlowOnlyMeshGlowsThroughTheGlareAndIsDrawnNowhereElse) {
    ReplaceScreenEffects(3);
    const auto frame = [&] {
        LookFromOrigin({0, 0, -100});
        LoadTopMatrix(MatrixTranslation(0, 0, -50));
        QueueAlphaMesh(Mesh(4), kAlphaModeGlare);
        LoadTopMatrix(MatrixIdentity());
        RenderFrame();
        return gl_.At(320, 240).r;
    };
    // The first glare has no afterglow yet: the four-tap sum of the grey.
    EXPECT_NEAR(frame(), 4 * kDim, 3);
    SavePicture("glare_glow_only");
    // With the glare held back the pixel must be black: the mesh is not drawn in the ordinary
    // scene either.
    g_exRender->ClearGlareReady();
    EXPECT_EQ(frame(), 0);
    g_exRender->SetGlareReady();
    // The object is only set aside, so the pointer must go back into the global. The check in
    // between does not end the test on failure, so it does.
    CExRender* ex = g_exRender;
    g_exRender = nullptr;
    EXPECT_EQ(frame(), 0);
    g_exRender = ex;
}

TEST_F(ScreenEffectsPictures, HighQualityGlareHasNineTapsAndNoAfterglow) {
    ReplaceScreenEffects(4);
    ASSERT_TRUE(g_exRender->IsHighQuality());
    const int c = GlowSourceValue(gl_, Mesh(3));
    // No afterglow means the same value in each frame: with c = 5 it is 45 three times over, and
    // the first frame without the light is already dark.
    for (int frame = 1; frame <= 3; ++frame)
        EXPECT_NEAR(GlareFrame(gl_, Mesh(3), true), std::min(255, 9 * c), 3) << frame;
    SavePicture("glare_high");
    EXPECT_NEAR(GlareFrame(gl_, Mesh(3), false), 0, 1);
}

TEST_F(ScreenEffectsPictures, GlareWaitsWhileNotReady) {
    ReplaceScreenEffects(3);
    // The renderer's ordinary path for the lit list, as without the screen effects.
    CExRender* ex = g_exRender;
    g_exRender = nullptr;
    const int plain = GlareFrame(gl_, Mesh(3), true);
    g_exRender = ex;
    ASSERT_GT(plain, 0);
    g_exRender->ClearGlareReady();
    // Exactly equal, not just near: while not ready, the frame must take the ordinary lit path.
    EXPECT_EQ(GlareFrame(gl_, Mesh(3), true), plain);
    g_exRender->SetGlareReady();
    EXPECT_NE(GlareFrame(gl_, Mesh(3), true), plain);
}

// The squares meet at x = 0, column 320, and at depth 50 they fill the picture between them. With
// the same mesh on both sides the whole picture is one colour.
void BlurFrame(MeshId left, MeshId right) {
    LookFromOrigin({0, 0, -100});
    QueueAt(left, 0, -100, 0, -50);
    QueueAt(right, 0, 100, 0, -50);
    RenderFrame();
}

TEST_F(ScreenEffectsPictures, BlurBlendsTheHistoryAndFadesOverFortySteps) {
    ReplaceScreenEffects(3);
    CExRender& ex = *g_exRender;
    ASSERT_FALSE(ex.IsHighQuality());
    ASSERT_TRUE(ex.Flags() & kExBlurOn);
    constexpr float kStrength = 224;
    ex.StartMotionBlur(kStrength);
    BlurFrame(Mesh(0), Mesh(0));
    // The first blurred frame has no history to blend in, so it is plain red, and it becomes the
    // history for the next one.
    EXPECT_TRUE(Near(gl_.At(320, 240), {255, 0, 0}));
    ex.StartMotionBlur(kStrength);
    BlurFrame(Mesh(1), Mesh(1));
    SavePicture("blur_normal_running");
    // The strength is the share of the history: 224 / 255 of the red frame and the rest of the
    // green one, about (224, 31, 0).
    const Pixel running = Lerp({0, 255, 0}, {255, 0, 0}, kStrength / 255);
    EXPECT_TRUE(Near(gl_.At(320, 240), running));
    EXPECT_TRUE(Near(gl_.At(3, 3), running));
    // Each StopMotionBlur call moves the fade on by one step, so it is called once for each frame.
    // The blend is always with the last running picture, not with the previous faded one. At step
    // 20 the weight is 20 × 224 × 0.025 = 112, giving about (98, 156, 0). At step 40 it reaches 0,
    // and step 41 shows that it stays there.
    for (int step = 1; step <= 41; ++step) {
        ex.StopMotionBlur();
        BlurFrame(Mesh(1), Mesh(1));
        const int a = std::max(0, int((40 - step) * kStrength * 0.025f));
        EXPECT_TRUE(Near(gl_.At(320, 240), Lerp({0, 255, 0}, running, a / 255.0))) << step;
        if (step == 20) SavePicture("blur_normal_fading");
    }
    EXPECT_EQ(ex.FadeCounter(), 0);
}

TEST_F(ScreenEffectsPictures, AStillSceneNeverDriftsUnderTheBlur) {
    ReplaceScreenEffects(3);
    CExRender& ex = *g_exRender;
    ex.DisableMotionBlur();
    BlurFrame(Mesh(0), Mesh(1));
    Pixel plain[8];
    // These eight pixels straddle the red and green seam at column 320. A history sampled slightly
    // off its pixels would smear the seam a little further with each frame, which 30 frames would
    // make visible.
    for (int i = 0; i < 8; ++i) plain[i] = gl_.At(316 + i, 240);
    ex.EnableMotionBlur();
    for (int frame = 0; frame < 30; ++frame) {
        ex.StartMotionBlur(224);
        BlurFrame(Mesh(0), Mesh(1));
    }
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Near(gl_.At(316 + i, 240), plain[i], 1)) << 316 + i;
}

TEST_F(ScreenEffectsPictures, HighQualityBlurKeepsTheCentreSharpAndBlendsTheEdges) {
    ReplaceScreenEffects(4);
    CExRender& ex = *g_exRender;
    ASSERT_TRUE(ex.IsHighQuality());
    ASSERT_EQ(ex.GlareLevel(), 3);
    ex.StartMotionBlur(224);
    BlurFrame(Mesh(0), Mesh(0));
    ex.StartMotionBlur(224);
    BlurFrame(Mesh(1), Mesh(1));
    SavePicture("blur_high_running");
    const Pixel green = {0, 255, 0};
    const Pixel trail = Lerp(green, {255, 0, 0}, 224 / 255.0);
    // The history's weight depends on the place in the picture: none at the centre, the full trail
    // at the left edge, and 64 / 255 of the trail at column 287, about (56, 198, 0).
    EXPECT_TRUE(Near(gl_.At(320, 240), green));
    EXPECT_TRUE(Near(gl_.At(0, 240), trail));
    EXPECT_TRUE(Near(gl_.At(287, 240), Lerp(green, trail, 64 / 255.0)));
}

// Where a frame's small light stands: in view, queued behind a wall, queued off screen, in
// view but switched off (light value 0).
enum class LightPlace { kInView, kBehindWall, kOffScreen, kSwitchedOff };
// The runs of hidden, off-screen and dark steps give the afterglow frames to fade in, and the
// light comes back into view after each kind of absence, so both stopping and resuming the passes
// are covered.
constexpr LightPlace kLightSteps[] = {
    LightPlace::kInView,      LightPlace::kInView,      LightPlace::kBehindWall,
    LightPlace::kBehindWall,  LightPlace::kBehindWall,  LightPlace::kOffScreen,
    LightPlace::kInView,      LightPlace::kOffScreen,   LightPlace::kOffScreen,
    LightPlace::kInView,      LightPlace::kSwitchedOff, LightPlace::kSwitchedOff,
    LightPlace::kSwitchedOff, LightPlace::kInView};

// The largest difference in a single channel, and the average over all channels of all pixels.
struct PictureDifference {
    int most = 0;
    double mean = 0;
};

// Expects b to hold at least as many pixels as a. Empty pictures give zero for both figures.
PictureDifference Compare(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
    PictureDifference difference;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int d : {a[i].r - b[i].r, a[i].g - b[i].g, a[i].b - b[i].b}) {
            difference.most = std::max(difference.most, std::abs(d));
            sum += std::abs(d);
        }
    difference.mean = a.empty() ? 0 : sum / (3.0 * double(a.size()));
    return difference;
}

// Indexed by the effect level, 0 to 4. The names become parts of test names, so they may hold only
// letters, digits and underscores.
const char* const kEffectLevelNames[] = {"hi_performance", "performance", "quality",
                                         "hi_quality", "max_quality"};

// Frame by frame within 4/255 in every channel and 0.5/255 on average.
void ExpectSameFrames(const std::vector<std::vector<Pixel>>& reference,
                      const std::vector<std::vector<Pixel>>& frames) {
    // The lengths are checked first because the loop indexes both lists by the same frame number.
    ASSERT_EQ(reference.size(), frames.size());
    for (size_t frame = 0; frame < frames.size(); ++frame) {
        const PictureDifference difference = Compare(reference[frame], frames[frame]);
        EXPECT_LE(difference.most, 4) << "frame " << frame + 1;
        EXPECT_LE(difference.mean, 0.5) << "frame " << frame + 1;
    }
}

std::string LevelName(const ::testing::TestParamInfo<int>& info) {
    return kEffectLevelNames[info.param];
}

class GlareAtEachLevel : public ScreenEffectsPictures, public ::testing::WithParamInterface<int> {
protected:
    // The light's steps drawn by a fresh screen effects object from the same random numbers;
    // the frames as read back.
    std::vector<std::vector<Pixel>> Frames(bool leaveOutDark) {
        ReplaceScreenEffects(GetParam());
        g_exRender->SetGlareLeavesOutDark(leaveOutDark);
        // The same seed and a fresh effects object make the two runs start alike, so a difference
        // between them can only come from the flag.
        GameSrand(7);
        std::vector<std::vector<Pixel>> frames;
        for (LightPlace place : kLightSteps) {
            LookFromOrigin({0, 0, -100});
            QueueAt(Mesh(1), 0, -120, 80, -200);
            // The wall at depth 30 stands in front of the light at depth 50 and covers the whole
            // picture. The light is still queued: it is hidden by depth, not left out.
            if (place == LightPlace::kBehindWall) QueueAt(Mesh(0), 0, 0, 0, -30);
            // At x = 20 the light's centre lands at column 320 + 240 × 20 / 50 = 416, row 288. At
            // x = 900 it is thousands of pixels to the right of the picture.
            LoadTopMatrix(MatrixTranslation(place == LightPlace::kOffScreen ? 900.0f : 20.0f,
                                            -10, -50));
            QueueLitMesh(Mesh(7), place == LightPlace::kSwitchedOff ? 0.0f : 0.5f);
            LoadTopMatrix(MatrixIdentity());
            RenderFrame();
            frames.push_back(gl_.Read());
            const int step = int(frames.size());
            // Steps 2, 4 and 12 are one each of the light in view, behind the wall and switched
            // off.
            if (leaveOutDark && (step == 2 || step == 4 || step == 12))
                SavePicture(std::string("glare_steps_") + kEffectLevelNames[GetParam()] + "_" +
                            std::to_string(step));
        }
        return frames;
    }
};

// The glare leaves out its passes when no queued source can reach the picture; every frame is
// the one drawn with all the passes, a light coming, hidden, gone, switched off and fading.
TEST_P(GlareAtEachLevel, LeavingOutUnreachedSourcesKeepsEveryFrame) {
    const auto plain = Frames(false);
    ExpectSameFrames(plain, Frames(true));
    if (GetParam() >= 1) {
        // Row 288, column 415, beside the light's centre in the first frame. Without this check
        // two runs that both drew no light would also count as equal.
        const Pixel lit = plain[0][size_t(288 * 640 + 415)];
        EXPECT_GT(lit.r, 200) << "the light shows in view";
    }
}

INSTANTIATE_TEST_SUITE_P(EffectLevels, GlareAtEachLevel, ::testing::Range(0, 5), LevelName);

// The race field at 1024 × 768 with a steady boost flame glowing over the player's machine: the
// frames drawn with the glare leaving out unreached sources against those drawn with all its
// passes.
class RaceGlareAtEachLevel : public ::testing::TestWithParam<int> {
protected:
    static constexpr int kWidth = 1024, kHeight = 768, kFrames = 4;
    static constexpr int kFlamePack = 48;
    static constexpr MeshId kSteadyFlame = MakeMeshId(kFlamePack, 52);
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
        ASSERT_TRUE(testing_support::SetUpRaceField());
        ASSERT_TRUE(IsModelPackLoaded(kFlamePack) || LoadModelPack(kFlamePack));
        // The first frame is drawn before any glare pass has left its linear filtering on
        // sampler 0 and differs from the next ones, whatever the glare does: every compared
        // frame comes after it.
        QueueFrame();
        RenderFrame();
    }
    // Queues the field and then the flame, scaled by 4 and 12 units above the player's car. The
    // flame goes in twice, as an ordinary mesh and as a lit one: the second is the glare's source.
    static void QueueFrame() {
        testing_support::QueueRaceField();
        const Vector3& at = g_gameState.racers[g_gameState.playerRacer].car.position;
        LoadTopMatrix(MatrixScaling(4, 4, 4) * MatrixTranslation(at.x, at.y + 12, at.z));
        QueueMesh(kSteadyFlame);
        QueueLitMesh(kSteadyFlame, 0.09f);
        LoadTopMatrix(MatrixIdentity());
    }
    void TearDown() override {
        ClearDrawQueues();
        testing_support::TearDownRaceField();
        g_gameState.scene = 0;
    }
    std::vector<std::vector<Pixel>> Frames(bool leaveOutDark) {
        ReplaceScreenEffects(GetParam());
        g_exRender->SetGlareLeavesOutDark(leaveOutDark);
        GameSrand(7);
        std::vector<std::vector<Pixel>> frames;
        for (int frame = 0; frame < kFrames; ++frame) {
            QueueFrame();
            RenderFrame();
            frames.push_back(gl_.Read());
        }
        if (leaveOutDark) SavePicture(std::string("race_glare_") + kEffectLevelNames[GetParam()]);
        return frames;
    }

    GlRenderer gl_{kWidth, kHeight};
};

TEST_P(RaceGlareAtEachLevel, LeavingOutUnreachedSourcesKeepsEveryFrame) {
    const auto plain = Frames(false);
    ExpectSameFrames(plain, Frames(true));
    // The last frame is sampled to make sure that a glowing flame was really compared.
    EXPECT_GT(plain.back()[size_t(440 * kWidth + 530)].r, 200) << "the flame shows in view";
}

INSTANTIATE_TEST_SUITE_P(EffectLevels, RaceGlareAtEachLevel, ::testing::Range(0, 5), LevelName);

// Each pass puts the state back for what follows it: a scene mesh in the next frame, an
// instrument mesh after the mirror and the blur, and a printed string at the end of the frame.
struct PassCase {
    const char* name;
    int effectLevel;
    bool glare, mirror, blur;
};

class AfterEachPass : public ScreenEffectsPictures,
                      public ::testing::WithParamInterface<PassCase> {};

// Counts the pixels whose red is above half. Anything bright counts, so the rectangle must hold
// nothing but the text: the two squares of the test below lie clear of it.
int InkIn(GlRenderer& gl, int x0, int y0, int w, int h) {
    int lit = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) lit += gl.At(x, y).r > 128;
    return lit;
}

TEST_P(AfterEachPass, AMeshAndAPrintedStringAreStillDrawn) {
    const PassCase& pass = GetParam();
    ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
    ASSERT_TRUE(IsTexturePackLoaded(0) || LoadTexturePack(0));
    ReplaceScreenEffects(pass.effectLevel);
    CExRender& ex = *g_exRender;
    if (!pass.glare) ex.DisableGlare();
    ASSERT_EQ(bool(ex.Flags() & kExGlareOn), pass.glare);
    g_optionRecord.CycleExRenderMode(pass.mirror ? 1 : 0);
    g_mirrorAllowed = pass.mirror ? 1 : 0;

    // A font manager local to the test stands in for the global one while the frames are drawn.
    // The global must be put back before this one goes out of scope, and the checks in between do
    // not end the test early.
    CFontGroupManager fonts;
    ASSERT_EQ(fonts.Init(4), 1);
    ASSERT_EQ(fonts.CreateGroup(0, 16, 2), 0);
    fonts.SetPos(280, 300);
    fonts.SetColor(0xFFFFFFFFu);
    ASSERT_GE(fonts.Print("ABC"), 0);
    CFontGroupManager* shown = g_fontGroups;
    g_fontGroups = &fonts;
    // The first frame shows what the pass does to the things drawn after it, the second also what
    // it does to the scene mesh of the next frame. For the blur, the second frame is the first one
    // with a history.
    for (int frame = 0; frame < 2; ++frame) {
        if (pass.blur) ex.StartMotionBlur(224);
        LookFromOrigin({0, 0, -100});
        g_mirrorCamera.view = MatrixLookAtRH({0, 0, 0}, {0, 0, 100}, {0, 1, 0});
        // Lands at column 320 - 240 × 80 / 100 = 128, row 240 + 240 × 60 / 100 = 384, the first
        // sample point.
        QueueAt(Mesh(5), 0, -80, -60, -100);
        // The sample for this one, (552, 385), is about 5.8 pixels per unit from the centre
        // instead of 2.4, so the instrument layer is not seen through the projection set by
        // LookFromOrigin.
        QueueAt(Mesh(6), kLayerInstruments, 40, -25, -100);
        RenderFrame();
        EXPECT_EQ(ex.IsMirrorShown(), pass.mirror);
        EXPECT_TRUE(Near(gl_.At(128, 384), {0, 255, 0})) << pass.name << " frame " << frame;
        EXPECT_TRUE(Near(gl_.At(552, 385), {255, 255, 255})) << pass.name << " frame " << frame;
        EXPECT_GT(InkIn(gl_, 280, 300, 100, 40), 60) << pass.name << " frame " << frame;
    }
    SavePicture(std::string("after_") + pass.name);
    g_fontGroups = shown;
    // The option outlives the test and TearDown does not reset it, so the mirror mode is turned
    // off here.
    g_optionRecord.CycleExRenderMode(0);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, AfterEachPass,
    ::testing::Values(PassCase{"mirror", 3, false, true, false},
                      PassCase{"glare_normal", 3, true, false, false},
                      PassCase{"glare_high", 4, true, false, false},
                      PassCase{"blur_normal", 3, false, false, true},
                      PassCase{"blur_high", 4, false, false, true}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

}  // namespace

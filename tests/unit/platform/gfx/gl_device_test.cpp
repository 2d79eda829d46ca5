// The GL device on Mesa's software rasteriser without a display (SDL's offscreen driver):
// scenes drawn, pixels read back from the back buffer and from the presented window.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/gfx/direct3d.h"
#include "platform/gfx/gl_device.h"
#include "platform/window/window.h"
#include "platform/window/window_events.h"
#include "support/gfx_scenes.h"

using namespace platform::gfx;

namespace {

// Registered as the window class's procedure, it hands every message to the default handler, so
// nothing the window receives changes a test's outcome.
intptr_t TestWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) {
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

// Alpha defaults to 255 so an expected colour can be written as three numbers. Near leaves alpha
// out of the comparison.
struct Pixel {
    int r, g, b, a = 255;
};

// Splits a word laid out as 0xAARRGGBB: 0x80FF0000 becomes red 255, green 0, blue 0, alpha 128.
// Both At and WindowAt deliver their words in this layout.
Pixel Unpack(uint32_t argb) {
    return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24)};
}

::testing::AssertionResult Near(Pixel actual, Pixel expected, int tolerance = 2) {
    // Each channel is compared by itself, so a difference of 2 in all three still passes at the
    // default tolerance. Tests whose colours need no rounding pass 0 to demand the exact value.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", "
                                         << actual.b << ") wanted (" << expected.r << ", "
                                         << expected.g << ", " << expected.b << ")";
}

// A test calls Open, draws through device_, then looks at the result with At (back buffer) or
// WindowAt (what Present put in the window). All of them share the one window, Direct3D object and
// device held in the fields, so a second Open needs a Close before it.
class GlDeviceTest : public ::testing::Test {
protected:
    // Video and the GL library stay loaded until the process ends (SDL would unload GL with
    // each window), so the leak checker can still name Mesa's own allocations.
    static void SetUpTestSuite() {
        // Both variables have to be in the environment before the next statement brings up video
        // and loads GL, because SDL and Mesa read them while starting.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // A function-local static runs its initialiser once per process, so the class is
        // registered and the library loaded a single time even if the suite is set up again. The
        // assertion below still checks the stored result each time.
        static const bool loaded = platform::RegisterWindowClass({"VLMRGFX", TestWindowProc, 0}) &&
                                   SDL_GL_LoadLibrary(nullptr) == 0;
        ASSERT_TRUE(loaded);
    }

    // Runs after a failed assertion too, and also after a test that has already closed or cleared
    // some of the objects, which the null checks in Close allow for.
    void TearDown() override { Close(); }

    // The ASSERT macros return from the function they stand in and need it to be void, so the
    // window and device are handed over through the fields. The window size and back buffer size
    // are separate arguments because Present scales one into the other.
    void Open(int windowWidth, int windowHeight, uint32_t width, uint32_t height,
              bool windowed = true) {
        window_ = platform::CreateAppWindow("VLMRGFX", "gfx", 0, 0, windowWidth, windowHeight);
        ASSERT_NE(window_, nullptr);
        d3d_ = CreateDirect3D(31);
        PresentParameters parameters;
        parameters.backBufferWidth = width;
        parameters.backBufferHeight = height;
        parameters.backBufferFormat = kFmtX8R8G8B8;
        parameters.windowed = windowed;
        parameters.enableAutoDepthStencil = true;
        parameters.autoDepthStencilFormat = kFmtD24S8;
        ASSERT_EQ(d3d_->CreateDevice(0, kDevTypeHal, window_, kCreateHardwareVertexProcessing,
                                     &parameters, &device_),
                  kOk);
    }

    // Goes in the reverse order of Open: device, then Direct3D, then the window they were made
    // for. Each pointer is set to null as it goes, so a second call does nothing and the objects a
    // test has already released are skipped.
    void Close() {
        if (device_) device_->Release();
        device_ = nullptr;
        if (d3d_) d3d_->Release();
        d3d_ = nullptr;
        if (window_) platform::DestroyAppWindow(window_);
        window_ = nullptr;
    }

    // The layer presets' blending, which fragments of alpha 1 leave unchanged.
    void BlendBySourceAlphaPastAnAlphaTest() {
        device_->SetRenderState(kRsAlphaBlendEnable, 1);
        device_->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        device_->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
        device_->SetRenderState(kRsAlphaTestEnable, 1);
        // With reference 1 and greater-or-equal, alpha 0 is the one value dropped; alpha 1 to 255
        // goes on to blending.
        device_->SetRenderState(kRsAlphaRef, 1);
        device_->SetRenderState(kRsAlphaFunc, kCmpGreaterEqual);
    }

    // The back buffer's pixel, rows top first.
    Pixel At(int x, int y) {
        // The whole back buffer is read once and kept, so later calls cost nothing but also don't
        // see later drawing. A test that draws again after a call to At has to clear pixels_
        // first.
        if (pixels_.empty()) {
            Surface* back = nullptr;
            device_->GetBackBuffer(0, 0, kBackBufferMono, &back);
            LockedRect locked;
            EXPECT_EQ(back->LockRect(&locked, nullptr, kLockReadOnly), kOk);
            width_ = int(back->Width());
            auto* words = static_cast<uint32_t*>(locked.bits);
            // The copy takes width times height words in one run, which counts on the locked rows
            // following each other without padding.
            pixels_.assign(words, words + width_ * back->Height());
            back->UnlockRect();
            back->Release();
        }
        return Unpack(pixels_[y * width_ + x]);
    }

    // The presented window's pixel, rows top first.
    Pixel WindowAt(int x, int y) {
        // Unlike At, this reads GL directly and keeps nothing, so each call shows the window as it
        // is now. Framebuffer 0 is the window itself, and the call leaves it bound for reading.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(platform::SdlWindowOf(window_), &w, &h);
        uint32_t argb = 0;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // GL counts rows from the bottom, so row y from the top is h - 1 - y: in a 480-row window,
        // row 0 is read as 479. BGRA with the reversed packed type gives 0xAARRGGBB, as Unpack
        // expects.
        glReadPixels(x, h - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &argb);
        return Unpack(argb);
    }

    platform::WindowHandle window_ = nullptr;
    Direct3D* d3d_ = nullptr;
    Device* device_ = nullptr;
    // The back buffer as At last read it, row by row from the top and width_ words to a row; empty
    // means it must be read again. Close leaves it alone, so a test that reopens the device and
    // uses At has to clear it.
    std::vector<uint32_t> pixels_;
    int width_ = 0;
};

TEST_F(GlDeviceTest, LightsATexturedTriangleListWithLightZeroAndAMaterial) {
    Open(640, 480, 640, 480);
    // The texel is (255, 255, 128), so the expected colours below are that times the light. The
    // facing side works out at 0.75, 0.5 and 0.75 (255 × 0.75 = 191, 128 × 0.75 = 96), the side
    // turned away at 0.25, 0.25 and 0.
    Texture* texture = gfx_scenes::MakeTexture(device_, 2, 2, std::vector<uint32_t>(4, 0xFFFFFF80));
    gfx_scenes::LitTexturedScene(device_, texture);
    // Facing the light: texture × (ambient + diffuse); turned away: texture × ambient.
    EXPECT_TRUE(Near(At(224, 240), {191, 128, 96}));
    EXPECT_TRUE(Near(At(416, 240), {64, 64, 0}));
    EXPECT_TRUE(Near(At(20, 20), {0, 0, 0}));
    texture->Release();
}

// A state set compiles its program once; colours and matrices select no code.
TEST_F(GlDeviceTest, ProgramsAreCompiledOncePerStateSetThatSelectsCode) {
    Open(640, 480, 640, 480);
    // The counters are read through the concrete class, so the test stops here if the device is of
    // another kind.
    auto* gl = dynamic_cast<GlDevice*>(device_);
    ASSERT_NE(gl, nullptr);
    device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    // Runs one draw in a scene of its own and returns how many programs it caused to be compiled.
    // Taking the difference keeps each expectation independent of what was compiled before it.
    auto compiledBy = [&](auto&& draw) {
        const uint64_t before = gl->Counters().programsCompiled;
        device_->BeginScene();
        draw();
        device_->EndScene();
        return gl->Counters().programsCompiled - before;
    };
    auto rect = [&] { gfx_scenes::DrawScreenRect(device_, 10, 10, 20, 20, 0xFFFF0000); };
    EXPECT_EQ(compiledBy(rect), 1u);
    EXPECT_EQ(compiledBy(rect), 0u);
    // Another place and another colour are only vertex data, so the program made for the first
    // rectangle serves again.
    EXPECT_EQ(compiledBy([&] { gfx_scenes::DrawScreenRect(device_, 30, 10, 40, 20, 0xFF00FF00); }), 0u);
    device_->SetRenderState(kRsTextureFactor, 0xFF123456);
    const Matrix moved = MatrixTranslation(1, 2, 3);
    device_->SetTransform(kTsWorld, &moved);
    EXPECT_EQ(compiledBy(rect), 0u);
    // An alpha test that every fragment of alpha 255 passes changes nothing over an opaque
    // rectangle and is left out; one that drops them selects code.
    device_->SetRenderState(kRsAlphaTestEnable, 1);
    EXPECT_EQ(compiledBy(rect), 0u);
    device_->SetRenderState(kRsAlphaFunc, kCmpLess);
    EXPECT_EQ(compiledBy(rect), 1u);
    device_->SetRenderState(kRsAlphaTestEnable, 0);
    // Going back to the earlier state set must find its program still cached, not replaced by the
    // one compiled for the failing alpha test.
    EXPECT_EQ(compiledBy(rect), 0u);
    // The picture is still drawn by the cached program after a present.
    device_->Present();
    EXPECT_EQ(compiledBy(rect), 0u);
    EXPECT_TRUE(Near(At(15, 15), {255, 0, 0}, 0));
    // This rectangle was drawn before the present and not again, so the check also needs the back
    // buffer to keep its contents across Present.
    EXPECT_TRUE(Near(At(35, 15), {0, 255, 0}, 0));
}

TEST_F(GlDeviceTest, FogTurnsFarGeometryToTheFogColour) {
    Open(640, 480, 640, 480);
    gfx_scenes::FogScene(device_);
    EXPECT_TRUE(Near(At(176, 240), {255, 255, 255}));
    // Halfway between the two other samples the white surface is half fogged: red stays 255 while
    // green and blue fall to about 128. The wider tolerance allows for the fog factor's rounding.
    EXPECT_TRUE(Near(At(320, 240), {255, 128, 128}, 4));
    EXPECT_TRUE(Near(At(464, 240), {255, 0, 0}));
}

TEST_F(GlDeviceTest, AlphaTestKeepsFragmentsAtOrAboveTheReference) {
    Open(640, 480, 640, 480);
    struct Case {
        uint32_t reference;
        bool drawn[5];
    };
    // The five columns are 8 pixels wide and sampled in the middle, column 3 at x = 28. Column 0
    // alone lies below reference 1, while only columns 3 and 4 reach 254.
    for (const Case& c : {Case{1, {false, true, true, true, true}},
                          Case{254, {false, false, false, true, true}}}) {
        // Without this the second case would be judged by the first case's pixels.
        pixels_.clear();
        gfx_scenes::AlphaTestScene(device_, c.reference);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(At(i * 8 + 4, 4).r, c.drawn[i] ? 255 : 0) << c.reference << " column " << i;
    }
}

TEST_F(GlDeviceTest, BlendsNormallyAndAdditively) {
    Open(640, 480, 640, 480);
    // The expected values fit red at alpha 128 over blue. Normal blending gives red 128 and leaves
    // 255 - 128 = 127 of the blue; additive blending gives the same red but keeps the blue at 255.
    gfx_scenes::BlendScene(device_);
    EXPECT_TRUE(Near(At(16, 16), {128, 0, 127}));
    EXPECT_TRUE(Near(At(48, 16), {128, 0, 255}));
}

// Blending and the alpha test are left out only where every fragment is opaque: a texel or a
// vertex colour below alpha 255, and a texture written again after an opaque upload, still
// blend over the blue, and the alpha test still drops alpha 0.
TEST_F(GlDeviceTest, OnlyOpaqueDrawsLeaveOutBlendingAndTheAlphaTest) {
    Open(640, 480, 640, 480);
    device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF0000FF, 1.0f, 0);
    device_->SetRenderState(kRsZEnable, 0);
    BlendBySourceAlphaPastAnAlphaTest();
    // Multiplying the texel's alpha by the vertex's lets either one make the fragment translucent,
    // which is what the cases vary.
    device_->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    device_->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    struct Case {
        const char* name;
        // A rewrittenTexel of 0 means that the texture is not written a second time.
        uint32_t texel, rewrittenTexel, vertex;
        Pixel expected;
    };
    const Case cases[] = {
        {"opaque", 0xFFFF0000, 0, 0xFFFFFFFF, {255, 0, 0}},
        {"half texel", 0x80FF0000, 0, 0xFFFFFFFF, {128, 0, 127}},
        {"half vertex", 0xFFFF0000, 0, 0x80FFFFFF, {128, 0, 127}},
        {"clear texel", 0x00FF0000, 0, 0xFFFFFFFF, {0, 0, 255}},
        {"written again", 0xFFFF0000, 0x80FF0000, 0xFFFFFFFF, {128, 0, 127}},
    };
    device_->BeginScene();
    std::vector<Texture*> textures;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Texture* texture = gfx_scenes::MakeTexture(device_, 2, 2, std::vector<uint32_t>(4, c.texel));
        ASSERT_NE(texture, nullptr);
        textures.push_back(texture);
        device_->SetTexture(0, texture);
        const float left = 10 + 20 * float(i);
        if (c.rewrittenTexel) {
            // Draws with the texture while it is still opaque, so that the rewrite has to undo
            // what was learnt from the first upload. The rectangle sits at rows 30 to 39, clear of
            // row 15, where the results are sampled.
            gfx_scenes::DrawScreenRect(device_, left, 30, left + 10, 40, c.vertex);
            LockedRect locked;
            texture->LockRect(0, &locked, nullptr, 0);
            for (int t = 0; t < 4; ++t) static_cast<uint32_t*>(locked.bits)[t] = c.rewrittenTexel;
            texture->UnlockRect(0);
        }
        gfx_scenes::DrawScreenRect(device_, left, 10, left + 10, 20, c.vertex);
    }
    device_->EndScene();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(Near(At(15 + 20 * int(i), 15), cases[i].expected)) << cases[i].name;
    for (Texture* texture : textures) texture->Release();
}

// A stream draw is opaque by the vertices it draws: an opaque run of a buffer leaves blending
// out, and a longer run from the same start that takes in translucent ones still blends.
TEST_F(GlDeviceTest, AStreamDrawIsOpaqueByItsOwnVerticesOnly) {
    Open(640, 480, 640, 480);
    std::vector<gfx_scenes::ScreenVertex> vertices;
    // Two rectangles of six vertices each: vertices 0 to 5 are opaque red at x 10 to 20, vertices
    // 6 to 11 red of alpha 128 at x 30 to 40.
    for (auto [left, argb] : {std::pair{10.0f, 0xFFFF0000u}, std::pair{30.0f, 0x80FF0000u}}) {
        const float right = left + 10, top = 10, bottom = 20;
        const std::pair<float, float> corners[] = {{left, top},  {right, top},    {left, bottom},
                                                   {right, top}, {right, bottom}, {left, bottom}};
        // Whole-number coordinates of pre-transformed vertices fall on pixel centres in Direct3D
        // 9, so moving the corners by half a pixel puts the edges between pixels.
        for (auto [x, y] : corners) vertices.push_back({x - 0.5f, y - 0.5f, 0.5f, 1, argb, 0, 0});
    }
    const uint32_t bytes = uint32_t(vertices.size() * sizeof vertices[0]);
    VertexBuffer* vb = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(bytes, 0, gfx_scenes::kScreenFvf, kPoolManaged, &vb),
              kOk);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), bytes);
    vb->Unlock();
    device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF0000FF, 1.0f, 0);
    device_->BeginScene();
    device_->SetRenderState(kRsZEnable, 0);
    device_->SetRenderState(kRsCullMode, kCullNone);
    BlendBySourceAlphaPastAnAlphaTest();
    device_->SetTextureStageState(0, kTssAlphaOp, kTopSelectArg2);
    device_->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    device_->SetFVF(gfx_scenes::kScreenFvf);
    device_->SetStreamSource(0, vb, 0, sizeof(gfx_scenes::ScreenVertex));
    // The first call draws vertices 0 to 5 only, the second all twelve from the same start. Had
    // the second kept the first's verdict of opaque, the right rectangle would come out as full
    // red instead of (128, 0, 127).
    EXPECT_EQ(device_->DrawPrimitive(kPtTriangleList, 0, 2), kOk);
    EXPECT_EQ(device_->DrawPrimitive(kPtTriangleList, 0, 4), kOk);
    device_->EndScene();
    EXPECT_TRUE(Near(At(15, 15), {255, 0, 0}));
    EXPECT_TRUE(Near(At(35, 15), {128, 0, 127}));
    device_->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
}

// A draw whose every fragment the alpha test turns away is not drawn at all; one whose
// alphas reach the reference anywhere, or whose alpha a texture shares, still is.
TEST_F(GlDeviceTest, ADrawTheAlphaTestWhollyTurnsAwayIsLeftOut) {
    Open(640, 480, 640, 480);
    auto* gl = dynamic_cast<GlDevice*>(device_);
    ASSERT_NE(gl, nullptr);
    device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF0000FF, 1.0f, 0);
    device_->BeginScene();
    device_->SetRenderState(kRsZEnable, 0);
    device_->SetRenderState(kRsCullMode, kCullNone);
    BlendBySourceAlphaPastAnAlphaTest();
    device_->SetRenderState(kRsAlphaRef, 32);
    struct Case {
        const char* name;
        uint32_t cornerAlphas[4];
        uint32_t alphaOp;
        bool drawn;
    };
    const Case cases[] = {
        {"below", {31, 31, 31, 31}, kTopSelectArg2, false},
        {"at the reference", {32, 32, 32, 32}, kTopSelectArg2, true},
        {"reaching it at one corner", {0, 0, 0, 255}, kTopSelectArg2, true},
        {"with the texture's alpha", {31, 31, 31, 31}, kTopModulate, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        device_->SetTextureStageState(0, kTssAlphaOp, c.alphaOp);
        device_->SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
        const float left = 10 + 20 * float(i), right = left + 10;
        const std::pair<float, float> corners[] = {{left, 10}, {right, 10}, {left, 20}, {right, 20}};
        gfx_scenes::ScreenVertex quad[4];
        for (int v = 0; v < 4; ++v)
            quad[v] = {corners[v].first - 0.5f, corners[v].second - 0.5f, 0.5f, 1,
                       c.cornerAlphas[v] << 24 | 0xFF0000u, 0, 0};
        device_->SetFVF(gfx_scenes::kScreenFvf);
        // The counter tells a draw that was skipped from one whose fragments all failed the test,
        // since both leave the same blue pixels behind.
        const uint64_t before = gl->Counters().draws;
        EXPECT_EQ(device_->DrawPrimitiveUP(kPtTriangleStrip, 2, quad, sizeof quad[0]), kOk);
        EXPECT_EQ(gl->Counters().draws - before, c.drawn ? 1u : 0u) << c.name;
    }
    device_->EndScene();
    EXPECT_TRUE(Near(At(15, 15), {0, 0, 255}, 0)) << "nothing drawn";
    // Alpha 32 just reaches the reference and is then blended: red 32, and 255 - 32 = 223 left of
    // the blue.
    EXPECT_TRUE(Near(At(35, 15), {32, 0, 223}));
    // The strip's first triangle has the three corners of alpha 0. The centre of pixel (55, 11)
    // lies 0.55 across and 0.15 down the quad, and as those add up to less than 1 it falls in that
    // triangle.
    EXPECT_TRUE(Near(At(55, 11), {0, 0, 255}, 0)) << "turned away near the clear corners";
    EXPECT_TRUE(Near(At(75, 15), {0, 0, 255}, 0)) << "drawn, and turned away by the test";
}

// Four texels are laid over pixels 10 to 13 of row 20. Zero tolerance matters here: a quad off by
// a fraction of a pixel would blend neighbouring texels or spill into the black pixels checked on
// all four sides.
TEST_F(GlDeviceTest, PreTransformedQuadLandsOnWholePixels) {
    Open(640, 480, 640, 480);
    const std::vector<uint32_t> colours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    Texture* stripe = gfx_scenes::MakeTexture(device_, 4, 1, colours);
    gfx_scenes::PixelCentreScene(device_, stripe);
    EXPECT_TRUE(Near(At(9, 20), {0, 0, 0}, 0));
    for (int i = 0; i < 4; ++i) {
        Pixel expected = Unpack(colours[i]);
        EXPECT_TRUE(Near(At(10 + i, 20), expected, 0)) << "pixel " << 10 + i;
    }
    EXPECT_TRUE(Near(At(14, 20), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(12, 19), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(12, 21), {0, 0, 0}, 0));
    stripe->Release();
}

TEST_F(GlDeviceTest, ClockwiseCullingDropsTrianglesClockwiseOnScreen) {
    Open(640, 480, 640, 480);
    gfx_scenes::CullScene(device_);
    // The scene has two rows of triangles, starting at y 0 and y 32. In both the one at x 8 must
    // be culled and the one at x 40 drawn.
    for (int top : {0, 32}) {
        EXPECT_TRUE(Near(At(8, top + 8), {0, 0, 0}, 0)) << top;
        EXPECT_TRUE(Near(At(40, top + 8), {255, 255, 255}, 0)) << top;
    }
}

TEST_F(GlDeviceTest, CameraSpaceReflectionFeedsTheTextureTransform) {
    Open(640, 480, 640, 480);
    // The left half of the texture is red and the right half green, so the colour on screen tells
    // which half the generated coordinate fell in.
    Texture* redGreen = gfx_scenes::MakeTexture(device_, 2, 1, {0xFFFF0000, 0xFF00FF00});
    gfx_scenes::ReflectionScene(device_, redGreen);
    EXPECT_TRUE(Near(At(320, 240), {0, 255, 0}, 0));
    EXPECT_TRUE(Near(At(300, 220), {0, 255, 0}, 0));
    redGreen->Release();
}

TEST_F(GlDeviceTest, MipFilterLodBiasAndMaxMipLevelPickTheLevel) {
    Open(640, 480, 640, 480);
    Texture* levels = gfx_scenes::MakeMipTexture(device_);
    struct Case {
        uint32_t mipFilter;
        float bias;
        uint32_t maxMipLevel;
        Pixel expected;
    };
    // The scene by itself asks for level 1. A bias of -2 makes that 1 - 2 = -1, which is clamped
    // to level 0, the red one.
    const Case cases[] = {
        {kTexfNone, 0, 0, {255, 0, 0}},   // no mip-mapping: the full-size level
        {kTexfPoint, 0, 0, {0, 255, 0}},  // half size: level 1
        {kTexfPoint, -2, 0, {255, 0, 0}}, // the renderer's bias sharpens back to level 0
        {kTexfPoint, 0, 2, {0, 0, 255}},  // nothing larger than level 2
    };
    for (const Case& c : cases) {
        pixels_.clear();
        gfx_scenes::MipScene(device_, levels, c.mipFilter, c.bias, c.maxMipLevel);
        EXPECT_TRUE(Near(At(1, 1), c.expected, 0)) << c.mipFilter << " " << c.bias << " " << c.maxMipLevel;
    }
    levels->Release();
}

TEST_F(GlDeviceTest, RenderTargetTextureDrawsBackTopRowFirst) {
    Open(640, 480, 640, 480);
    gfx_scenes::RenderTargetScene(device_);
    // Red belongs in the top left only. If the target's rows came back upside down, red would turn
    // up at (100, 400) instead.
    EXPECT_TRUE(Near(At(100, 100), {255, 0, 0}));
    EXPECT_TRUE(Near(At(500, 100), {0, 255, 0}));
    EXPECT_TRUE(Near(At(100, 400), {0, 255, 0}));
}

// Once uploaded, a texture's own copy of its texels is let go: GL holds them. Each later lock
// reads them back, so a partial rewrite keeps the rest, again and again.
TEST_F(GlDeviceTest, ALockAfterTheUploadReadsTheTexelsBack) {
    Open(640, 480, 640, 480);
    std::vector<uint32_t> texels(4 * 4);
    // Gives each texel a grey of its own, from 0 for texel 0 to 15 × 15 = 225 for texel 15, so a
    // misplaced texel can't pass for another.
    for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | i * 0x0F0F0Fu;
    Texture* texture = gfx_scenes::MakeTexture(device_, 4, 4, texels);
    ASSERT_NE(texture, nullptr);
    for (uint32_t rewrite : {5u, 9u}) {
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), kOk);
        auto* words = static_cast<uint32_t*>(locked.bits);
        EXPECT_EQ(std::vector<uint32_t>(words, words + 16), texels) << rewrite;
        // The same change goes into the expected list, so the second round also checks that the
        // first round's rewrite was uploaded and read back.
        words[rewrite] = texels[rewrite] = 0xFFFF0000u;
        texture->UnlockRect(0);
    }
    texture->Release();
}

TEST_F(GlDeviceTest, IndexedDrawReadsVerticesFromTheBaseVertex) {
    Open(640, 480, 640, 480);
    // Vertex 0 is a decoy; the quad's corners are vertices 1..4, indices count from 1.
    const gfx_scenes::ScreenVertex vertices[5] = {
        {300, 300, 0.5f, 1, 0xFFFF0000, 0, 0},      {19.5f, 9.5f, 0.5f, 1, 0xFF00FF00, 0, 0},
        {29.5f, 9.5f, 0.5f, 1, 0xFF00FF00, 0, 0},   {19.5f, 19.5f, 0.5f, 1, 0xFF00FF00, 0, 0},
        {29.5f, 19.5f, 0.5f, 1, 0xFF00FF00, 0, 0}};
    // With base vertex 1 these become vertices 1, 2, 3 and 2, 4, 3, the two halves of the green
    // quad. Without the base the first triangle would reach to the red decoy at (300, 300).
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof vertices, 0, gfx_scenes::kScreenFvf, kPoolManaged, &vb), kOk);
    ASSERT_EQ(device_->CreateIndexBuffer(sizeof indices, 0, kFmtIndex16, kPoolManaged, &ib), kOk);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices, sizeof vertices);
    vb->Unlock();
    ib->Lock(0, 0, &data, 0);
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    device_->SetRenderState(kRsCullMode, kCullNone);
    device_->SetFVF(gfx_scenes::kScreenFvf);
    device_->SetStreamSource(0, vb, 0, sizeof(gfx_scenes::ScreenVertex));
    device_->SetIndices(ib);
    EXPECT_EQ(device_->DrawIndexedPrimitive(kPtTriangleList, 1, 0, 4, 0, 2), kOk);
    // Starting at index 1, two triangles need indices 1 to 6, but the buffer ends at index 5, so
    // the draw must be refused.
    EXPECT_EQ(device_->DrawIndexedPrimitive(kPtTriangleList, 1, 0, 4, 1, 2), kErrInvalidCall);
    device_->EndScene();
    EXPECT_TRUE(Near(At(20, 10), {0, 255, 0}, 0));
    EXPECT_TRUE(Near(At(29, 19), {0, 255, 0}, 0));
    EXPECT_TRUE(Near(At(30, 10), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(300, 300), {0, 0, 0}, 0));
    device_->SetIndices(nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    ib->Release();
    vb->Release();
}

TEST_F(GlDeviceTest, DepthTestPassesEqualDepthAndKeepsTheNearer) {
    Open(640, 480, 640, 480);
    device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    gfx_scenes::DrawScreenRect(device_, 0, 0, 30, 10, 0xFFFF0000, 0.5f);
    gfx_scenes::DrawScreenRect(device_, 0, 0, 10, 10, 0xFF00FF00, 0.5f);   // equal: drawn
    gfx_scenes::DrawScreenRect(device_, 10, 0, 20, 10, 0xFF0000FF, 0.7f);  // behind: hidden
    device_->SetRenderState(kRsZWriteEnable, 0);
    // This passes the test but must leave the stored depth at the red rectangle's 0.5. The next
    // rectangle at 0.4 is then nearer and covers it; had 0.2 been stored, it would be hidden.
    gfx_scenes::DrawScreenRect(device_, 20, 0, 30, 10, 0xFFFFFFFF, 0.2f);
    gfx_scenes::DrawScreenRect(device_, 20, 0, 30, 10, 0xFF00FFFF, 0.4f);  // the write was off
    device_->SetRenderState(kRsZWriteEnable, 1);
    device_->EndScene();
    EXPECT_TRUE(Near(At(5, 5), {0, 255, 0}, 0));
    EXPECT_TRUE(Near(At(15, 5), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(At(25, 5), {0, 255, 255}, 0));
}

TEST_F(GlDeviceTest, StretchRectCopiesRegionsTopRowFirst) {
    Open(640, 480, 640, 480);
    device_->Clear(0, nullptr, kClearTarget, 0xFF0000FF, 1.0f, 0);
    // A clear is limited to the viewport, so this paints a red square over pixels 10 to 19 each
    // way on the blue.
    Viewport corner = {10, 10, 10, 10, 0, 1};
    device_->SetViewport(&corner);
    device_->Clear(0, nullptr, kClearTarget, 0xFFFF0000, 1.0f, 0);
    Texture* copy = nullptr;
    ASSERT_EQ(device_->CreateTexture(40, 40, 1, kUsageRenderTarget, kFmtA8R8G8B8, kPoolDefault, &copy), kOk);
    Surface* target = nullptr;
    Surface* back = nullptr;
    copy->GetSurfaceLevel(0, &target);
    device_->GetBackBuffer(0, 0, kBackBufferMono, &back);
    // The top-left 20 × 20 doubled onto the whole 40 × 40 target: red (10..19) lands on 20..39.
    const Rect from = {0, 0, 20, 20};
    ASSERT_EQ(device_->StretchRect(back, &from, target, nullptr, kTexfPoint), kOk);
    LockedRect locked;
    ASSERT_EQ(target->LockRect(&locked, nullptr, kLockReadOnly), kOk);
    auto* words = static_cast<uint32_t*>(locked.bits);
    EXPECT_TRUE(Near(Unpack(words[5 * 40 + 5]), {0, 0, 255}, 0));
    EXPECT_TRUE(Near(Unpack(words[25 * 40 + 25]), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(Unpack(words[39 * 40 + 39]), {255, 0, 0}, 0));
    // Row 19, column 30 of the copy comes from source pixel (15, 9), the row just above the red
    // square. A copy with its rows turned over would show red here.
    EXPECT_TRUE(Near(Unpack(words[19 * 40 + 30]), {0, 0, 255}, 0));
    target->UnlockRect();
    // A colour surface can't be copied onto the depth buffer, so the call has to report an error.
    EXPECT_EQ(device_->StretchRect(back, nullptr, device_->State().depthStencil, nullptr, kTexfPoint),
              kErrInvalidCall);
    back->Release();
    target->Release();
    copy->Release();
}

TEST_F(GlDeviceTest, ClearStaysInsideTheViewport) {
    Open(640, 480, 640, 480);
    gfx_scenes::ViewportClearScene(device_);
    // The samples sit on both sides of the edges: pixels 10 and 29 are the first and last inside
    // the cleared area, 9 and 30 the nearest outside.
    EXPECT_TRUE(Near(At(9, 9), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(10, 10), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(At(29, 29), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(At(30, 30), {0, 0, 0}, 0));
}

// The sample count tells whether any fragment of the draws between its ends reached the
// target: none without a draw, none when the depth test hides them all.
TEST_F(GlDeviceTest, TheSampleCountTellsWhetherAnyFragmentReachedTheTarget) {
    Open(640, 480, 640, 480);
    // Depth is cleared to 0.5 rather than 1 so that a rectangle at 0.2 is visible and one at 0.8
    // is hidden with nothing else drawn. The cases share this depth buffer, and the one in front
    // only brings it nearer.
    device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 0.5f, 0);
    struct Case {
        const char* name;
        int rects;
        float z;
        bool reached;
    };
    for (const Case& c : {Case{"no draw", 0, 0.2f, false}, Case{"in front", 1, 0.2f, true},
                          Case{"behind", 2, 0.8f, false}}) {
        device_->BeginScene();
        device_->BeginSampleCount();
        for (int i = 0; i < c.rects; ++i)
            gfx_scenes::DrawScreenRect(device_, 10, 10, 20, 20, 0xFFFF0000, c.z);
        // Starts as the opposite of the expected answer, so the check below fails if
        // EndSampleCount leaves it unset.
        bool reached = !c.reached;
        EXPECT_TRUE(device_->EndSampleCount(&reached)) << c.name;
        device_->EndScene();
        EXPECT_EQ(reached, c.reached) << c.name;
    }
}

// Draws keep inside the scissor rectangle while the test is on (clears do not); a new render
// target takes its whole surface as the rectangle again.
TEST_F(GlDeviceTest, ScissoredDrawsKeepInsideTheRectangle) {
    Open(640, 480, 640, 480);
    device_->Clear(0, nullptr, kClearTarget, 0xFF0000FF, 1.0f, 0);
    device_->SetRenderState(kRsZEnable, 0);
    // The right and bottom edges are exclusive: (139, 89) is the last pixel inside, while x 140
    // and y 90 are already outside.
    const Rect inside = {100, 50, 140, 90};
    ASSERT_EQ(device_->SetScissorRect(&inside), kOk);
    device_->SetRenderState(kRsScissorTestEnable, 1);
    device_->BeginScene();
    gfx_scenes::DrawScreenRect(device_, 0, 0, 640, 480, 0xFFFF0000);
    device_->EndScene();
    for (auto [x, y, red] : {std::tuple{100, 50, true}, std::tuple{139, 89, true},
                             std::tuple{99, 60, false}, std::tuple{120, 49, false},
                             std::tuple{140, 60, false}, std::tuple{120, 90, false}})
        EXPECT_TRUE(Near(At(x, y), red ? Pixel{255, 0, 0} : Pixel{0, 0, 255}, 0)) << x << "," << y;
    device_->Clear(0, nullptr, kClearTarget, 0xFF00FF00, 1.0f, 0);
    pixels_.clear();
    EXPECT_TRUE(Near(At(0, 0), {0, 255, 0}, 0)) << "the clear covers the viewport";

    Surface* back = nullptr;
    device_->GetBackBuffer(0, 0, kBackBufferMono, &back);
    // The surface set here is the back buffer itself, yet setting it still resets the rectangle.
    // The scissor test stays on, so the full-screen draw below reaches (0, 0) only because of that
    // reset.
    ASSERT_EQ(device_->SetRenderTarget(0, back), kOk);
    back->Release();
    Rect reset;
    ASSERT_EQ(device_->GetScissorRect(&reset), kOk);
    EXPECT_EQ(reset.right - reset.left, 640);
    EXPECT_EQ(reset.bottom - reset.top, 480);
    device_->BeginScene();
    gfx_scenes::DrawScreenRect(device_, 0, 0, 640, 480, 0xFFFF0000);
    device_->EndScene();
    pixels_.clear();
    EXPECT_TRUE(Near(At(0, 0), {255, 0, 0}, 0));
    const Rect backwards = {10, 10, 5, 20};
    EXPECT_EQ(device_->SetScissorRect(&backwards), kErrInvalidCall);
}

TEST_F(GlDeviceTest, GammaRampMapsThePresentedPicture) {
    Open(640, 480, 640, 480);
    device_->Clear(0, nullptr, kClearTarget, 0xFF4080C0, 1.0f, 0);
    device_->Present();
    EXPECT_TRUE(Near(WindowAt(320, 240), {0x40, 0x80, 0xC0}, 0));
    // Ramp entries have 16 bits, and 257 maps 255 to 65535 exactly. Level 0x40 is 64, so it
    // becomes 255 - 64 = 191, or 0xBF.
    GammaRamp inverted;
    for (int i = 0; i < 256; ++i)
        inverted.red[i] = inverted.green[i] = inverted.blue[i] = uint16_t((255 - i) * 257);
    device_->SetGammaRamp(0, kSgrCalibrate, &inverted);
    device_->Present();
    EXPECT_TRUE(Near(WindowAt(320, 240), {0xBF, 0x7F, 0x3F}, 0));
    // The back buffer itself is untouched.
    EXPECT_TRUE(Near(At(320, 240), {0x40, 0x80, 0xC0}, 0));
}

TEST_F(GlDeviceTest, ARampThatKeepsEveryLevelPresentsAsAPlainCopy) {
    Open(640, 480, 640, 480);
    auto* gl = dynamic_cast<GlDevice*>(device_);
    ASSERT_NE(gl, nullptr);
    device_->Clear(0, nullptr, kClearTarget, 0xFF4080C0, 1.0f, 0);
    struct Case {
        const char* name;
        int offset;  // added to the identity's sixteenth bits at every level but 0 and 255
        bool copied;
        uint8_t red;  // what 0x40 becomes
    };
    // Entry 64 of the identity is 64 × 257 = 16448. Taking off 128 leaves 16320, or 63.502 levels,
    // which still rounds to 64, so the ramp changes nothing in 8 bits. Adding 257 makes it 65, or
    // 0x41. The end entries stay fixed because an offset there would wrap around 16 bits.
    for (const Case& c : {Case{"identity", 0, true, 0x40}, Case{"a little below", -1, true, 0x40},
                          Case{"just short of half a level below", -128, true, 0x40},
                          Case{"a level above", 257, false, 0x41}}) {
        GammaRamp ramp;
        for (int i = 0; i < 256; ++i)
            ramp.red[i] = ramp.green[i] = ramp.blue[i] =
                uint16_t(i == 0 || i == 255 ? i * 257 : i * 257 + c.offset);
        device_->SetGammaRamp(0, kSgrCalibrate, &ramp);
        const uint64_t ramped = gl->Counters().presentsThroughRamp;
        device_->Present();
        EXPECT_EQ(gl->Counters().presentsThroughRamp == ramped, c.copied) << c.name;
        // When the ramp raises every level by one, green and blue must rise as well: !c.copied
        // adds 1 to each.
        EXPECT_TRUE(Near(WindowAt(320, 240), {c.red, uint8_t(0x80 + !c.copied), uint8_t(0xC0 + !c.copied)}, 0))
            << c.name;
    }
}

// The plain copy is a straight copy of rows between like-ordered storage, and the ramp's
// pass looks each texel up alone: either way every pixel lands where it is in the back buffer,
// its channels in their places, each exactly the level the ramp gives it in 8 bits.
TEST_F(GlDeviceTest, EveryPresentedPixelIsItsBackBufferPixelThroughTheRamp) {
    constexpr int kWidth = 640, kHeight = 480;
    Open(kWidth, kHeight, kWidth, kHeight);
    auto* gl = dynamic_cast<GlDevice*>(device_);
    ASSERT_NE(gl, nullptr);
    // Every position gets a colour of its own: red and green hold the low 8 bits of x and y, blue
    // their higher bits and a diagonal pattern. Pixel (300, 260) has red 44, green 4 and blue 1 +
    // 4 + 0 = 5. A pixel that moves therefore shows up under the identity ramp.
    std::vector<uint32_t> picture(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture[y * kWidth + x] = 0xFF000000u | uint32_t(x & 0xFF) << 16 |
                                      uint32_t(y & 0xFF) << 8 |
                                      uint32_t((x >> 8) | (y >> 8) << 2 | ((x + y) & 15) << 4);
    Texture* texture = gfx_scenes::MakeTexture(device_, kWidth, kHeight, picture);
    ASSERT_NE(texture, nullptr);
    Surface* source = nullptr;
    Surface* back = nullptr;
    texture->GetSurfaceLevel(0, &source);
    device_->GetBackBuffer(0, 0, kBackBufferMono, &back);
    ASSERT_EQ(device_->StretchRect(source, nullptr, back, nullptr, kTexfPoint), kOk);

    // A brightening curve, as the BRIGHTNESS option makes, with the channels apart.
    GammaRamp brighter;
    for (int i = 0; i < 256; ++i) {
        brighter.red[i] = uint16_t(65535 * std::sqrt(i / 255.0));
        // Reaches the top at level 219, where 219 × 300 = 65700 is cut to 65535. With three
        // different curves, a channel looked up in another's table gives wrong levels.
        brighter.green[i] = uint16_t(std::min(65535, i * 300));
        brighter.blue[i] = uint16_t((255 - i) * 257);
    }
    struct Case {
        const char* name;
        GammaRamp ramp;
        bool copied;
    };
    for (const Case& c : {Case{"identity", IdentityGammaRamp(), true},
                          Case{"brighter", brighter, false}}) {
        device_->SetGammaRamp(0, kSgrCalibrate, &c.ramp);
        const uint64_t ramped = gl->Counters().presentsThroughRamp;
        device_->Present();
        EXPECT_EQ(gl->Counters().presentsThroughRamp == ramped, c.copied) << c.name;
        // Turns a 16-bit entry into the nearest of the 256 levels in whole numbers. Entry 300
        // gives (76500 + 32767) / 65535, which is 1.
        const auto level = [](uint16_t entry) { return (uint32_t(entry) * 255 + 32767) / 65535; };
        std::vector<uint32_t> window(kWidth * kHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, window.data());
        int wrong = 0, firstWrong = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t pixel = picture[y * kWidth + x];
                const uint32_t expected = level(c.ramp.red[(pixel >> 16) & 0xFF]) << 16 |
                                          level(c.ramp.green[(pixel >> 8) & 0xFF]) << 8 |
                                          level(c.ramp.blue[pixel & 0xFF]);
                // The window was read bottom row first, so its row is turned over before
                // comparing, and the mask leaves alpha out.
                if ((window[(kHeight - 1 - y) * kWidth + x] & 0xFFFFFF) == expected) continue;
                // Mismatches are counted and only the first is kept, so a failure gives one
                // message instead of up to 307200.
                if (wrong++ == 0) firstWrong = y * kWidth + x;
            }
        EXPECT_EQ(wrong, 0) << c.name << ": first at x " << firstWrong % kWidth << ", y "
                            << firstWrong / kWidth;
    }
    back->Release();
    source->Release();
    texture->Release();
}

TEST_F(GlDeviceTest, SmallBackBufferIsScaledIntoTheWindowAspectKept) {
    struct Case {
        int windowWidth, windowHeight;
        int barWidth;  // black columns each side
    };
    // Both windows scale the picture by 768 / 480 = 1.6 to 1024 columns. The wider one has 1280 -
    // 1024 = 256 columns over, 128 to each side. The colours meet at 320 × 1.6 = 512, so 509 is
    // red and 514 blue, counted from the bar.
    for (const Case& c : {Case{1024, 768, 0}, Case{1280, 768, 128}}) {
        Open(c.windowWidth, c.windowHeight, 640, 480);
        device_->Clear(0, nullptr, kClearTarget, 0xFFFF0000, 1.0f, 0);
        Viewport right = {320, 0, 320, 480, 0, 1};
        device_->SetViewport(&right);
        device_->Clear(0, nullptr, kClearTarget, 0xFF0000FF, 1.0f, 0);
        device_->Present();
        const int bar = c.barWidth;
        EXPECT_TRUE(Near(WindowAt(bar + 2, 2), {255, 0, 0}, 0)) << c.windowWidth;
        EXPECT_TRUE(Near(WindowAt(bar + 509, 765), {255, 0, 0}, 0)) << c.windowWidth;
        EXPECT_TRUE(Near(WindowAt(bar + 514, 384), {0, 0, 255}, 0)) << c.windowWidth;
        EXPECT_TRUE(Near(WindowAt(bar + 1021, 765), {0, 0, 255}, 0)) << c.windowWidth;
        if (bar > 0) {
            EXPECT_TRUE(Near(WindowAt(bar - 2, 384), {0, 0, 0}, 0));
            EXPECT_TRUE(Near(WindowAt(bar + 1026, 384), {0, 0, 0}, 0));
        }
        // Each case needs a window of another size, and Open would overwrite the pointers of the
        // one still open.
        Close();
    }
}

TEST_F(GlDeviceTest, FullScreenCoversTheDesktopAndResetReturnsToTheWindow) {
    Open(640, 480, 640, 480, false);
    SDL_Window* sdl = platform::SdlWindowOf(window_);
    // SDL's desktop full-screen flag is made of two bits, one shared with ordinary full screen, so
    // the masked value is compared with the whole flag.
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    DisplayMode mode;
    ASSERT_EQ(d3d_->GetAdapterDisplayMode(0, &mode), kOk);
    EXPECT_EQ(int(mode.width), desktop.w);
    EXPECT_EQ(int(mode.height), desktop.h);
    device_->Clear(0, nullptr, kClearTarget, 0xFF00FF00, 1.0f, 0);
    device_->Present();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl, &w, &h);
    EXPECT_TRUE(Near(WindowAt(w / 2, h / 2), {0, 255, 0}, 0));
    // Copies the device's present parameters and changes one field, so the reset alters nothing
    // but the window mode.
    PresentParameters windowed = device_->Parameters();
    windowed.windowed = true;
    ASSERT_EQ(device_->Reset(&windowed), kOk);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(GlDeviceTest, ReleasingAfterTheWindowIsGoneIsHarmless) {
    Open(640, 480, 640, 480);
    Texture* texture = gfx_scenes::MakeTexture(device_, 2, 2, std::vector<uint32_t>(4, ~0u));
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(96, 0, gfx_scenes::kScreenFvf, kPoolManaged, &buffer), kOk);
    device_->SetTexture(0, texture);
    // Takes the window away while the device, a bound texture and a buffer still exist. Clearing
    // window_ keeps TearDown from destroying it twice, as clearing device_ does below.
    platform::DestroyAppWindow(window_);
    window_ = nullptr;
    PresentParameters windowed = device_->Parameters();
    windowed.windowed = true;
    // With no window left to show anything, these calls must still report success, so a caller
    // shutting down in this order needs no special handling.
    EXPECT_EQ(device_->Reset(&windowed), kOk);
    EXPECT_EQ(device_->Clear(0, nullptr, kClearTarget, 0, 1.0f, 0), kOk);
    EXPECT_EQ(device_->Present(), kOk);
    device_->Release();
    device_ = nullptr;
    void* data = nullptr;
    // The buffer outlives its device: it can still be locked and unlocked, and it answers null
    // when asked for the device instead of a stale pointer.
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), kOk);
    EXPECT_EQ(buffer->Unlock(), kOk);
    EXPECT_EQ(buffer->GetDevice(), nullptr);
    buffer->Release();
    texture->Release();
}

}  // namespace

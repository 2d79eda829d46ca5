// One mesh in each kind of layer, drawn by a whole frame on Mesa and read back.
#include <gtest/gtest.h>

#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "render/frame_render.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "support/gfx_scenes.h"
#include "support/render_fixture.h"

using namespace platform::gfx;
using namespace render_test;

namespace {

// Squares of side 12 a hundred units ahead; the default camera's 45° view maps x and y to
// pixels by these.
constexpr float kDistance = 100.0f;
constexpr float kHalf = 6.0f;
int PixelX(float x) {
    return int(320 + x / 55.2285f * 320);
}
int PixelY(float y) {
    return int(240 - y / 41.4214f * 240);
}

void Place(float x, float y, float z = -kDistance) {
    LoadIdentityMatrix();
    TranslateMatrix(x, y, z);
}

TEST(LayerPixelsTest, EachKindOfLayerDrawsAsItsPresetSays) {
    GlRenderer gl;
    ASSERT_TRUE(gl.Ready());
    Device* device = g_d3dDevice;
    Texture* red = gfx_scenes::MakeTexture(device, 1, 1, {0xFF800000u});
    // Opaque red, then red just under the cut-out reference.
    Texture* cutOut = gfx_scenes::MakeTexture(device, 2, 1, {0xFFFF0000u, 0xFDFF0000u});
    Texture* quarters =
        gfx_scenes::MakeTexture(device, 2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    Texture* halves = gfx_scenes::MakeTexture(device, 1, 2, {0xFFFF0000u, 0xFF00FF00u});
    TestPack pack(44, {
                          MakeEntry(1, {LitSquare(0, 0, kHalf)}, {nullptr}),
                          MakeEntry(6, ColouredSquare(0, 0, kHalf, 0xFF4080C0u), nullptr),
                          MakeEntry(9, {LitSquare(0, 0, kHalf)}, {cutOut}),
                          MakeEntry(6, ColouredSquare(0, 0, kHalf, 0xFF404040u), nullptr),
                          MakeEntry(14, {LitSquare(0, 0, kHalf)}, {red}),
                          MakeEntry(15, {LitSquare(0, 0, kHalf)}, {nullptr}),
                          MakeEntry(3, {LitSquare(0, 0, kHalf)}, {quarters}),
                          MakeEntry(6, ColouredSquare(0, 0, kHalf, 0xFFFFFFFFu), halves),
                      });
    ApplyCameraTransforms();
    Place(-40, 25);
    QueueMesh(pack.Id(0));  // lit
    Place(-20, 25);
    QueueMesh(pack.Id(1));  // unlit, vertex coloured
    Place(0, 25);
    QueueMeshByFlags({pack.Id(2), 0x2, 0, 0, 0});  // cut-out
    Place(20, 25, -kDistance - 1);
    QueueMesh(pack.Id(3));
    Place(20, 25);
    QueueMesh(pack.Id(4));  // additive over grey
    Place(40, 25);
    QueueMesh(pack.Id(5));  // wireframe
    Place(-30, -20);
    QueueMesh(pack.Id(6));  // environment-mapped
    Place(30, -20);
    QueueMesh(pack.Id(6));
    Place(0, -20);
    QueueUvMesh(pack.Id(7), 0.0f, 0.5f);  // scrolled by half the texture
    ASSERT_EQ(RenderFrame(), 0);

    // Lit by the default light's ambient only: it shines on the squares' backs.
    EXPECT_TRUE(Near(gl.At(PixelX(-40), PixelY(25)), {128, 128, 128}));
    EXPECT_TRUE(Near(gl.At(PixelX(-20), PixelY(25)), {64, 128, 192}));
    EXPECT_TRUE(Near(gl.At(PixelX(-3), PixelY(25)), {255, 0, 0}));
    EXPECT_TRUE(Near(gl.At(PixelX(3), PixelY(25)), {0, 0, 0})) << "alpha 253 is cut out";
    EXPECT_TRUE(Near(gl.At(PixelX(20), PixelY(25)), {192, 64, 64})) << "added to the grey";
    EXPECT_TRUE(Near(gl.At(PixelX(40 - 2.5f), PixelY(25 + 2.5f)), {0, 0, 0})) << "hollow";
    int edge = 0;
    for (int x = PixelX(40 - kHalf) - 2; x <= PixelX(40 - kHalf) + 2; ++x)
        edge = std::max(edge, gl.At(x, PixelY(25)).g);
    EXPECT_GT(edge, 200) << "wireframe edge";
    // The reflected view picks one quarter per square, the same at centre and corner.
    for (float x : {-30.0f, 30.0f}) {
        const Pixel want = x < 0 ? Pixel{128, 128, 128, 0} : Pixel{0, 0, 128, 0};
        EXPECT_TRUE(Near(gl.At(PixelX(x), PixelY(-20)), want)) << x;
        EXPECT_TRUE(Near(gl.At(PixelX(x - kHalf + 1), PixelY(-20 + kHalf - 1)), want)) << x;
    }
    // A quarter down the scrolled square: the green half instead of the red.
    EXPECT_TRUE(Near(gl.At(320, PixelY(-20 + kHalf / 2)), {0, 255, 0}, 12));

    for (Texture* t : {red, cutOut, quarters, halves}) t->Release();
}

// The effect's lighting takes each subset's own material: an untextured dark part stays dark.
TEST(LayerPixelsTest, UntexturedPartsLitByTheEffectKeepTheirMaterial) {
    GlRenderer gl;
    ASSERT_TRUE(gl.Ready());
    MdlEntry dark = MakeEntry(2, {LitSquare(0, 0, kHalf)}, {nullptr});
    Material& m = dark.materials[0];
    m.diffuse = m.ambient = {0.1f, 0.1f, 0.1f, 1};
    m.specular = {0, 0, 0, 1};
    TestPack pack(46, {dark, MakeEntry(2, {LitSquare(0, 0, kHalf)}, {nullptr})});
    ApplyCameraTransforms();
    Place(-20, 0);
    QueueMesh(pack.Id(0));
    Place(20, 0);
    QueueMesh(pack.Id(1));
    ASSERT_EQ(RenderFrame(), 0);
    const Pixel darkPixel = gl.At(PixelX(-20), PixelY(0));
    EXPECT_LT(darkPixel.r + darkPixel.g + darkPixel.b, 3 * 40);
    const Pixel whitePixel = gl.At(PixelX(20), PixelY(0));
    EXPECT_GT(whitePixel.r + whitePixel.g + whitePixel.b, 3 * 100) << "the white one is lit";
}

TEST(LayerPixelsTest, ScreenIsClearedToBlackEveryFrame) {
    GlRenderer gl;
    ASSERT_TRUE(gl.Ready());
    TestPack pack(45, {MakeEntry(6, ColouredSquare(0, 0, kHalf, 0xFFFFFFFFu), nullptr)});
    ApplyCameraTransforms();
    Place(0, 0);
    QueueMesh(pack.Id(0));
    RenderFrame();
    EXPECT_TRUE(Near(gl.At(320, 240), {255, 255, 255}));
    RenderFrame();
    EXPECT_TRUE(Near(gl.At(320, 240), {0, 0, 0})) << "the queue was emptied";
}

}  // namespace

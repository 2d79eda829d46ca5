// Each technique of "EFF_FX" drawn by Mesa against its own formula, computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "render/effect_setup.h"
#include "render/renderer.h"
#include "support/gfx_scenes.h"
#include "support/render_fixture.h"

using namespace platform::gfx;
using namespace render_test;

namespace {

// A square of side 10 facing the viewer 10 units ahead, under a 90° projection: it covers the
// middle of the screen, and every corner sees the eye at the same angle.
constexpr float kHalf = 5.0f;
// At this distance a 90° view reaches 10 units up and down, so a square of half side 5 fills half
// the screen's height and holds the centre pixel.
constexpr float kDistance = 10.0f;

// Limits the value to 0..1 and rounds to the nearest byte, as the colour buffer does: 0.5 gives
// 127.5 and so 128, and anything above 1 gives 255.
int Byte(double v) {
    return int(std::lround(std::min(1.0, std::max(0.0, v)) * 255.0));
}

class EffectPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
        // renderer or an effect that is not there.
        ASSERT_TRUE(gl_.Ready());
        ASSERT_NE(g_effect, nullptr);
        // The view is right-handed and looks along negative z, so the square is moved to -10 to
        // stand in front of the eye.
        Set("World", MatrixTranslation(0, 0, -kDistance));
        Set("View", MatrixIdentity());
        Set("Projection", projection_);
        SetVector("I_a", {0.2f, 0.2f, 0.2f, 1});
        SetVector("I_d", {0.3f, 0.3f, 0.3f, 1});
        SetVector("I_s", {1, 1, 1, 1});
        // Straight into the screen: N·L = 1 and R = N at every corner.
        SetVector("lightDir", {0, 0, -1, 0});
        // Culling, blending and fog are switched off so that the pixel holds the technique's
        // colour alone, whichever way the square is wound.
        g_d3dDevice->SetRenderState(kRsCullMode, kCullNone);
        g_d3dDevice->SetRenderState(kRsAlphaBlendEnable, 0);
        g_d3dDevice->SetRenderState(kRsFogEnable, 0);
    }

    void Set(const char* name, const Matrix& m) {
        g_effect->SetMatrix(g_effect->GetParameterByName(name), &m);
    }
    void SetVector(const char* name, Vector4 v) {
        g_effect->SetVector(g_effect->GetParameterByName(name), &v);
    }

    // Clears and draws the square through one technique; the centre pixel.
    Pixel Draw(const char* technique, const MdlEntry& mesh) {
        // Clearing first means a technique that draws nothing leaves black and not the previous
        // picture.
        g_d3dDevice->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
        g_d3dDevice->BeginScene();
        g_effect->SetTechnique(g_effect->GetTechniqueByName(technique));
        uint32_t passes = 0;
        g_effect->Begin(&passes, 0);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            g_effect->BeginPass(pass);
            // A material's index is also the index of its subset and its texture. A missing
            // texture is bound as null, or the one from an earlier draw would stay in place.
            for (size_t i = 0; i < mesh.materials.size(); ++i) {
                g_d3dDevice->SetTexture(
                    0, mesh.textures[i] ? mesh.textures[i]->DeviceTexture() : nullptr);
                mesh.mesh->DrawSubset(uint32_t(i));
            }
            g_effect->EndPass();
        }
        g_effect->End();
        g_d3dDevice->EndScene();
        // All corners are lit alike, so interpolation across the square changes nothing and the
        // centre can be compared with the formula for a corner.
        return gl_.At(320, 240);
    }

    // The specular term of every corner: (R·V)^(n/4) with R = N = (0, 0, 1).
    static double CornerSpecular() {
        // The corner is at (5, 5, 10) from the eye, so the cosine squared is 100 / 150 = 2/3.
        // Raised to 32 / 4 = 8 the cosine gives (2/3)^4, about 0.198.
        const double rv = kDistance / std::sqrt(2 * kHalf * kHalf + kDistance * kDistance);
        return std::pow(rv, 32 / 4.0);
    }

    GlRenderer gl_;
    // The angle is 90° in radians, and the square at 10 lies between the near plane at 5 and the
    // far plane.
    Matrix projection_ = MatrixPerspectiveFovRH(1.5707963f, 640.0f / 480.0f, 5, 45000);
};

TEST_F(EffectPixelsTest, PerVertexLightingUsesTheSpecularPowerNOver4) {
    const MdlEntry square = MakeEntry(2, {LitSquare(0, 0, kHalf)}, {nullptr});
    // Ambient 0.2, diffuse 0.3 and specular 0.198 make 0.698, which is byte 178. With the full
    // exponent of 32 the highlight would almost vanish and the byte would be 128, so the two are
    // easy to tell apart.
    const int expected = Byte(0.2 + 0.3 * 1.0 + CornerSpecular());
    EXPECT_TRUE(Near(Draw("TPerPixelShader", square), {expected, expected, expected}));
    EXPECT_NE(expected, Byte(0.5 + std::pow(CornerSpecular(), 4))) << "n would look different";
}

TEST_F(EffectPixelsTest, RoadUsesItsOwnIntensities) {
    // These differ from the I_ values set by the fixture: 0.1 + 0.2 + 0.6 * 0.198 is about 0.419,
    // byte 107, where the fixture's values would give 178.
    SetVector("RI_a", {0.1f, 0.1f, 0.1f, 1});
    SetVector("RI_d", {0.2f, 0.2f, 0.2f, 1});
    SetVector("RI_s", {0.6f, 0.6f, 0.6f, 1});
    const MdlEntry square = MakeEntry(10, {LitSquare(0, 0, kHalf)}, {nullptr});
    const int expected = Byte(0.1 + 0.2 + 0.6 * CornerSpecular());
    EXPECT_TRUE(Near(Draw("TRoadShader", square), {expected, expected, expected}));
}

TEST_F(EffectPixelsTest, EnvironmentMapLooksUpMinusGxMinusGz) {
    // Rows red, green, blue, white; v = −G.z = −d/|P| at every corner, wrapped into 0..1.
    Texture* rows = gfx_scenes::MakeTexture(g_d3dDevice, 1, 4,
                                            {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    const MdlEntry square = MakeEntry(3, {LitSquare(0, 0, kHalf)}, {rows});
    const double gz = kDistance / std::sqrt(2 * kHalf * kHalf + kDistance * kDistance);
    // The cosine is 0.816, so v is -0.816 and wraps to 0.184.
    double v = -gz;
    v -= std::floor(v);
    // Linear filtering between the rows whose centres enclose v.
    const double t = v * 4 - 0.5;
    // For v = 0.184, t is 0.234: row 0 with weight 0.766 for red and 0.234 for green. Subtracting
    // the half puts whole numbers on the row centres. When v is below 0.125 the row becomes -1,
    // which the remainder below turns into the last row.
    const int row = int(std::floor(t));
    const double f = t - row;
    const double colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    double texel[3];
    for (int c = 0; c < 3; ++c)
        texel[c] = (1 - f) * colours[(row + 4) % 4][c] + f * colours[(row + 1) % 4][c];
    const double diffuse = 0.2 + 0.3;
    // The highlight is added after the texture is multiplied in, so blue, which the texel lacks
    // here, still shows it: the pixel is about (148, 80, 50).
    const double s = CornerSpecular();
    EXPECT_TRUE(Near(Draw("TEnvironmentMapShader", square),
                     {Byte(texel[0] * diffuse + s), Byte(texel[1] * diffuse + s),
                      Byte(texel[2] * diffuse + s)}));
    // Gives up the reference that the test received from MakeTexture.
    rows->Release();
}

TEST_F(EffectPixelsTest, UvAnimationShiftsTheTextureAndKeepsTheVertexColour) {
    Texture* rows = gfx_scenes::MakeTexture(g_d3dDevice, 1, 4,
                                            {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    // Every vertex on the first row's centre; the offset moves it to the second row's.
    std::vector<ColouredVertex> vertices = ColouredSquare(0, 0, kHalf, 0xFF808080u);
    // With four rows the centres lie at 0.125 and 0.375. The offset of 0.25 leads exactly from one
    // to the next, so linear filtering mixes in no neighbour and the pixel is pure green times the
    // vertex colour's 0x80, that is 128.
    for (ColouredVertex& vertex : vertices) vertex.v = 0.125f;
    const MdlEntry square = MakeEntry(8, vertices, rows);
    const float offset[2] = {0.0f, 0.25f};
    g_effect->SetValue(g_effect->GetParameterByName("UV_add"), offset, sizeof offset);
    EXPECT_TRUE(Near(Draw("TUVAnimationShader", square), {0, 128, 0}));
    rows->Release();
}

TEST_F(EffectPixelsTest, NoShaderMatchesTheFixedFunctionPipeline) {
    // A slanted light, so the match does not rest on the simple case where light and normal line
    // up. The device light below needs the same direction.
    SetVector("lightDir", {0.3f, -0.5f, -0.8f, 0});
    const MdlEntry square = MakeEntry(1, {LitSquare(0, 0, kHalf)}, {nullptr});
    // The pixel is kept by value, since the next clear wipes the picture it came from.
    const Pixel withEffect = Draw("TNoShader", square);

    g_d3dDevice->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    const Matrix world = MatrixTranslation(0, 0, -kDistance), view = MatrixIdentity();
    // The effect's own matrix parameters do not serve the fixed pipeline, which takes its
    // transforms from the device.
    g_d3dDevice->SetTransform(kTsWorld, &world);
    g_d3dDevice->SetTransform(kTsView, &view);
    g_d3dDevice->SetTransform(kTsProjection, &projection_);
    Material material = WhiteMaterial();
    g_d3dDevice->SetMaterial(&material);
    Light light;
    light.type = kLightDirectional;
    // Ambient, diffuse and specular repeat the fixture's I_a, I_d and I_s; a change on one side
    // alone breaks the comparison.
    light.ambient = {0.2f, 0.2f, 0.2f, 1};
    light.diffuse = {0.3f, 0.3f, 0.3f, 1};
    light.specular = {1, 1, 1, 1};
    light.direction = {0.3f, -0.5f, -0.8f};
    light.range = 100000;
    g_d3dDevice->SetLight(0, &light);
    g_d3dDevice->LightEnable(0, true);
    g_d3dDevice->SetRenderState(kRsLighting, 1);
    // Direct3D leaves specular highlights off by default, so without this the fixed pipeline would
    // lack a term the effect adds.
    g_d3dDevice->SetRenderState(kRsSpecularEnable, 1);
    g_d3dDevice->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    g_d3dDevice->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    g_d3dDevice->BeginScene();
    g_d3dDevice->SetTexture(0, nullptr);
    square.mesh->DrawSubset(0);
    g_d3dDevice->EndScene();
    const Pixel fixed = gl_.At(320, 240);
    EXPECT_TRUE(Near(withEffect, fixed));
    // Two black pixels would match as well. Ambient alone gives 0.2 * 255 = 51, so more than 60
    // proves that the light itself contributes.
    EXPECT_GT(fixed.r, 60) << "lit: ambient and diffuse";
}

TEST_F(EffectPixelsTest, TechniquesLeaveTheDeviceAsTheyFoundIt) {
    const MdlEntry square = MakeEntry(2, {LitSquare(0, 0, kHalf)}, {nullptr});
    // A copy, not a reference: it has to keep the state from before the draws, while the one in
    // the loop follows the device. All techniques are held against this one copy, so a state left
    // changed by one would also fail those after it.
    const DeviceState before = g_d3dDevice->State();
    for (const char* technique : {"TNoShader", "TPerPixelShader", "TEnvironmentMapShader",
                                  "TRoadShader", "TUVAnimationShader"}) {
        Draw(technique, square);
        const DeviceState& after = g_d3dDevice->State();
        EXPECT_EQ(after.renderStates, before.renderStates) << technique;
        EXPECT_EQ(after.stageStates, before.stageStates) << technique;
        EXPECT_EQ(after.samplerStates, before.samplerStates) << technique;
        EXPECT_EQ(after.vertexShader, nullptr) << technique;
        // Light, material and projection are compared byte by byte, so they must come back
        // exactly, not just nearly.
        EXPECT_EQ(std::memcmp(&after.lights[0], &before.lights[0], sizeof(Light)), 0) << technique;
        EXPECT_EQ(std::memcmp(&after.material, &before.material, sizeof(Material)), 0) << technique;
        EXPECT_EQ(std::memcmp(&after.projection, &before.projection, sizeof(Matrix)), 0)
            << technique;
    }
}

}  // namespace

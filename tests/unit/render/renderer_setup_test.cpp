/*
 * Starts the renderer on a recording device and checks what start-up and shutdown leave behind:
 * presentation parameters, device states, option values, the render log and the message boxes. A
 * test prepares the adapter, a forced failure or the options before Init, because Init acts on
 * them, and then reads globals such as g_d3dDevice, g_effect and g_exRender. The later tests cover
 * fallbacks, shutdown, the option hooks and a light power that comes from a save.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_state.h"
#include "options/option_data.h"
#include "platform/text/encoding.h"
#include "render/effect_setup.h"
#include "render/ex_render.h"
#include "render/glare.h"
#include "render/renderer.h"
#include "save/save_file.h"
#include "support/render_fixture.h"

using namespace platform::gfx;
using render_test::RecordingRenderer;

namespace {

// The log is written in CP932, as the message texts are.
std::string Utf8(const std::string& cp932) {
    return platform::Cp932ToUtf8(cp932);
}

TEST(RendererSetupTest, StartsFullScreenInTheChosenModeWithEffectStatesAndLight) {
    RecordingRenderer renderer;
    ASSERT_EQ(renderer.Init(), 0);
    RecordingDevice* device = renderer.Device();
    ASSERT_NE(device, nullptr);

    const PresentParameters& p = device->Parameters();
    EXPECT_EQ(p.backBufferWidth, 640u);
    EXPECT_EQ(p.backBufferHeight, 480u);
    EXPECT_EQ(p.backBufferFormat, kFmtX8R8G8B8);
    EXPECT_FALSE(p.windowed);
    EXPECT_TRUE(p.enableAutoDepthStencil);
    EXPECT_EQ(p.autoDepthStencilFormat, kFmtD24S8);
    EXPECT_EQ(GetDepthFormat(), kFmtD24S8);
    // The test draws no frame, so both presents belong to start-up.
    EXPECT_EQ(device->PresentCount(), 2u);

    EXPECT_EQ(g_optionData->GetEffectsCapable(), 1);
    ASSERT_NE(g_effect, nullptr);
    EXPECT_NE(g_effectHandles.world, 0u);
    EXPECT_NE(g_effectHandles.view, 0u);
    EXPECT_NE(g_effectHandles.projection, 0u);
    // This is the one handle expected to stay 0; the effect's world, view, projection and colour
    // handles must all be found.
    EXPECT_EQ(g_effectHandles.viewProjection, 0u);
    for (EffectHandle color : g_effectHandles.color) EXPECT_NE(color, 0u);

    const DeviceState& s = device->State();
    // Render states are 32-bit integers, so the fog distances are compared as the bit patterns of
    // their floats. The alpha test passes alpha >= 1 of 255, so it drops only fully transparent
    // pixels.
    const std::pair<RenderState, uint32_t> states[] = {
        {kRsLighting, 1},
        {kRsClipping, 1},
        {kRsDitherEnable, 1},
        {kRsCullMode, kCullCw},
        {kRsSpecularEnable, 1},
        {kRsFogEnable, 0},
        {kRsFogColor, 255},
        {kRsFogTableMode, kFogNone},
        {kRsFogVertexMode, kFogLinear},
        {kRsFogStart, FloatBits(4000)},
        {kRsFogEnd, FloatBits(10000)},
        {kRsRangeFogEnable, 0},
        {kRsAlphaBlendEnable, 1},
        {kRsSrcBlend, kBlendSrcAlpha},
        {kRsDestBlend, kBlendInvSrcAlpha},
        {kRsAlphaTestEnable, 1},
        {kRsAlphaRef, 1},
        {kRsAlphaFunc, kCmpGreaterEqual},
    };
    for (const auto& [state, value] : states) EXPECT_EQ(s.renderStates[state], value) << state;
    EXPECT_EQ(s.stageStates[0][kTssColorOp], kTopModulate);
    EXPECT_EQ(s.stageStates[0][kTssAlphaOp], kTopSelectArg1);
    EXPECT_EQ(s.samplerStates[0][kSampMagFilter], kTexfPoint);
    EXPECT_EQ(s.samplerStates[0][kSampMinFilter], kTexfPoint);
    EXPECT_EQ(s.samplerStates[0][kSampMipFilter], kTexfPoint);
    // Like the fog distances, the bias is a float kept as bits. At -2 it selects a mip level two
    // steps finer, so what would be level 3 is read from level 1.
    EXPECT_EQ(s.samplerStates[0][kSampMipMapLodBias], FloatBits(-2.0f));
    EXPECT_EQ(s.samplerStates[0][kSampMaxMipLevel], 0u);
    // With the screen effects (performance level 0) their light.
    ASSERT_NE(g_exRender, nullptr);
    EXPECT_TRUE(s.lightEnabled[0]);
    EXPECT_EQ(s.lights[0].type, kLightDirectional);
    EXPECT_FLOAT_EQ(s.lights[0].diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(s.lights[0].specular.g, 0.8f);
    EXPECT_FLOAT_EQ(s.lights[0].ambient.b, 0.5f);
    EXPECT_FLOAT_EQ(s.lights[0].range, 1000.0f);
    // -0.57735 is minus one over the square root of three, the y of a unit vector whose three
    // components are equally long.
    EXPECT_NEAR(s.lights[0].direction.y, -0.57735f, 1e-5f);

    const std::string log = renderer.RenderLog();
    // With position 0, rfind can match only at the very start, so a result of 0 means the log
    // begins with this line.
    EXPECT_EQ(log.rfind("<==== selecter hal ====>\n", 0), 0u) << log;
    EXPECT_NE(log.find("<Display Mode Selecter List>\n   (640, 480) 60Hz Depth : 22, 75\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(renderer.Messages(), "");

    ShutdownRender();
    EXPECT_EQ(g_effect, nullptr);
    EXPECT_EQ(g_d3dDevice, nullptr);
}

TEST(RendererSetupTest, WithoutPixelShadersTheEffectLevelDropsToQualityAndNoEffectIsMade) {
    AdapterDesc adapter = StandardAdapter();
    adapter.caps.pixelShaderVersion = PixelShaderVersion(1, 0);
    // Levels 4 and 3 come down to 2, while 2 and 1 stay as chosen. Each level gets a renderer of
    // its own, so no start sees what the one before left.
    for (int level : {4, 3, 2, 1}) {
        RecordingRenderer renderer(adapter);
        g_optionRecord.SetEffectLevel(level);
        ASSERT_EQ(renderer.Init(), 0);
        EXPECT_EQ(g_optionData->GetEffectLevel(), std::min(level, 2)) << level;
        EXPECT_EQ(g_optionData->GetEffectsCapable(), 0);
        EXPECT_EQ(g_effect, nullptr);
    }
}

TEST(RendererSetupTest, EffectOnlyAtFullPerformance) {
    RecordingRenderer renderer;
    g_optionRecord.SetEffectLevel(1);  // performance level 1
    ASSERT_EQ(renderer.Init(), 0);
    // The adapter is still reported as capable here, unlike in the test above; it is the
    // performance level alone that keeps the effect and the screen effects from being made.
    EXPECT_EQ(g_optionData->GetEffectsCapable(), 1);
    EXPECT_EQ(g_effect, nullptr);
    EXPECT_EQ(g_exRender, nullptr);
}

TEST(RendererSetupTest, UnusableResolutionFailsAndFallsBackToTheFirst) {
    AdapterDesc adapter = StandardAdapter();
    // Without its 1024-wide modes the adapter no longer offers the size that the option and the
    // screen globals ask for below.
    std::erase_if(adapter.modes, [](const DisplayMode& m) { return m.width == 1024; });
    RecordingRenderer renderer(adapter);
    g_optionRecord.SetResolution(2);
    g_screenWidth = 1024;
    g_screenHeight = 768;
    // Init does not try again with the fallback: it returns an error and leaves no device, and
    // only the option goes back to 0.
    EXPECT_LT(renderer.Init(), 0);
    EXPECT_EQ(g_optionData->GetResolution(), 0);
    EXPECT_EQ(g_d3dDevice, nullptr);
    EXPECT_EQ(renderer.Messages(),
              "Error\terror\t使用できない解像度が設定されています。\nデフォルト設定に戻します。\n");
    const std::string log = Utf8(renderer.RenderLog());
    EXPECT_NE(log.find("<Display Mode Selecter List>\n使用できない解像度が設定されています\n"),
              std::string::npos)
        << log;
}

TEST(RendererSetupTest, FailedDeviceQueryIsLoggedWithItsPlaceAndReported) {
    RecordingRenderer renderer;
    // The failure has to be armed before Init, which makes the query.
    renderer.D3d().FailQuery(AdapterQuery::kGetDeviceCaps, kErrInvalidCall);
    EXPECT_LT(renderer.Init(), 0);
    EXPECT_EQ(renderer.Messages(), "Error\terror\tデバイス情報の取得に失敗しました\n");
    const std::string log = Utf8(renderer.RenderLog());
    // The expected text stops inside the source path, so the file and line that follow can change
    // without breaking the test.
    EXPECT_EQ(log.rfind("デバイス情報の取得に失敗しました (src/render/dev_caps/", 0), 0u) << log;
    EXPECT_NE(log.find("\"selecter hal::GetDeviceCaps() Error\")\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("(/"), std::string::npos) << "no absolute source path";
}

TEST(RendererSetupTest, RefusedHardwareVertexProcessingFallsBackQuietly) {
    RecordingRenderer renderer;
    // Init must still end with a device, and the refusal may show neither in a message box nor as
    // a Direct3D line in the log.
    renderer.D3d().RefuseHardwareVertexProcessing(true);
    ASSERT_EQ(renderer.Init(), 0);
    EXPECT_NE(renderer.Device(), nullptr);
    EXPECT_EQ(renderer.Messages(), "");
    EXPECT_EQ(renderer.RenderLog().find("Direct3D"), std::string::npos);
}

TEST(RendererSetupTest, ShutdownGoesBackToTheDesktopBeforeReleasing) {
    RecordingRenderer renderer;
    ASSERT_EQ(renderer.Init(), 0);
    RecordingDevice* device = renderer.Device();
    // The extra reference keeps the device alive through ShutdownRender so that its calls and
    // parameters can still be read. It also makes the Release below a leak check: that returns 0
    // only if shutdown gave up every other reference.
    device->AddRef();
    ShutdownRender();
    EXPECT_EQ(device->Calls().back(), CallText("Reset", {640, 480, 1}));
    EXPECT_TRUE(device->Parameters().windowed);
    EXPECT_FALSE(device->Parameters().enableAutoDepthStencil);
    EXPECT_EQ(device->Release(), 0u);
    ShutdownRender();  // a second time, and after a failed start, does nothing
}

TEST(RendererSetupTest, OptionHooksDoNothingWithoutScreenEffects) {
    RecordingRenderer renderer;
    g_optionRecord.SetEffectLevel(1);  // performance level 1: no screen effects
    ASSERT_EQ(renderer.Init(), 0);
    ASSERT_EQ(g_exRender, nullptr);
    // Init makes device calls of its own; clearing them means that whatever is recorded afterwards
    // comes from the two hooks.
    renderer.Device()->ClearLog();
    ApplyEffectOptions();
    ApplyLightPower();
    EXPECT_TRUE(renderer.Device()->Calls().empty());
}

// Start-up reads the save before the screen effects exist; the glare and the high-quality
// blur it scales go by the saved LIGHT POWER from the first frame, not by the object's own 3.
TEST(RendererSetupTest, TheSavedLightPowerSetsTheGlareFromTheStart) {
    // blurFactor is the share of the requested blur that this light power lets through: a request
    // of 224 gives 179.2 at power 1 and the full 224 at power 5.
    struct Case {
        int lightPower;
        float blurFactor;
    };
    for (const Case c : {Case{1, 0.8f}, Case{5, 1.0f}}) {
        RecordingRenderer renderer;
        g_optionRecord.SetLightPower(c.lightPower);
        ASSERT_TRUE(SaveGame());
        // Defaults are put back between saving and loading, so the power checked next has to come
        // from the file.
        g_optionRecord.SetDefaults();
        ASSERT_TRUE(LoadGame());
        ASSERT_EQ(g_optionRecord.GetLightPower(), c.lightPower);
        ASSERT_EQ(renderer.Init(), 0);
        ASSERT_NE(g_exRender, nullptr);
        // The rows compared below are from the high-quality table, so the test has no meaning in
        // the other mode.
        ASSERT_TRUE(g_exRender->IsHighQuality());
        EXPECT_EQ(g_exRender->GlareLevel(), c.lightPower);
        // The light power indexes the table directly, with no shift by one.
        EXPECT_EQ(g_exRender->GlareRow().afterglowAlpha,
                  g_glareLevelsHigh[c.lightPower].afterglowAlpha);
        EXPECT_EQ(g_exRender->GlareRow().spread, g_glareLevelsHigh[c.lightPower].spread);
        g_exRender->StartMotionBlur(224);
        EXPECT_FLOAT_EQ(g_exRender->BlurStrength(), 224 * c.blurFactor) << c.lightPower;
    }
}

}  // namespace

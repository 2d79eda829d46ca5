// The recording device: the same scenes as the pixel tests, checked by state and call order.
#include "platform/gfx/recording_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/gfx_scenes.h"

using namespace platform::gfx;
using ::testing::ElementsAre;

namespace {

// Each test gets a fresh direct3d object and a 640x480 full-screen device with a depth buffer. The
// fixture holds one reference to each, so a test that releases the device itself must also null
// device_.
class RecordingDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Open(new RecordingDirect3D(StandardAdapter())); }
    // The device goes before the object that created it. It can be null here, either because a
    // test already released it or because creation failed in Open, after which gtest skips the
    // test body but still runs TearDown. d3d_ needs no such check, since Open stores it before
    // anything can fail.
    void TearDown() override {
        if (device_) device_->Release();
        d3d_->Release();
    }

    // Takes over the caller's reference to d3d, which TearDown gives back. The ASSERT returns from
    // this helper only, leaving device_ null on failure.
    void Open(RecordingDirect3D* d3d) {
        d3d_ = d3d;
        PresentParameters parameters;
        parameters.backBufferWidth = 640;
        parameters.backBufferHeight = 480;
        parameters.backBufferFormat = kFmtX8R8G8B8;
        parameters.windowed = false;
        parameters.enableAutoDepthStencil = true;
        parameters.autoDepthStencilFormat = kFmtD24S8;
        // Copied before CreateDevice gets a writable pointer to the local, so a test that resets
        // the device starts from the values asked for here.
        parameters_ = parameters;
        Device* device = nullptr;
        ASSERT_EQ(d3d_->CreateDevice(0, kDevTypeHal, nullptr, kCreateHardwareVertexProcessing,
                                     &parameters, &device),
                  kOk);
        // The cast is unchecked and relies on RecordingDirect3D creating RecordingDevice objects.
        device_ = static_cast<RecordingDevice*>(device);
    }

    // The calls whose names start with one of the given words, in order.
    std::vector<std::string> CallsOf(std::initializer_list<const char*> names) const {
        std::vector<std::string> kept;
        // A name must match the whole first word of the call: the text either ends there or goes
        // on with a space. "SetTexture" therefore keeps "SetTexture 0 1" but would drop a call
        // named SetTextureStageState. A name given twice would list its calls twice.
        for (const std::string& call : device_->Calls())
            for (const char* name : names)
                if (call.rfind(name, 0) == 0 && (call.size() == std::strlen(name) || call[std::strlen(name)] == ' '))
                    kept.push_back(call);
        return kept;
    }

    RecordingDirect3D* d3d_ = nullptr;
    RecordingDevice* device_ = nullptr;
    // The parameters the device was opened with, as a base for Reset.
    PresentParameters parameters_;
};

TEST_F(RecordingDeviceTest, StartsWithTheFixedFunctionDefaults) {
    const DeviceState& s = device_->State();
    // Depth testing starts on because the fixture asked for an automatic depth buffer; the reset
    // test below sees 0 without one.
    EXPECT_EQ(s.renderStates[kRsZEnable], 1u);
    EXPECT_EQ(s.renderStates[kRsZFunc], kCmpLessEqual);
    EXPECT_EQ(s.renderStates[kRsCullMode], kCullCcw);
    EXPECT_EQ(s.renderStates[kRsLighting], 1u);
    EXPECT_EQ(s.renderStates[kRsColorVertex], 1u);
    EXPECT_EQ(s.renderStates[kRsDiffuseMaterialSource], kMcsColor1);
    EXPECT_EQ(s.renderStates[kRsNormalizeNormals], 0u);
    EXPECT_EQ(s.renderStates[kRsAlphaBlendEnable], 0u);
    EXPECT_EQ(s.stageStates[0][kTssColorOp], kTopModulate);
    EXPECT_EQ(s.stageStates[0][kTssAlphaOp], kTopSelectArg1);
    EXPECT_EQ(s.stageStates[1][kTssColorOp], kTopDisable);
    // Each stage defaults to the coordinate set of its own number, so stage 1 reads 1 even while
    // it is disabled.
    EXPECT_EQ(s.stageStates[1][kTssTexCoordIndex], 1u);
    EXPECT_EQ(s.samplerStates[0][kSampMinFilter], kTexfPoint);
    EXPECT_EQ(s.samplerStates[0][kSampMipFilter], kTexfNone);
    EXPECT_EQ(s.samplerStates[0][kSampAddressU], kTaddressWrap);
    EXPECT_EQ(s.viewport.width, 640u);
    EXPECT_EQ(s.viewport.height, 480u);
    Surface* back = nullptr;
    // GetBackBuffer hands out a reference of its own, hence the Release below. The pointer
    // comparison proves that the default render target is the back buffer itself.
    device_->GetBackBuffer(0, 0, kBackBufferMono, &back);
    EXPECT_EQ(s.renderTarget, back);
    EXPECT_EQ(back->Width(), 640u);
    back->Release();
    ASSERT_NE(s.depthStencil, nullptr);
    EXPECT_EQ(s.depthStencil->GetFormat(), kFmtD24S8);
}

TEST_F(RecordingDeviceTest, LitSceneDrawsItsBufferUnderLightZeroAndTheMaterial) {
    Texture* texture = gfx_scenes::MakeTexture(device_, 2, 2, std::vector<uint32_t>(4, ~0u));
    gfx_scenes::LitTexturedScene(device_, texture);
    ASSERT_EQ(device_->Draws().size(), 1u);
    const RecordedDraw& draw = device_->Draws()[0];
    EXPECT_EQ(draw.type, kPtTriangleList);
    EXPECT_EQ(draw.primitiveCount, 4u);
    // Four triangles of 3 vertices make 12. Each vertex has 32 bytes: 12 for the position, 12 for
    // the normal and 8 for one pair of texture coordinates.
    EXPECT_EQ(draw.vertices.size(), 12u * 32u);
    EXPECT_EQ(draw.state.fvf, uint32_t(kFvfXyz | kFvfNormal | kFvfTex1));
    // The draw keeps the state as it was when drawn, so the texture is still seen here although
    // the scene has unbound it by now.
    EXPECT_EQ(draw.state.textures[0], texture);
    EXPECT_TRUE(draw.state.lightEnabled[0]);
    EXPECT_EQ(draw.state.lights[0].type, kLightDirectional);
    EXPECT_FLOAT_EQ(draw.state.lights[0].diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(draw.state.material.diffuse.r, 1.0f);
    EXPECT_EQ(draw.state.renderStates[kRsLighting], 1u);
    // The scene leaves nothing bound.
    EXPECT_EQ(device_->State().textures[0], nullptr);
    EXPECT_EQ(device_->State().stream, nullptr);
    texture->Release();
}

TEST_F(RecordingDeviceTest, FogSceneDrawsThreeQuadsUnderLinearRangeFog) {
    gfx_scenes::FogScene(device_);
    ASSERT_EQ(device_->Draws().size(), 3u);
    // Lower than any position in the scene, so the first quad passes the strictly rising x check.
    float previousX = -1e9f;
    for (const RecordedDraw& draw : device_->Draws()) {
        const auto& rs = draw.state.renderStates;
        EXPECT_EQ(rs[kRsFogEnable], 1u);
        EXPECT_EQ(rs[kRsRangeFogEnable], 1u);
        EXPECT_EQ(rs[kRsFogVertexMode], kFogLinear);
        EXPECT_EQ(rs[kRsFogColor], 0xFFFF0000u);
        // Render states are 32-bit integers, so float settings travel as their bit pattern: 20.0f
        // is stored as 0x41A00000, not as 20.
        EXPECT_FLOAT_EQ(BitsFloat(rs[kRsFogStart]), 20.0f);
        EXPECT_FLOAT_EQ(BitsFloat(rs[kRsFogEnd]), 80.0f);
        // Row 3 of the world matrix holds the translation, so this is the quad's x position.
        EXPECT_GT(draw.state.world.m[3][0], previousX);
        previousX = draw.state.world.m[3][0];
    }
    EXPECT_EQ(device_->State().renderStates[kRsFogEnable], 0u);
}

TEST_F(RecordingDeviceTest, AlphaTestSceneCarriesItsReferenceAndAlphas) {
    for (uint32_t reference : {1u, 254u}) {
        // Without this the second pass would count the first one's draws too and find 10 instead
        // of 5.
        device_->ClearLog();
        gfx_scenes::AlphaTestScene(device_, reference);
        ASSERT_EQ(device_->Draws().size(), 5u);
        // The alphas sit on both sides of each reference. With greater-or-equal, reference 1
        // rejects only 0, while reference 254 rejects 0, 1 and 253. Only the recorded state and
        // vertices are checked here, not pixels.
        const uint32_t alphas[5] = {0, 1, 253, 254, 255};
        for (int i = 0; i < 5; ++i) {
            const RecordedDraw& draw = device_->Draws()[i];
            EXPECT_EQ(draw.state.renderStates[kRsAlphaTestEnable], 1u);
            EXPECT_EQ(draw.state.renderStates[kRsAlphaRef], reference);
            EXPECT_EQ(draw.state.renderStates[kRsAlphaFunc], kCmpGreaterEqual);
            gfx_scenes::ScreenVertex first;
            // Four vertices per quad; the check also guarantees that the copy below has enough
            // bytes to read.
            ASSERT_EQ(draw.vertices.size(), 4 * sizeof first);
            std::memcpy(&first, draw.vertices.data(), sizeof first);
            // Alpha is the top byte of the packed colour, so 0xFD in that byte gives 253.
            EXPECT_EQ(first.diffuse >> 24, alphas[i]);
        }
    }
}

TEST_F(RecordingDeviceTest, BlendSceneSwitchesFromNormalToAdditive) {
    gfx_scenes::BlendScene(device_);
    ASSERT_EQ(device_->Draws().size(), 2u);
    EXPECT_EQ(device_->Draws()[0].state.renderStates[kRsSrcBlend], kBlendSrcAlpha);
    EXPECT_EQ(device_->Draws()[0].state.renderStates[kRsDestBlend], kBlendInvSrcAlpha);
    // A destination factor of one keeps what is already there and adds to it, where the first draw
    // scaled it down by the source alpha.
    EXPECT_EQ(device_->Draws()[1].state.renderStates[kRsDestBlend], kBlendOne);
    EXPECT_EQ(device_->Draws()[1].state.renderStates[kRsAlphaBlendEnable], 1u);
}

TEST_F(RecordingDeviceTest, RenderTargetSceneDrawsIntoTheTextureThenBack) {
    gfx_scenes::RenderTargetScene(device_);
    // ElementsAre demands exactly these calls in this order, so an extra Clear or SetTexture fails
    // the test. Calls with other names are filtered out and may change freely.
    EXPECT_THAT(CallsOf({"SetRenderTarget", "Clear", "BeginScene", "EndScene", "DrawPrimitiveUP",
                         "SetTexture"}),
                ElementsAre(CallText("SetRenderTarget", {0, 0}),
                            CallText("Clear", {0, 3, 0xFF00FF00, 1, 0}), "BeginScene",
                            CallText("DrawPrimitiveUP", {kPtTriangleStrip, 2, 28}), "EndScene",
                            CallText("SetRenderTarget", {0, 1}),
                            CallText("Clear", {0, 3, 0xFF000000, 1, 0}), "BeginScene",
                            CallText("SetTexture", {0, 1}),
                            CallText("DrawPrimitiveUP", {kPtTriangleStrip, 2, 28}),
                            CallText("SetTexture", {0, 0}), "EndScene"));
    ASSERT_EQ(device_->Draws().size(), 2u);
    // A render-target change resets the viewport to the whole target.
    EXPECT_EQ(device_->Draws()[0].state.viewport.width, 64u);
    EXPECT_EQ(device_->Draws()[1].state.viewport.width, 640u);
    // The two pointers are only compared, never followed, so the scene may already have released
    // its texture.
    EXPECT_NE(device_->Draws()[0].state.renderTarget, device_->Draws()[1].state.renderTarget);
}

TEST_F(RecordingDeviceTest, ReflectionSceneGeneratesStageZeroCoordinatesThenRestores) {
    Texture* texture = gfx_scenes::MakeTexture(device_, 2, 1, {0xFFFF0000, 0xFF00FF00});
    gfx_scenes::ReflectionScene(device_, texture);
    ASSERT_EQ(device_->Draws().size(), 1u);
    const DeviceState& drawn = device_->Draws()[0].state;
    // The generated reflection vector replaces the coordinates stored in the vertices.
    EXPECT_EQ(drawn.stageStates[0][kTssTexCoordIndex], kTciCameraSpaceReflectionVector);
    EXPECT_EQ(drawn.stageStates[0][kTssTextureTransformFlags], kTtffCount2);
    // Row 2 is multiplied by the z of the generated vector, so half of z goes into u.
    EXPECT_FLOAT_EQ(drawn.textureTransforms[0].m[2][0], 0.5f);
    EXPECT_EQ(drawn.samplerStates[0][kSampAddressU], kTaddressClamp);
    // Stage state outlives the scene, so leftover generation or transform flags would change the
    // coordinates of later draws.
    EXPECT_EQ(device_->State().stageStates[0][kTssTexCoordIndex], 0u);
    EXPECT_EQ(device_->State().stageStates[0][kTssTextureTransformFlags], kTtffDisable);
    texture->Release();
}

TEST_F(RecordingDeviceTest, ViewportClearSceneClearsUnderTheSmallViewport) {
    gfx_scenes::ViewportClearScene(device_);
    // The first clear comes before any viewport call and the second after the 20x20 viewport is
    // set, so only the second is confined to it. The last call puts the full size back.
    EXPECT_THAT(CallsOf({"SetViewport", "Clear"}),
                ElementsAre(CallText("Clear", {0, 1, 0xFF000000, 1, 0}),
                            CallText("SetViewport", {10, 10, 20, 20}),
                            CallText("Clear", {0, 1, 0xFFFF0000, 1, 0}),
                            CallText("SetViewport", {0, 0, 640, 480})));
    // Left edge 600 plus width 100 reaches 700, past the 640-wide target; the height alone would
    // fit.
    Viewport tooLarge = {600, 0, 100, 100, 0, 1};
    EXPECT_EQ(device_->SetViewport(&tooLarge), kErrInvalidCall);
}

TEST_F(RecordingDeviceTest, DrawsAreRefusedOutsideAScene) {
    VertexBuffer* buffer = nullptr;
    // Room for exactly three vertices of 28 bytes, 84 in all, which is one triangle.
    ASSERT_EQ(device_->CreateVertexBuffer(28 * 3, 0, gfx_scenes::kScreenFvf, kPoolManaged, &buffer), kOk);
    device_->SetStreamSource(0, buffer, 0, 28);
    device_->SetFVF(gfx_scenes::kScreenFvf);
    EXPECT_EQ(device_->DrawPrimitive(kPtTriangleList, 0, 1), kErrInvalidCall);
    device_->BeginScene();
    // Vertices 0 to 2 fit. Starting at vertex 1 needs vertex 3 as well, which would end at byte
    // 112 of 84.
    EXPECT_EQ(device_->DrawPrimitive(kPtTriangleList, 0, 1), kOk);
    // Past the end of the buffer.
    EXPECT_EQ(device_->DrawPrimitive(kPtTriangleList, 1, 1), kErrInvalidCall);
    // Presenting is refused while a scene is open and works once EndScene has run.
    EXPECT_EQ(device_->Present(), kErrInvalidCall);
    device_->EndScene();
    EXPECT_EQ(device_->Present(), kOk);
    void* data = nullptr;
    // 80 + 8 is 88, beyond the 84 bytes; the next lock ends exactly at 84 and is accepted.
    EXPECT_EQ(buffer->Lock(80, 8, &data, 0), kErrInvalidCall);
    EXPECT_EQ(buffer->Lock(80, 4, &data, 0), kOk);
    // The range is valid, but the buffer is still locked from the call before.
    EXPECT_EQ(buffer->Lock(0, 4, &data, 0), kErrInvalidCall);
    EXPECT_EQ(buffer->Unlock(), kOk);
    buffer->Release();
}

TEST_F(RecordingDeviceTest, ResetToWindowedRestoresTheRampAndTheDefaults) {
    GammaRamp dark = IdentityGammaRamp();
    // The identity ramp ends at 65535, so this one entry is enough to show whether Reset put the
    // ramp back.
    dark.red[255] = 1;
    device_->SetGammaRamp(0, kSgrCalibrate, &dark);
    device_->SetRenderState(kRsCullMode, kCullCw);
    PresentParameters windowed = parameters_;
    windowed.windowed = true;
    windowed.enableAutoDepthStencil = false;
    ASSERT_EQ(device_->Reset(&windowed), kOk);
    GammaRamp ramp;
    device_->GetGammaRamp(0, &ramp);
    EXPECT_EQ(ramp.red[255], 65535);
    EXPECT_EQ(device_->State().renderStates[kRsCullMode], kCullCcw);
    // With no automatic depth buffer the default is off, unlike the 1 the fixture's device starts
    // with.
    EXPECT_EQ(device_->State().renderStates[kRsZEnable], 0u);
    EXPECT_EQ(device_->State().depthStencil, nullptr);
}

TEST_F(RecordingDeviceTest, ResourcesOutliveTheDeviceHarmlessly) {
    Texture* texture = gfx_scenes::MakeTexture(device_, 4, 4, std::vector<uint32_t>(16, 7));
    Surface* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    // Left bound on purpose, so that the device goes away with a texture still set.
    device_->SetTexture(0, texture);
    device_->Release();
    // Keeps TearDown from releasing the device a second time.
    device_ = nullptr;
    EXPECT_EQ(texture->GetDevice(), nullptr);
    LockedRect locked;
    ASSERT_EQ(level->LockRect(&locked, nullptr, 0), kOk);
    // All 16 texels hold 7, so any index would do; the point is that the memory is still readable
    // through the surface.
    EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[5], 7u);
    EXPECT_EQ(level->UnlockRect(), kOk);
    level->Release();
    texture->Release();
}

TEST_F(RecordingDeviceTest, FailedCreationsLeaveNothing) {
    device_->FailResourceCreation(true);
    // A non-null junk value, so that the null seen afterwards must have been written by the
    // failing call. It must never be followed.
    Texture* texture = reinterpret_cast<Texture*>(1);
    EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, kFmtA8R8G8B8, kPoolManaged, &texture),
              kErrOutOfVideoMemory);
    EXPECT_EQ(texture, nullptr);
    VertexBuffer* buffer = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(96, 0, 0, kPoolDefault, &buffer), kErrOutOfVideoMemory);
    // Switched off again so that the refusals below come from the arguments: first the format,
    // then a render target with two levels.
    device_->FailResourceCreation(false);
    EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, kFmtR5G6B5, kPoolManaged, &texture), kErrNotAvailable);
    EXPECT_EQ(device_->CreateTexture(8, 8, 2, kUsageRenderTarget, kFmtA8R8G8B8, kPoolDefault, &texture),
              kErrInvalidCall);
    // Zero levels asks for the full chain: 8x4, 4x2, 2x1 and 1x1. The height stops at 1 while the
    // width still halves.
    ASSERT_EQ(device_->CreateTexture(8, 4, 0, 0, kFmtA8R8G8B8, kPoolManaged, &texture), kOk);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    EXPECT_EQ(texture->Width(3), 1u);
    EXPECT_EQ(texture->Height(3), 1u);
    texture->Release();
}

// Runs without the fixture, whose SetUp would already have created a device with hardware vertex
// processing. It therefore releases both objects itself.
TEST(RecordingDirect3DTest, SoftwareVertexProcessingServesWhenHardwareIsRefused) {
    auto* d3d = new RecordingDirect3D(StandardAdapter());
    d3d->RefuseHardwareVertexProcessing(true);
    PresentParameters parameters;
    parameters.backBufferWidth = 800;
    parameters.backBufferHeight = 600;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = kFmtD16;
    Device* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, kDevTypeHal, nullptr, kCreateHardwareVertexProcessing,
                                &parameters, &device),
              kErrNotAvailable);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(d3d->CreateDevice(0, kDevTypeHal, nullptr, kCreateSoftwareVertexProcessing,
                                &parameters, &device),
              kOk);
    Caps caps;
    device->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.pixelShaderVersion, PixelShaderVersion(1, 1));
    EXPECT_TRUE(caps.caps2 & kCaps2FullScreenGamma);
    device->Release();
    // Only the depth format changes from the call that succeeded, so the refusal is due to D32.
    parameters.autoDepthStencilFormat = kFmtD32;
    EXPECT_EQ(d3d->CreateDevice(0, kDevTypeHal, nullptr, kCreateSoftwareVertexProcessing,
                                &parameters, &device),
              kErrNotAvailable);
    d3d->Release();
}

}  // namespace

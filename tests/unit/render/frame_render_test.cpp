// The layers' state presets, the frame's drawing through them and what a frame leaves behind,
// on the recording device.
#include "render/frame_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/game_state.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "render/effect_setup.h"
#include "render/ex_render.h"
#include "render/fog_state.h"
#include "render/layer_states.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "support/render_fixture.h"

using namespace platform::gfx;
using namespace render_test;

namespace {

// Builds the text the recording device logs for this call, so an expected list can be compared
// with the log string by string.
std::string Rs(RenderState state, uint32_t value) {
    return CallText("SetRenderState", {double(state), double(value)});
}
// The leading 0 is the texture stage; a state set on another stage would not match.
std::string Tss(TextureStageState state, uint32_t value) {
    return CallText("SetTextureStageState", {0, double(state), double(value)});
}

using Calls = std::vector<std::string>;

// Keeps the order of the parts and of the calls in them. The lists are compared whole with the
// log, so the order of the calls is tested as well as their presence.
Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Calls kFogOff = {Rs(kRsFogEnable, 0), Rs(kRsRangeFogEnable, 0)};
const Calls kFogRestore = {Rs(kRsFogEnable, 0), Rs(kRsRangeFogEnable, 0)};  // fog off by default
const Calls kLit = {Rs(kRsFillMode, kFillSolid), Rs(kRsLighting, 1), Rs(kRsSpecularEnable, 0),
                    Rs(kRsZEnable, 1), Rs(kRsZWriteEnable, 1)};
// Copies kFogOff while the file's globals are being initialised, which happens from top to bottom,
// so it must stay below kFogOff.
const Calls kUnlit = Join({{Rs(kRsFillMode, kFillSolid), Rs(kRsLighting, 0),
                            Rs(kRsSpecularEnable, 0), Rs(kRsZEnable, 1), Rs(kRsZWriteEnable, 1)},
                           kFogOff});
// The same render states as kUnlit without the fog calls, so layers using it keep whatever fog the
// frame has set.
const Calls kLayer6 = {Rs(kRsFillMode, kFillSolid), Rs(kRsLighting, 0), Rs(kRsSpecularEnable, 0),
                       Rs(kRsZEnable, 1), Rs(kRsZWriteEnable, 1)};
// Undoes what an additive layer changes: the texture transform and coordinate source, the blend
// factors, the fog and the alpha test. Layers 14 and 17 share it, although their begins differ.
const Calls kAdditiveEnd =
    Join({{Tss(kTssTextureTransformFlags, kTtffDisable), Tss(kTssTexCoordIndex, 0),
           Rs(kRsSrcBlend, kBlendSrcAlpha), Rs(kRsDestBlend, kBlendInvSrcAlpha)},
          kFogRestore,
          {Rs(kRsAlphaRef, 1), Rs(kRsAlphaTestEnable, 1)}});

class FrameRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(renderer_.Init(), 0);
        device_ = renderer_.Device();
        // The plain frame: as on a machine where the screen-effects object could not be made.
        if (g_exRender) {
            g_exRender->ReleaseAll();
            delete g_exRender;
            g_exRender = nullptr;
        }
        for (int i = 0; i < 3; ++i) {
            Texture* t = nullptr;
            ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, kFmtA8R8G8B8, kPoolManaged, &t), kOk);
            textures_.push_back(t);
        }
        // Drops the calls made by start-up and the texture creations, so a test's log starts with
        // its own.
        device_->ClearLog();
    }
    // Runs before the fixture's members are destroyed, so the device still exists when the
    // textures give back their references.
    void TearDown() override {
        for (Texture* t : textures_) t->Release();
    }

    // Pack 40: member i is a one-square mesh of category i with texture 0.
    std::unique_ptr<TestPack> LayerPack() {
        std::vector<MdlEntry> records;
        for (int layer = 0; layer < kDrawLayerCount; ++layer)
            records.push_back(MakeEntry(layer, {LitSquare(0, 0, 1)}, {textures_[0]}));
        return std::make_unique<TestPack>(40, records);
    }

    // Searches the full set of constants, so the tests do not depend on which register the effect
    // chose. Exact comparison works because the values looked for, such as 0.25 and small whole
    // numbers, have exact float forms.
    static bool HasConstant(const RecordedDraw& draw, Vector4 v) {
        return std::any_of(
            draw.state.vertexShaderConstants.begin(), draw.state.vertexShaderConstants.end(),
            [&](const Vector4& c) { return c.x == v.x && c.y == v.y && c.z == v.z && c.w == v.w; });
    }

    RecordingRenderer renderer_;
    RecordingDevice* device_ = nullptr;
    std::vector<Texture*> textures_;
};

TEST_F(FrameRenderTest, EachLayerBeginsAndEndsWithItsPreset) {
    struct Case {
        int layer;
        Calls begin;
        Calls end;
        int technique;  // while the layer is begun
    };
    // Each row gives the exact calls at the layer's begin and end. An empty end means the layer
    // leaves its states for the next begin to overwrite. Layer 7 is covered by the next test.
    const Case cases[] = {
        {0, kUnlit, kFogRestore, 0},
        {1, kLit, {}, 0},
        {2, Join({kLit, kFogOff}), kFogRestore, 2},
        {3,
         Join({{Rs(kRsFillMode, kFillSolid), Rs(kRsLighting, 1), Rs(kRsSpecularEnable, 0),
                Rs(kRsZEnable, 1), Rs(kRsZWriteEnable, 0), CallText("SetTransform", {16}),
                Tss(kTssTextureTransformFlags, kTtffCount2),
                Tss(kTssTexCoordIndex, kTciCameraSpaceReflectionVector)},
               kFogOff}),
         {Tss(kTssTextureTransformFlags, kTtffDisable), Tss(kTssTexCoordIndex, 0), kFogRestore[0],
          kFogRestore[1]},
         0},
        {4, kUnlit, kFogRestore, 0},
        {5, kLit, {}, 0},
        {6, kLayer6, {}, 0},
        {8, kLayer6, {}, 5},
        {9,
         Join({{Rs(kRsAlphaTestEnable, 1), Rs(kRsAlphaRef, 254)}, kLayer6}),
         {Rs(kRsAlphaTestEnable, 1), Rs(kRsAlphaRef, 1)},
         0},
        {10,
         {Rs(kRsFillMode, kFillSolid), Rs(kRsLighting, 1), Rs(kRsSpecularEnable, 1),
          Rs(kRsZEnable, 1), Rs(kRsZWriteEnable, 0)},
         {},
         3},
        {11, kUnlit, kFogRestore, 0},
        {12, kLayer6, {}, 0},
        {13, kLit, {}, 0},
        {14,
         Join({{Rs(kRsLighting, 0), Rs(kRsSpecularEnable, 0), Rs(kRsFillMode, kFillSolid),
                Rs(kRsZEnable, 1), Rs(kRsZWriteEnable, 0)},
               kFogOff,
               {Rs(kRsSrcBlend, kBlendSrcAlpha), Rs(kRsDestBlend, kBlendOne)}}),
         kAdditiveEnd, 0},
        {15,
         Join({{Rs(kRsFillMode, kFillWireframe), Rs(kRsLighting, 0), Rs(kRsSpecularEnable, 0),
                Rs(kRsZEnable, 0), Rs(kRsZWriteEnable, 0)},
               kFogOff}),
         Join({{Rs(kRsFillMode, kFillSolid), Rs(kRsZEnable, 1)}, kFogRestore}),
         0},
        {16, kLit, {}, 0},
        {17,
         Join({{Rs(kRsSpecularEnable, 0), Rs(kRsFillMode, kFillSolid), Rs(kRsZEnable, 1),
                Rs(kRsZWriteEnable, 0)},
               kFogOff,
               {Rs(kRsSrcBlend, kBlendSrcAlpha), Rs(kRsDestBlend, kBlendOne)}}),
         kAdditiveEnd, 0},
        {18,
         Join({{CallText("SetTransform", {3}), Rs(kRsFillMode, kFillSolid), Rs(kRsLighting, 0),
                Rs(kRsSpecularEnable, 0), Rs(kRsZEnable, 0), Rs(kRsZWriteEnable, 0)},
               kFogOff}),
         kFogRestore, 0},
        {25, kLit, {}, 0},  // past the last layer: as layer 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        // Layers 6 and 8 set their shared states only while this flag is clear. Left set by layer
        // 6, it would make layer 8 log nothing and fail its row.
        g_layer6StateApplied = false;
        device_->ClearLog();
        BeginLayerState(c.layer);
        EXPECT_EQ(device_->Calls(), c.begin);
        // The technique is chosen by the begin and must be 0 again after the end, or the next
        // layer without one would be drawn with it.
        EXPECT_EQ(g_techniqueIndex, c.technique);
        device_->ClearLog();
        EndLayerState(c.layer);
        EXPECT_EQ(device_->Calls(), c.end);
        EXPECT_EQ(g_techniqueIndex, 0);
    }

    // The instruments' own projection: 45 degrees over the screen's aspect.
    BeginLayerState(kLayerInstruments);
    // 0.785398163 is a quarter of pi, which is 45 degrees in radians, and 640 over 480 gives an
    // aspect of 1.333.
    const Matrix expected = MatrixPerspectiveFovRH(0.785398163f, 640.0f / 480.0f, 5, 45000);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(device_->State().projection.m[r][col], expected.m[r][col], 1e-4f);
}

TEST_F(FrameRenderTest, SceneryStateIsSetOncePerPassUnlessLayer12AsksAgain) {
    g_layer6StateApplied = false;
    // Sets the shared scenery states and the flag, which is why layers 7 and 8 below log nothing.
    BeginLayerState(6);
    device_->ClearLog();
    BeginLayerState(7);
    BeginLayerState(8);
    EXPECT_TRUE(device_->Calls().empty());
    // Layer 12 ignores the flag and sends its five states again, even though layer 6 has just set
    // the same ones.
    BeginLayerState(12);
    EXPECT_EQ(device_->Calls(), kLayer6);
    // Ends all four, so the technique chosen by layer 8 is not left selected for the next test.
    for (int layer : {6, 7, 8, 12}) EndLayerState(layer);
}

TEST_F(FrameRenderTest, EachKindOfLayerDrawsInItsStateAndTechnique) {
    auto pack = LayerPack();
    // Must list the layers in the order the frame draws them, because draw i is checked against
    // entry i below.
    const int layers[] = {1, 2, 3, 6, 8, 9, 10, 14, 15, 18};
    for (int layer : layers) {
        // Starts each entry from the identity. Otherwise the translations would add up, and layer
        // 2 would stand at x 3 instead of 2.
        LoadIdentityMatrix();
        TranslateMatrix(float(layer), 2, 3);
        // The scrolling layer's entries carry a texture offset besides the matrix, so they go in
        // through their own call. The same offset is looked for in the program's constants below.
        if (layer == kLayerUvScroll)
            QueueUvMesh(pack->Id(layer), 0.25f, 0.5f);
        else
            QueueMeshInLayer(pack->Id(layer), layer);
    }
    ASSERT_EQ(RenderFrame(), 0);
    const auto& draws = device_->Draws();
    ASSERT_EQ(draws.size(), std::size(layers));
    for (size_t i = 0; i < draws.size(); ++i) {
        const int layer = layers[i];
        SCOPED_TRACE(layer);
        const DeviceState& s = draws[i].state;
        // Layers 2, 8 and 10 go through a vertex program, so their matrix is found in the shader
        // constants. The others use the device's world transform.
        const bool technique = layer == 2 || layer == 8 || layer == 10;
        EXPECT_EQ(s.vertexShader != nullptr, technique);
        if (technique) {
            // The entry's world matrix reaches the program; its translation row is unique.
            EXPECT_TRUE(HasConstant(draws[i], {float(layer), 2, 3, 1}));
        } else {
            EXPECT_FLOAT_EQ(s.world.m[3][0], float(layer));
        }
        EXPECT_EQ(s.textures[0], textures_[0]);
        EXPECT_EQ(s.renderStates[kRsFillMode], layer == 15 ? kFillWireframe : kFillSolid);
        // The instruments and the minimap draw over everything.
        EXPECT_EQ(s.renderStates[kRsZEnable], layer == 18 || layer == 15 ? 0u : 1u);
        // Layer 15 is drawn right after the additive layer 14, so this also shows that the end of
        // 14 put the normal blend back.
        EXPECT_EQ(s.renderStates[kRsDestBlend], layer == 14 ? kBlendOne : kBlendInvSrcAlpha);
        // Layer 10 follows layer 9 and must see 1 again, not the 254 that layer 9 uses.
        EXPECT_EQ(s.renderStates[kRsAlphaRef], layer == 9 ? 254u : 1u);
        // The scrolling technique's pass switches lighting on; its program ignores it.
        const bool lit = layer == 1 || layer == 2 || layer == 3 || layer == 8 || layer == 10;
        EXPECT_EQ(s.renderStates[kRsLighting], lit ? 1u : 0u);
        EXPECT_EQ(s.stageStates[0][kTssTexCoordIndex],
                  layer == 3 ? kTciCameraSpaceReflectionVector : 0u);
        if (layer == 8) {
            EXPECT_TRUE(HasConstant(draws[i], {0.25f, 0.5f, 0, 0})) << "UV_add";
            EXPECT_EQ(s.renderStates[kRsSpecularEnable], 0u);
        }
    }
    EXPECT_EQ(device_->PresentCount(), 3u);
    // A frame empties the queues it draws. If a count stayed, the same meshes would be drawn again
    // next frame.
    for (int layer = 0; layer < kDrawLayerCount; ++layer) EXPECT_EQ(g_drawQueueCount[layer], 0);
}

TEST_F(FrameRenderTest, WhatAFrameLeavesBehindAndTheNextFrameSetsAgain) {
    auto pack = LayerPack();
    QueueMeshInLayer(pack->Id(14), 14);
    QueueMeshInLayer(pack->Id(18), 18);
    // Queued last but drawn first, since the frame goes by layer and not by the order of queueing.
    // Layer 18 is drawn last, and its end does not touch the depth test.
    QueueMeshInLayer(pack->Id(2), 2);
    RenderFrame();
    const DeviceState& after = device_->State();
    // Ends put blending, the alpha reference and the fog back; the instruments' depth test
    // stays off and the technique is gone.
    EXPECT_EQ(after.renderStates[kRsDestBlend], kBlendInvSrcAlpha);
    EXPECT_EQ(after.renderStates[kRsAlphaRef], 1u);
    // Off because layer 18 switched it off and its end puts back only the fog. Code that draws
    // after the layers cannot count on depth testing.
    EXPECT_EQ(after.renderStates[kRsZEnable], 0u);
    EXPECT_EQ(after.renderStates[kRsFogEnable], 0u);
    EXPECT_EQ(after.vertexShader, nullptr);
    EXPECT_EQ(g_techniqueIndex, 0);

    device_->ClearLog();
    RenderFrame();
    // Nothing was queued since the last frame, so a draw here would be a leftover entry.
    EXPECT_TRUE(device_->Draws().empty());
    QueueMeshInLayer(pack->Id(16), 16);
    RenderFrame();
    ASSERT_EQ(device_->Draws().size(), 1u);
    // The depth test was still off when this frame began, so the 1 comes from the begin of layer
    // 16.
    EXPECT_EQ(device_->Draws()[0].state.renderStates[kRsZEnable], 1u);
    EXPECT_EQ(device_->Draws()[0].state.renderStates[kRsLighting], 1u);
}

TEST_F(FrameRenderTest, MeshRebindsItsTextureAfterAnotherPathBoundOne) {
    TestPack pack(
        41, {MakeEntry(1, {LitSquare(0, 0, 1), LitSquare(3, 0, 1)}, {textures_[0], textures_[0]}),
             MakeEntry(1, {LitSquare(0, 0, 1)}, {nullptr})});
    // Two queued meshes of two squares each make four draws, all with the same texture, so one
    // bind is enough.
    QueueMesh(pack.Id(0));
    QueueMesh(pack.Id(0));
    RenderFrame();
    const auto binds = std::count(device_->Calls().begin(), device_->Calls().end(),
                                  CallText("SetTexture", {0, 1}));
    EXPECT_EQ(binds, 1) << "the same texture is bound once";

    // The sprites or the fonts bind their own texture; the mesh must not draw with it.
    device_->SetTexture(0, textures_[2]);
    device_->ClearLog();
    QueueMesh(pack.Id(0));
    QueueMesh(pack.Id(1));
    RenderFrame();
    // Two squares from the first mesh and one from the second. The third draw has no texture of
    // its own and must get null, not the texture the first mesh left bound.
    ASSERT_EQ(device_->Draws().size(), 3u);
    EXPECT_EQ(device_->Draws()[0].state.textures[0], textures_[0]);
    EXPECT_EQ(device_->Draws()[2].state.textures[0], nullptr);
}

TEST_F(FrameRenderTest, AnimatedAlphaMeshesSwapTexturesEvery80TicksAndGlareOnesWait) {
    // Entries 37 and 38 of slot 3 are the second and third pictures of the animation; the first is
    // the mesh's own texture.
    auto group = std::make_unique<CTexGroup>(g_texManager.Name(), "SPR3", 0);
    group->SetEntry(37, TexEntry{Share(textures_[1]), "A"});
    group->SetEntry(38, TexEntry{Share(textures_[2]), "B"});
    g_texManager.SetGroup(3, std::move(group));
    TestPack pack(42, {MakeEntry(7, {LitSquare(0, 0, 1)}, {textures_[0]})});

    struct Case {
        int tick;
        Texture* texture;
    };
    // The picture is the tick divided by 80, then the remainder by 3. Tick 79 gives 0, 80 gives 1,
    // 160 and 239 give 2, and 240 starts again at 0. The cases sit on both sides of the changes.
    const Case cases[] = {{0, textures_[0]},   {79, textures_[0]},  {80, textures_[1]},
                          {160, textures_[2]}, {239, textures_[2]}, {240, textures_[0]}};
    for (const Case& c : cases) {
        g_gameState.tickCounter = c.tick;
        device_->ClearLog();
        QueueAlphaMesh(pack.Id(0), kAlphaModeGlare);
        QueueAlphaMesh(pack.Id(0), kAlphaModeAnimated);
        RenderFrame();
        // Two meshes are queued, but the one in glare mode is held back, so the single draw must
        // be the animated one.
        ASSERT_EQ(device_->Draws().size(), 1u) << c.tick;
        EXPECT_EQ(device_->Draws()[0].state.textures[0], c.texture) << c.tick;
        EXPECT_FALSE(g_glareAlphaQueued);
    }
    // The texture manager is global, so the group would otherwise outlive this test and the
    // fixture's textures.
    g_texManager.DeleteSlot(3);
}

TEST_F(FrameRenderTest, WithoutEffectsEveryLayerDrawsFixedFunctionIncludingEveryAlphaMode) {
    auto pack = LayerPack();
    // Must come before the meshes are queued and drawn, so that the frame takes the path without
    // effects from the start.
    g_optionRecord.SetEffectsCapable(0);
    QueueMeshInLayer(pack->Id(2), 2);
    QueueUvMesh(pack->Id(8), 0.5f, 0.5f);
    QueueAlphaMesh(pack->Id(7), kAlphaModeGlare);
    QueueAlphaMesh(pack->Id(7), 0x8005);
    RenderFrame();
    // Four queued and four drawn: the glare mode that the previous test saw held back is drawn
    // here like the others.
    ASSERT_EQ(device_->Draws().size(), 4u);
    // Layers 2 and 8 are the interesting ones, as they use a vertex program when effects are
    // available.
    for (const RecordedDraw& draw : device_->Draws()) EXPECT_EQ(draw.state.vertexShader, nullptr);
}

TEST_F(FrameRenderTest, AFullLayerDrawsItsFirst256) {
    auto pack = LayerPack();
    // Queues 257 entries into one layer, one more than it holds. The extra one must be dropped
    // without writing past the queue.
    for (int i = 0; i < kDrawLayerCapacity + 1; ++i) QueueMesh(pack->Id(5));
    RenderFrame();
    EXPECT_EQ(device_->Draws().size(), size_t(kDrawLayerCapacity));
}

TEST_F(FrameRenderTest, GlowListLightsEachMeshWithItsValueThenPutsTheDefaultsBack) {
    TestPack pack(43, {MakeEntry(14, {LitSquare(0, 0, 1)}, {textures_[0]})});
    QueueLitMesh(pack.Id(0), 0.25f);
    QueueLitMesh(pack.Id(0), 0.75f);
    // The list is drawn directly and not through RenderFrame, so the test has to open and close
    // the scene itself.
    device_->BeginScene();
    DrawLitQueue();
    device_->EndScene();
    ASSERT_EQ(device_->Draws().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Each recorded draw holds a copy of the device state at that moment, so the first mesh's
        // light can still be read after the second has overwritten light 0.
        const Light& light = device_->Draws()[size_t(i)].state.lights[0];
        const float v = i == 0 ? 0.25f : 0.75f;
        EXPECT_FLOAT_EQ(light.diffuse.g, v);
        EXPECT_FLOAT_EQ(light.ambient.r, v);
        EXPECT_FLOAT_EQ(light.specular.b, 0.0f);
        EXPECT_FLOAT_EQ(light.range, 1000.0f);
        EXPECT_EQ(device_->Draws()[size_t(i)].state.renderStates[kRsLighting], 1u);
        EXPECT_EQ(device_->Draws()[size_t(i)].state.renderStates[kRsDestBlend], kBlendOne);
    }
    const DeviceState& s = device_->State();
    // Light 0 must be the default again, or meshes drawn later would be lit with the last glow
    // value, 0.75.
    EXPECT_FLOAT_EQ(s.lights[0].diffuse.r, 1.0f) << "the screen effects' default light";
    EXPECT_FLOAT_EQ(s.lights[0].specular.r, 0.8f);
    EXPECT_EQ(s.renderStates[kRsDestBlend], kBlendInvSrcAlpha);
    EXPECT_EQ(s.renderStates[kRsAlphaRef], 1u);
}

TEST_F(FrameRenderTest, FrameBindsTheCameraAndLightVectorsToTheEffect) {
    // Four different components, so reading back 0.2 as the second shows that the right colour
    // arrived with its components in order.
    g_effectColors[1] = {0.1f, 0.2f, 0.3f, 1.0f};
    // Sets up the camera's matrices, so the projection compared below has been filled in when the
    // frame passes it on.
    ApplyCameraTransforms();
    RenderFrame();
    Vector4 diffuse;
    g_effect->GetValue(g_effectHandles.color[1], &diffuse, sizeof diffuse);
    EXPECT_FLOAT_EQ(diffuse.y, 0.2f);
    Matrix projection;
    g_effect->GetValue(g_effectHandles.projection, &projection, sizeof projection);
    EXPECT_FLOAT_EQ(projection.m[0][0], GetProjectionMatrix().m[0][0]);
    // Without this check, two matrices left at zero would also compare as equal.
    EXPECT_NE(projection.m[0][0], 0.0f);
    // The colours are global, so entry 1 is put back for the tests that follow.
    g_effectColors[1] = {0.8f, 0.8f, 0.8f, 1.0f};
}

TEST_F(FrameRenderTest, FogRecedesAsTheCameraPullsBackExceptForOneCourseColour) {
    struct Case {
        float eyeZ;  // the camera looks at (0, 0, -1)
        uint32_t colour;
        float start, end;
    };
    // The distance is eyeZ plus 1, so the cases stand at 1, 1000, 2000 and 2000. Up to 1000 the
    // fog keeps 4000 and 10000. At 2000 its start has moved out by 500 and its end by 2000, except
    // for the colour 0xFF000020, which keeps the near values.
    const Case cases[] = {
        {0, 0xFF808080u, 4000, 10000},
        {999, 0xFF808080u, 4000, 10000},
        {1999, 0xFF808080u, 4500, 12000},
        {1999, 0xFF000020u, 4000, 10000},
    };
    for (const Case& c : cases) {
        g_fogEnabled = 1;
        g_fogColor = c.colour;
        SetCameraEye(0, 0, c.eyeZ);
        RenderFrame();
        const DeviceState& s = device_->State();
        // Render states are 32-bit integers and the fog distances are floats stored bit by bit, so
        // they are turned back before comparing.
        EXPECT_FLOAT_EQ(BitsFloat(s.renderStates[kRsFogStart]), c.start) << c.eyeZ;
        EXPECT_FLOAT_EQ(BitsFloat(s.renderStates[kRsFogEnd]), c.end) << c.eyeZ;
        EXPECT_EQ(s.renderStates[kRsFogColor], c.colour);
        EXPECT_EQ(s.renderStates[kRsFogEnable], 0u) << "off again for the sprites and text";
    }
    // Fog and camera are global state, so both are reset for the tests that expect the defaults.
    ResetFog();
    ResetCamera();
}

}  // namespace

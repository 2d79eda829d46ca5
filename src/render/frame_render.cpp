/*
 * Draws a whole frame from the per-layer draw queues and presents it. RenderFrame sets the
 * per-frame effect parameters and fog, then takes one of three paths: queues with screen effects,
 * queues without them, or the fixed-function pipeline. Trails, sprites and text follow, and the
 * queues are emptied only after presenting. The glare calls back into DrawLitQueue and
 * DrawAlphaQueue from inside DrawQueues, and g_mirrorPass tells DrawQueues when it is drawing for
 * the mirror.
 */
#include "render/frame_render.h"

#include "app/frame_timer.h"
#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "options/effect_options.h"
#include "options/gamma_control.h"
#include "options/option_data.h"
#include "race/camera/camera.h"
#include "race/effects/quad_marks.h"
#include "race/effects/smoke_trails.h"
#include "race/effects/spark_trails.h"
#include "race/effects/streak_overlay.h"
#include "render/draw_queues.h"
#include "render/effect_setup.h"
#include "render/ex_render.h"
#include "render/fog_state.h"
#include "render/frame_dump.h"
#include "render/layer_states.h"
#include "render/renderer.h"
#include "sprites/sprite_queue.h"

using namespace platform::gfx;

uint8_t g_mirrorAllowed = 0;
bool g_mirrorPass = false;

namespace {

constexpr int kUvScrollTechnique = 5;
// The animated alpha meshes cycle their own textures and two of pack 3, 80 ticks each.
constexpr int kAlphaPhaseTicks = 80;
constexpr TextureHandle kAlphaPhaseTextures[3] = {0, MakeTextureHandle(3, 37),
                                                  MakeTextureHandle(3, 38)};
constexpr int kRaceScene = 18;
constexpr int kLastMirroredCameraMode = 5;
constexpr int kNoCameraMode = 8;

Texture* DeviceTextureOf(const platform::XTexture* texture) {
    return texture ? texture->DeviceTexture() : nullptr;
}

void Mark(int i) {
    if (g_frameTimer) g_frameTimer->Mark(i);
}

void SetWorld(const Matrix& world) {
    g_d3dDevice->SetTransform(kTsWorld, &world);
}

// When this is false, for example while a gamma flash has cleared the ready flag, DrawQueues draws
// the lit layer like an ordinary one.
bool GlareDrawsLitLayer() {
    return g_exRender && g_optionData->HasEffect(kEffectGlare) && GetEffectOptionEx().glare != 1 &&
           g_exRender->IsGlareReady();
}

// The material and texture of subset i, then the subset.
void DrawSubset(const MdlEntry& mesh, size_t i) {
    g_d3dDevice->SetMaterial(&mesh.materials[i]);
    // A mesh may have more materials than textures; the extra subsets get a null texture, so they
    // do not inherit the one bound before.
    Texture* texture = DeviceTextureOf(i < mesh.textures.size() ? mesh.textures[i].get() : nullptr);
    if (texture != g_d3dDevice->State().textures[0]) g_d3dDevice->SetTexture(0, texture);
    mesh.mesh->DrawSubset(static_cast<uint32_t>(i));
}

// The effect's programs light with its material parameters, not the device material, so
// each subset hands its own material to them before it is drawn.
void SetEffectMaterial(const Material& material) {
    g_effect->SetValue(g_effect->GetParameterByName("k_a"), &material.ambient,
                       sizeof material.ambient);
    g_effect->SetValue(g_effect->GetParameterByName("k_d"), &material.diffuse,
                       sizeof material.diffuse);
    g_effect->SetValue(g_effect->GetParameterByName("k_s"), &material.specular,
                       sizeof material.specular);
    g_effect->SetInt(g_effect->GetParameterByName("n"), static_cast<int>(material.power));
    // This runs between BeginPass and EndPass, where changed parameters reach the device only
    // through CommitChanges. Without it a subset would be drawn with the previous subset's
    // material.
    g_effect->CommitChanges();
}

// Draws all subsets once per pass of the current technique. The caller must make sure that
// g_effect exists and that g_techniqueIndex is above 0, as DrawQueues does.
void DrawWithTechnique(int layer, int slot, const MdlEntry& mesh) {
    if (g_effectHandles.world)
        g_effect->SetMatrix(g_effectHandles.world, &g_drawQueueWorld[layer][slot]);
    if (g_effectHandles.color[3]) g_effect->SetVector(g_effectHandles.color[3], &g_effectColors[3]);
    if (g_techniqueIndex == kUvScrollTechnique)
        g_effect->SetValue(g_effect->GetParameterByName("UV_add"), &g_drawQueueUv[slot],
                           sizeof g_drawQueueUv[slot]);
    g_effect->SetTechnique(g_effect->GetTechniqueByName(kTechniqueNames[g_techniqueIndex]));
    uint32_t passes = 0;
    g_effect->Begin(&passes, 0);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        g_effect->BeginPass(pass);
        for (size_t i = 0; i < mesh.materials.size(); ++i) {
            SetEffectMaterial(mesh.materials[i]);
            DrawSubset(mesh, i);
        }
        g_effect->EndPass();
    }
    g_effect->End();
}

// Entries whose pack is gone since they were queued are left out.
template <class Draw>
void ForEachEntry(int layer, Draw draw) {
    // The slot is handed on with the mesh because the world matrix, alpha mode and light value sit
    // in parallel arrays under the same index.
    for (int slot = 0; slot < g_drawQueueCount[layer]; ++slot) {
        const MdlEntry* mesh = LookupModel(g_drawQueueMesh[layer][slot]);
        if (mesh) draw(slot, *mesh);
    }
}

void DrawPlainly(int layer) {
    ForEachEntry(layer, [layer](int slot, const MdlEntry& mesh) {
        SetWorld(g_drawQueueWorld[layer][slot]);
        DrawMesh(mesh);
    });
}

void DrawQuadMarks() {
    GetQuadMarksB().Render();
    GetQuadMarksA().Render();
}

void ClearQuadMarks() {
    GetQuadMarksB().Clear();
    GetQuadMarksA().Clear();
}

void BeginIfQueued(int layer) {
    if (g_drawQueueCount[layer] > 0) BeginLayerState(layer);
}

// The streak overlay's gamma flash; the glare waits while it runs.
void ApplyGammaFlash() {
    if (!g_streakOverlay || !g_streakOverlay->IsOn() || !g_gammaControl) return;
    // A positive step count keeps the flash going. Once it is down to zero, a pending end request
    // is consumed, so the normal gamma is reapplied and the glare released once, not every frame.
    const int strength = g_streakOverlay->EmittingSteps();
    if (strength > 0) {
        if (g_gammaControl->Flash(strength) && g_exRender) g_exRender->ClearGlareReady();
    } else if (g_streakOverlay->IsFlashEndRequested()) {
        g_streakOverlay->ClearFlashEndRequest();
        g_gammaControl->Reapply();
        if (g_exRender) g_exRender->SetGlareReady();
    }
}

void BindFrameParameters() {
    if (!g_effect) return;
    const Matrix view = GetViewMatrix();
    const Matrix& projection = GetProjectionMatrix();
    // Direct3D multiplies row vectors from the left, so the view must come first.
    const Matrix viewProjection = view * projection;
    if (g_effectHandles.view) g_effect->SetMatrix(g_effectHandles.view, &view);
    if (g_effectHandles.projection) g_effect->SetMatrix(g_effectHandles.projection, &projection);
    if (g_effectHandles.viewProjection)
        g_effect->SetMatrix(g_effectHandles.viewProjection, &viewProjection);
    // Only colours 0 to 2 are fixed for the frame here; colour 3 is sent again with each mesh in
    // DrawWithTechnique.
    for (int c = 0; c < 3; ++c)
        if (g_effectHandles.color[c])
            g_effect->SetVector(g_effectHandles.color[c], &g_effectColors[c]);
}

void DrawWithScreenEffects() {
    g_exRender->BeginBlurCapture();
    // With true the loop stops at the lit layer, which leaves the instruments for the end of this
    // function.
    DrawQueues(true);
    ClearQuadMarks();
    if (g_optionData->GetExRenderMode() == 1)
        g_exRender->EnableMirror();
    else
        g_exRender->DisableMirror();
    // Modes 0 to 5 and 8 show the mirror in the race scene; modes 6 and 7 hide it even when the
    // race allows it.
    const int mode = GetCameraMode();
    if (g_gameState.scene == kRaceScene && g_mirrorAllowed &&
        (mode <= kLastMirroredCameraMode || mode == kNoCameraMode))
        g_exRender->ShowMirror();
    else
        g_exRender->HideMirror();
    // While this is set, DrawQueues leaves out the instruments and uses techniques only from layer
    // 6 up. It must be cleared again before anything is drawn for the main view.
    g_mirrorPass = true;
    g_exRender->RenderMirror();
    g_mirrorPass = false;
    g_exRender->RenderMotionBlur();
    // The instruments last, over the mirror and the blur.
    BeginIfQueued(kLayerInstruments);
    DrawPlainly(kLayerInstruments);
    // No EndLayerState follows the instruments on this path, so the course's fog switches are put
    // back here for the trails drawn next.
    FogRestore();
}

}  // namespace

void DrawMesh(const MdlEntry& mesh) {
    for (size_t i = 0; i < mesh.materials.size(); ++i) DrawSubset(mesh, i);
}

void DrawMeshWithTexture(const MdlEntry& mesh, TextureHandle handle) {
    if (handle == 0) {
        DrawMesh(mesh);
        return;
    }
    const TexEntry* entry = LookupTexture(handle);
    // A handle that finds no entry binds no texture, and the mesh is still drawn.
    g_d3dDevice->SetTexture(0, DeviceTextureOf(entry ? entry->texture.get() : nullptr));
    for (size_t i = 0; i < mesh.materials.size(); ++i) {
        g_d3dDevice->SetMaterial(&mesh.materials[i]);
        // Goes to the mesh directly, since the DrawSubset helper above would bind the subset's own
        // texture over the replacement.
        mesh.mesh->DrawSubset(static_cast<uint32_t>(i));
    }
}

void DrawAlphaQueue(bool asGlowSources) {
    // The glare draws these after the lit list, which leaves lighting on.
    if (asGlowSources) g_layer6StateApplied = false;
    BeginLayerState(kLayerAlpha);
    // Ticks 0 to 79 give phase 0, whose handle 0 means the mesh's own texture. Tick 200 gives 200
    // / 80 = 2, the last texture, and tick 240 starts again at 0. A negative counter can give a
    // negative remainder, which is treated as phase 0 below.
    const int phase = (g_gameState.tickCounter / kAlphaPhaseTicks) % 3;
    ForEachEntry(kLayerAlpha, [phase, asGlowSources](int slot, const MdlEntry& mesh) {
        SetWorld(g_drawQueueWorld[kLayerAlpha][slot]);
        const uint32_t mode = g_drawQueueAlphaMode[slot];
        if (mode == kAlphaModeAnimated)
            DrawMeshWithTexture(mesh, kAlphaPhaseTextures[phase < 0 ? 0 : phase]);
        else if (asGlowSources && mode == kAlphaModeGlare)
            DrawMesh(mesh);
    });
    EndLayerState(kLayerAlpha);
}

namespace {

// Under the lit list's additive states, with no scene ambient and one modulating stage, an
// entry of light value 0 whose materials glow of themselves nowhere adds black: nothing.
bool AddsOnlyBlack(float lightValue, const MdlEntry& mesh) {
    if (lightValue != 0.0f) return false;
    for (const Material& material : mesh.materials) {
        const ColorValue& e = material.emissive;
        if (e.r != 0 || e.g != 0 || e.b != 0) return false;
    }
    const Device* d = g_d3dDevice;
    // The starting ambient, emissive source and operations all fail the test below, so a state
    // that cannot be read keeps the entry drawn instead of dropping it.
    uint32_t ambient = 1, emissiveSource = kMcsColor1, colourOp = 0, arg1 = 0, arg2 = 0, nextOp = 0;
    d->GetRenderState(kRsAmbient, &ambient);
    d->GetRenderState(kRsEmissiveMaterialSource, &emissiveSource);
    d->GetTextureStageState(0, kTssColorOp, &colourOp);
    d->GetTextureStageState(0, kTssColorArg1, &arg1);
    d->GetTextureStageState(0, kTssColorArg2, &arg2);
    d->GetTextureStageState(1, kTssColorOp, &nextOp);
    const auto carriesLight = [](uint32_t arg) { return arg == kTaDiffuse || arg == kTaCurrent; };
    // The lit colour is black here, and modulating by it gives 0 whatever the texture holds. That
    // needs the lit colour to be one of the two arguments and the next stage to be off, or
    // something could be added afterwards.
    return (ambient & 0xFFFFFF) == 0 && emissiveSource == kMcsMaterial &&
           colourOp == kTopModulate && nextOp == kTopDisable &&
           (carriesLight(arg1) || carriesLight(arg2));
}

}  // namespace

void DrawLitQueue(bool leaveOutBlack) {
    BeginLayerState(kLayerLit);
    g_d3dDevice->SetRenderState(kRsLighting, 1);
    ForEachEntry(kLayerLit, [leaveOutBlack](int slot, const MdlEntry& mesh) {
        const float v = g_drawQueueLight[slot];
        if (leaveOutBlack && AddsOnlyBlack(v, mesh)) return;
        Light light;
        light.type = kLightDirectional;
        light.direction = Vec3Normalize({1.0f, -1.0f, 1.0f});
        light.range = 1000.0f;
        // Each entry rewrites light 0 with its own grey: a value of 0.5 gives half-strength
        // diffuse and ambient light, and 0 gives none.
        light.diffuse = light.ambient = {v, v, v, 0.0f};
        g_d3dDevice->SetLight(0, &light);
        SetWorld(g_drawQueueWorld[kLayerLit][slot]);
        DrawMesh(mesh);
    });
    // This smoke group is drawn before the default light and blending return, so it shares the lit
    // layer's states; group 0 goes with the additive layer in DrawQueues.
    GetSmokeManager().RenderAll(1);
    SetDefaultLightEx();
    // DrawAlphaQueue can follow directly within the glare, before DrawQueues reaches
    // EndLayerState, so texture coordinates, blending, fog and alpha test are set explicitly here.
    g_d3dDevice->SetTextureStageState(0, kTssTextureTransformFlags, kTtffDisable);
    g_d3dDevice->SetTextureStageState(0, kTssTexCoordIndex, 0);
    g_d3dDevice->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    g_d3dDevice->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    FogRestore();
    g_d3dDevice->SetRenderState(kRsAlphaRef, 1);
    g_d3dDevice->SetRenderState(kRsAlphaTestEnable, 1);
}

void DrawQueues(bool withScreenEffects) {
    g_layer6StateApplied = false;
    const int last = withScreenEffects ? kLayerLit : kLayerInstruments;
    for (int layer = 0; layer <= last; ++layer) {
        // The glare draws the lit entries itself through DrawLitQueue. It is called even with an
        // empty queue, because last frame's afterglow may still have to fade.
        if (layer == kLayerLit && GlareDrawsLitLayer()) {
            BeginIfQueued(layer);
            g_exRender->RenderGlare();
            EndLayerState(layer);
            continue;
        }
        if (layer == kLayerInstruments && g_mirrorPass) continue;
        if (layer == kLayerAlpha) {
            if (g_drawQueueCount[layer] > 0) DrawAlphaQueue();
            // DrawAlphaQueue begins and ends its own layer state, so the common steps below are
            // skipped.
            continue;
        }
        BeginIfQueued(layer);
        ForEachEntry(layer, [layer](int slot, const MdlEntry& mesh) {
            // Without an effect, or with technique index 0, the mesh goes through the
            // fixed-function pipeline.
            if (g_effect && g_techniqueIndex > 0 && (!g_mirrorPass || layer >= 6)) {
                DrawWithTechnique(layer, slot, mesh);
            } else {
                SetWorld(g_drawQueueWorld[layer][slot]);
                DrawMesh(mesh);
            }
        });
        if (layer == kLayerAdditive) {
            DrawQuadMarks();
            GetSmokeManager().RenderAll(0);
        }
        EndLayerState(layer);
    }
}

// Treats every entry alike: the alpha layer's texture cycle, the lit layer's per-entry light and
// the smoke belong to DrawQueues and are not used here.
void DrawQueuesFixed() {
    g_layer6StateApplied = false;
    for (int layer = 0; layer < kDrawLayerCount; ++layer) {
        BeginIfQueued(layer);
        DrawPlainly(layer);
        if (layer == kLayerAdditive) DrawQuadMarks();
        EndLayerState(layer);
    }
}

int RenderFrame() {
    g_d3dDevice->TestCooperativeLevel();
    ApplyGammaFlash();
    g_mirrorPass = false;
    g_d3dDevice->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
    Mark(2);
    g_d3dDevice->BeginScene();
    BindFrameParameters();
    // Must come before the queues, because the layers' FogOff and FogRestore switch the fog
    // without setting its colour or distances.
    ApplyFog();
    if (g_optionData->GetEffectsCapable()) {
        if (g_exRender) {
            DrawWithScreenEffects();
        } else {
            DrawQueues(false);
            ClearQuadMarks();
        }
    } else {
        DrawQueuesFixed();
        ClearQuadMarks();
    }
    if (g_sparkTrails) g_sparkTrails->Draw();
    if (g_streakOverlay) g_streakOverlay->Draw();
    Mark(3);
    // Sprites and text are laid over the finished scene and must not be tinted by its fog.
    FogOff();
    FlushSprites();
    if (g_fontGroups) g_fontGroups->Render();
    Mark(4);
    g_d3dDevice->EndScene();
    Mark(5);
    // The back buffer has to be read before Present, after which its contents may no longer be
    // defined.
    DumpRequestedFrame();
    g_d3dDevice->Present();
    // The mirror and glare passes read the same queues as the main view, so they can be emptied
    // only once all drawing is done.
    ClearDrawQueues();
    Mark(6);
    return 0;
}

// Projects the origin of the world matrix, that is, the object's own position. A point in the
// middle of an 800 by 600 viewport at 0, 0 comes out at x 400, y 300, with its depth in z.
void ProjectToScreen(Vector3* out, const Matrix& world) {
    Viewport viewport;
    g_d3dDevice->GetViewport(&viewport);
    *out = Vec3Project({0, 0, 0}, viewport, GetProjectionMatrix(), GetViewMatrix(), world);
}

void ProjectToExScreen(Vector3* out, const Matrix& world) {
    // Without the screen effects the output is left untouched, so the caller must not rely on it
    // being written.
    if (!g_exRender) return;
    *out = Vec3Project({0, 0, 0}, g_exRender->MirrorViewport(), g_exRender->MirrorProjection(),
                       GetMirrorViewMatrix(), world);
}

bool IsMirrorVisible() {
    return g_exRender && g_exRender->IsMirrorShown();
}

// Shown follows the scene and camera mode, enabled follows the option; DrawWithScreenEffects sets
// the two separately, and the mirror counts as drawn only when both hold.
bool IsMirrorDrawn() {
    return g_exRender && g_exRender->IsMirrorShown() && g_exRender->IsMirrorEnabled();
}

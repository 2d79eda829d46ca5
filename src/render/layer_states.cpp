/*
 * Turns a draw layer's number into device state by running short lists of opcodes from a table.
 * BeginLayerState runs the layer's begin list and EndLayerState its end list, so the layer's draws
 * belong between the two calls. Run sends most opcodes straight to the device, while the technique
 * index and the layer 6 flag are globals that it only sets. End lists undo just part of what a
 * begin list changed: depth writes, for one, stay as the layer left them until a later begin list
 * sets them. The table therefore relies on layers being begun one after another, not nested.
 */
#include "render/layer_states.h"

#include <cstdint>
#include <initializer_list>

#include "app/game_state.h"
#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "render/fog_state.h"
#include "render/renderer.h"

using namespace platform::gfx;

// Changed by Run alone in this code: layers 2, 8 and 10 set it when they begin and return it to 0
// when they end, so a layer that names no technique draws with 0.
int g_techniqueIndex = 0;
const char* const kTechniqueNames[6] = {
    "Default",           "TNoShader", "TPerPixelShader", "TRoadShader", "TEnvironmentMapShader",
    "TUVAnimationShader"};
bool g_layer6StateApplied = false;

namespace {

// Kept here until layer 3 begins, because the texture transform is sent to the device only by
// kEnvironmentMap. Identity until SetViewMatrix is first called.
Matrix g_environmentMatrix = MatrixIdentity();

constexpr float kInstrumentFovDegrees = 45.0f;

// One step of a preset. Most are a single render state, and a few bundle several calls that belong
// together. A new opcode also needs a case in Run, which has no default and would pass over it
// silently.
enum class Op : uint8_t {
    kSolid,
    kWireframe,
    kLightingOn,
    kLightingOff,
    kSpecularOn,
    kSpecularOff,
    kZTestOn,
    kZTestOff,
    kZWriteOn,
    kZWriteOff,
    kFogOff,
    kFogRestore,
    kTechnique0,
    kTechniquePerVertex,
    kTechniqueRoad,
    kTechniqueUvScroll,
    kLayer6State,
    kClearLayer6Flag,
    kAlphaTestOn,
    kAlphaRef1,
    kAlphaRef254,
    kAdditiveBlend,
    kNormalBlend,
    kEnvironmentMap,
    kTextureTransformOff,  // flags off and coordinate index 0 on stage 0
    kInstrumentProjection,
};

using Ops = std::initializer_list<Op>;

// Opaque meshes lit by the light; unlit ones without fog.
constexpr Ops kLitBegin = {Op::kSolid, Op::kLightingOn, Op::kSpecularOff, Op::kZTestOn,
                           Op::kZWriteOn};
// Fog is switched off here, so a layer that begins with this list needs kFogRestore in its end
// list, as layers 0, 4 and 11 have.
constexpr Ops kUnlitBegin = {Op::kSolid,   Op::kLightingOff, Op::kSpecularOff,
                             Op::kZTestOn, Op::kZWriteOn,    Op::kFogOff};
// Undoes an additive layer: ordinary alpha blending, fog, and the alpha test at reference 1, the
// same values that InitRenderStates starts with.
constexpr Ops kAdditiveEnd = {Op::kTextureTransformOff, Op::kNormalBlend, Op::kFogRestore,
                              Op::kAlphaRef1, Op::kAlphaTestOn};

// Both members are views of constant arrays. The arrays live as long as the namespace-scope table
// and lists they initialise, so copying a list into a preset copies no opcodes.
struct LayerPreset {
    Ops begin;
    Ops end;
};

// Indexed by layer number, so the order of the rows matters. Layers 6 to 9 share one cached state,
// and between them only the technique and the alpha reference change, which that state does not
// cover. Layer 10 then turns lighting on and depth writes off without touching the flag, so layer
// 12 has to clear the flag before asking for the state again. Layer 17 names no lighting opcode
// and draws with whatever lighting was set before it.
const LayerPreset kPresets[kDrawLayerCount] = {
    /* 0 */ {kUnlitBegin, {Op::kFogRestore}},
    /* 1 */ {kLitBegin, {}},
    /* 2 */
    {{Op::kSolid, Op::kLightingOn, Op::kSpecularOff, Op::kZTestOn, Op::kZWriteOn, Op::kFogOff,
      Op::kTechniquePerVertex},
     {Op::kTechnique0, Op::kFogRestore}},
    /* 3 */
    {{Op::kSolid, Op::kLightingOn, Op::kSpecularOff, Op::kZTestOn, Op::kZWriteOff,
      Op::kEnvironmentMap, Op::kFogOff},
     {Op::kTextureTransformOff, Op::kFogRestore}},
    /* 4 */ {kUnlitBegin, {Op::kFogRestore}},
    /* 5 */ {kLitBegin, {}},
    /* 6 */ {{Op::kLayer6State}, {}},
    /* 7 */ {{Op::kLayer6State}, {}},
    /* 8 */ {{Op::kTechniqueUvScroll, Op::kLayer6State}, {Op::kTechnique0}},
    /* 9 */
    {{Op::kAlphaTestOn, Op::kAlphaRef254, Op::kLayer6State}, {Op::kAlphaTestOn, Op::kAlphaRef1}},
    /* 10 */
    {{Op::kSolid, Op::kLightingOn, Op::kSpecularOn, Op::kZTestOn, Op::kZWriteOff,
      Op::kTechniqueRoad},
     {Op::kTechnique0}},
    /* 11 */ {kUnlitBegin, {Op::kFogRestore}},
    /* 12 */ {{Op::kClearLayer6Flag, Op::kLayer6State}, {}},
    /* 13 */ {kLitBegin, {}},
    /* 14 */
    {{Op::kLightingOff, Op::kSpecularOff, Op::kSolid, Op::kZTestOn, Op::kZWriteOff, Op::kFogOff,
      Op::kAdditiveBlend},
     kAdditiveEnd},
    /* 15: the minimap, held far ahead of the camera, draws over the road and out of the fog */
    {{Op::kWireframe, Op::kLightingOff, Op::kSpecularOff, Op::kZTestOff, Op::kZWriteOff, Op::kFogOff},
     {Op::kSolid, Op::kZTestOn, Op::kFogRestore}},
    /* 16 */ {kLitBegin, {}},
    /* 17 */
    {{Op::kSpecularOff, Op::kSolid, Op::kZTestOn, Op::kZWriteOff, Op::kFogOff, Op::kAdditiveBlend},
     kAdditiveEnd},
    /* 18 */
    {{Op::kInstrumentProjection, Op::kSolid, Op::kLightingOff, Op::kSpecularOff, Op::kZTestOff,
      Op::kZWriteOff, Op::kFogOff},
     {Op::kFogRestore}},
};

void SetState(RenderState state, uint32_t value) {
    g_d3dDevice->SetRenderState(state, value);
}

// Declared ahead because ApplyLayer6State and Run call each other. The recursion stops after one
// level, since the list that ApplyLayer6State passes does not contain kLayer6State.
void Run(Ops ops);

// Course geometry: unlit with its vertex colours, applied once per pass.
void ApplyLayer6State() {
    // While the flag is set the five states are taken to be on the device already. Code that
    // changes one of them and then wants this state back must clear the flag first.
    if (g_layer6StateApplied) return;
    Run({Op::kSolid, Op::kLightingOff, Op::kSpecularOff, Op::kZTestOn, Op::kZWriteOn});
    g_layer6StateApplied = true;
}

// Carries out the opcodes strictly in list order, which matters for pairs such as kClearLayer6Flag
// before kLayer6State: reversed, the state would be skipped and the flag left clear.
void Run(Ops ops) {
    for (Op op : ops) {
        switch (op) {
            case Op::kSolid:
                SetState(kRsFillMode, kFillSolid);
                break;
            case Op::kWireframe:
                SetState(kRsFillMode, kFillWireframe);
                break;
            case Op::kLightingOn:
                SetState(kRsLighting, 1);
                break;
            case Op::kLightingOff:
                SetState(kRsLighting, 0);
                break;
            case Op::kSpecularOn:
                SetState(kRsSpecularEnable, 1);
                break;
            case Op::kSpecularOff:
                SetState(kRsSpecularEnable, 0);
                break;
            case Op::kZTestOn:
                SetState(kRsZEnable, 1);
                break;
            case Op::kZTestOff:
                SetState(kRsZEnable, 0);
                break;
            case Op::kZWriteOn:
                SetState(kRsZWriteEnable, 1);
                break;
            case Op::kZWriteOff:
                SetState(kRsZWriteEnable, 0);
                break;
            case Op::kFogOff:
                FogOff();
                break;
            case Op::kFogRestore:
                FogRestore();
                break;
            case Op::kTechnique0:
                g_techniqueIndex = 0;
                break;
            case Op::kTechniquePerVertex:
                // Entry 2 of kTechniqueNames, "TPerPixelShader".
                g_techniqueIndex = 2;
                break;
            case Op::kTechniqueRoad:
                g_techniqueIndex = 3;
                break;
            case Op::kTechniqueUvScroll:
                g_techniqueIndex = 5;
                break;
            case Op::kLayer6State:
                ApplyLayer6State();
                break;
            case Op::kClearLayer6Flag:
                g_layer6StateApplied = false;
                break;
            case Op::kAlphaTestOn:
                SetState(kRsAlphaTestEnable, 1);
                break;
            case Op::kAlphaRef1:
                SetState(kRsAlphaRef, 1);
                break;
            // With the greater-or-equal comparison set in InitRenderStates, only pixels of alpha
            // 254 or 255 pass, so soft edges are cut away. Reference 1 rejects only alpha 0.
            case Op::kAlphaRef254:
                SetState(kRsAlphaRef, 254);
                break;
            // Adds the source, scaled by its alpha, to what is already there. A grey of 100 at
            // half alpha over 60 gives about 110, so the result can only brighten.
            case Op::kAdditiveBlend:
                SetState(kRsSrcBlend, kBlendSrcAlpha);
                SetState(kRsDestBlend, kBlendOne);
                break;
            case Op::kNormalBlend:
                SetState(kRsSrcBlend, kBlendSrcAlpha);
                SetState(kRsDestBlend, kBlendInvSrcAlpha);
                break;
            case Op::kEnvironmentMap:
                // Texture coordinates are generated from the reflection vector in camera space and
                // then put through the stored matrix. Two components are kept for the 2-D lookup.
                g_d3dDevice->SetTransform(kTsTexture0, &g_environmentMatrix);
                g_d3dDevice->SetTextureStageState(0, kTssTextureTransformFlags, kTtffCount2);
                g_d3dDevice->SetTextureStageState(0, kTssTexCoordIndex,
                                                  kTciCameraSpaceReflectionVector);
                break;
            // Needed after kEnvironmentMap, or later meshes would go on using generated
            // coordinates instead of their own first set.
            case Op::kTextureTransformOff:
                g_d3dDevice->SetTextureStageState(0, kTssTextureTransformFlags, kTtffDisable);
                g_d3dDevice->SetTextureStageState(0, kTssTexCoordIndex, 0);
                break;
            // The aspect is taken from the current screen size, so 640 × 480 gives 1.333. The end
            // list of layer 18 does not bring the former projection back.
            case Op::kInstrumentProjection:
                SetProjection(kInstrumentFovDegrees, static_cast<float>(g_screenWidth) /
                                                         static_cast<float>(g_screenHeight));
                break;
        }
    }
}

}  // namespace

void BeginLayerState(int layer) {
    // A number outside the table, negative ones included, falls back to layer 1, so the table is
    // never read out of bounds.
    Run(kPresets[(layer >= 0 && layer < kDrawLayerCount) ? layer : 1].begin);
}

void EndLayerState(int layer) {
    // Out-of-range layers need no undoing, because the end list of layer 1, whose begin list they
    // borrowed, is empty.
    if (layer >= 0 && layer < kDrawLayerCount) Run(kPresets[layer].end);
}

// Only stores a copy. A change made after layer 3 has begun is not seen until that layer begins
// again.
void SetViewMatrix(const Matrix& matrix) {
    g_environmentMatrix = matrix;
}

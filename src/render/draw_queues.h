// The nineteen draw layers. Scenes queue a mesh with the top of the matrix stack as its world
// matrix during their draw step; the renderer draws and empties the layers once per frame.
#pragma once

#include <cstdint>

#include "packs/model_manager.h"
#include "platform/gfx/x/maths.h"

constexpr int kDrawLayerCount = 19;
constexpr int kDrawLayerCapacity = 256;

// The layers that the queue calls and the frame name; the others are reached by category.
enum DrawLayer : int {
    kLayerSceneryUnlit = 6,  // course geometry: unlit, vertex coloured
    kLayerAlpha = 7,         // with a mode word
    kLayerUvScroll = 8,      // with a texture offset
    kLayerCutOut = 9,        // alpha-tested at 254
    kLayerForcedUnlit = 12,  // unlit, state applied again
    kLayerAdditive = 14,
    kLayerLit = 17,          // glow sources, with a light value
    kLayerInstruments = 18,  // over everything, own projection
};

// Mode words of the alpha layer.
constexpr uint32_t kAlphaModeAnimated = 0x8001;  // drawn with the three-phase texture swap
constexpr uint32_t kAlphaModeGlare = 0x8003;     // drawn only by the glare pass

// The category whose meshes QueueMesh leaves out.
constexpr int kUnqueuedCategory = 17;

struct UvOffset {
    float u = 0, v = 0;
};

// A mesh with the flag word that chooses its layers (see QueueMeshByFlags).
struct FlaggedMesh {
    MeshId mesh;
    uint32_t flags;
    float uSpeed, vSpeed;
    float lightValue;
};

extern int32_t g_drawQueueCount[kDrawLayerCount];
extern MeshId g_drawQueueMesh[kDrawLayerCount][kDrawLayerCapacity];
extern platform::gfx::Matrix g_drawQueueWorld[kDrawLayerCount][kDrawLayerCapacity];
extern uint32_t g_drawQueueAlphaMode[kDrawLayerCapacity];  // parallel to the alpha layer
extern UvOffset g_drawQueueUv[kDrawLayerCapacity];         // parallel to the scroll layer
extern float g_drawQueueLight[kDrawLayerCapacity];         // parallel to the lit layer
// Set when a glare-mode alpha mesh was queued this frame; the glare pass reads it.
extern bool g_glareAlphaQueued;

// Into the layer of the mesh's category; an unknown id is ignored.
void QueueMesh(MeshId id);
// Into the given layer whatever the category; a layer outside 0..18 is ignored.
void QueueMeshInLayer(MeshId id, int layer);
void QueueAlphaMesh(MeshId id, uint32_t mode);
void QueueUvMesh(MeshId id, float u, float v);
void QueueLitMesh(MeshId id, float value);
void QueueMeshByFlags(const FlaggedMesh& record);

// The origin of a world matrix on the screen (x, y, depth) through the main camera.
void ProjectToScreen(platform::gfx::Vector3* out, const platform::gfx::Matrix& world);
// The same in the rear-view mirror; nothing without the screen effects.
void ProjectToExScreen(platform::gfx::Vector3* out, const platform::gfx::Matrix& world);
// True when the screen effects show the rear-view mirror this frame.
bool IsMirrorVisible();
// ... and have the mirror switched on.
bool IsMirrorDrawn();

// All counts 0, all ids 0, all world matrices identity.
void ResetDrawQueues();
// Empties every layer at the end of a frame.
void ClearDrawQueues();

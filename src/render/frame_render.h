// Drawing one frame: the draw layers in order, each in its own state preset and through the
// effect where the layer asks for it, then the batches, sprites and text; presents and empties
// the layers.
#pragma once

#include <cstdint>

#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "platform/gfx/x/maths.h"

// The race shows the rear-view mirror this frame (written by the race update).
extern uint8_t g_mirrorAllowed;
// True while the mirror's view of the layers is drawn.
extern bool g_mirrorPass;

// Always 0.
int RenderFrame();

// The layers 0..17 (with the screen effects, which draw 18 after the mirror) or 0..18.
void DrawQueues(bool withScreenEffects);
// Every layer with the device's fixed-function pipeline, for adapters without effects.
void DrawQueuesFixed();
// The alpha layer's animated meshes; as the glare's glow sources also its glow-only meshes,
// which nothing else draws.
void DrawAlphaQueue(bool asGlowSources = false);
// Entries that can add only black are left out when asked (the glare's source is additive).
void DrawLitQueue(bool leaveOutBlack = false);

// Each subset with its material and texture; the texture is bound only when it is not the one
// bound already.
void DrawMesh(const MdlEntry& mesh);
// Every subset with one texture in place of the mesh's own; handle 0 is DrawMesh.
void DrawMeshWithTexture(const MdlEntry& mesh, TextureHandle handle);

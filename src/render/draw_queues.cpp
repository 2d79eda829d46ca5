/*
 * Collects the meshes of a frame into fixed arrays, one row per layer, for the renderer to draw
 * later. The queue calls check the id and pass it to Append, which takes the next slot and copies
 * the current top matrix; the alpha, scroll and lit calls then write their extra value at the same
 * slot in a parallel array. ClearDrawQueues must run between frames, or the layers fill up and
 * further meshes are dropped.
 */
#include "render/draw_queues.h"

#include "app/game_state.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "render/matrix_stack.h"

int32_t g_drawQueueCount[kDrawLayerCount];
MeshId g_drawQueueMesh[kDrawLayerCount][kDrawLayerCapacity];
platform::gfx::Matrix g_drawQueueWorld[kDrawLayerCount][kDrawLayerCapacity];
uint32_t g_drawQueueAlphaMode[kDrawLayerCapacity];
UvOffset g_drawQueueUv[kDrawLayerCapacity];
float g_drawQueueLight[kDrawLayerCapacity];
bool g_glareAlphaQueued = false;

namespace {

// The one glow mesh that stays dim unless the finer glare is on.
constexpr MeshId kDimmedGlowMesh = MakeMeshId(92, 10);
constexpr float kDimmedGlowValue = 0.01f;

// Appends to a layer; the slot it took, or −1 when the layer is full.
int Append(MeshId id, int layer) {
    int32_t& count = g_drawQueueCount[layer];
    if (count >= kDrawLayerCapacity) return -1;
    const int slot = count++;
    g_drawQueueMesh[layer][slot] = id;
    // The matrix is copied by value, so the caller may pop or change the stack as soon as the mesh
    // is queued.
    g_drawQueueWorld[layer][slot] = *GetTopMatrix();
    return slot;
}

// The fractional part, truncating toward zero.
float Fraction(float x) {
    // 2.75 gives 0.75 and -2.75 gives -0.75, so a negative scroll speed keeps its direction.
    return x - static_cast<float>(static_cast<int64_t>(x));
}

}  // namespace

void QueueMesh(MeshId id) {
    const MdlEntry* entry = LookupModel(id);
    if (!entry || entry->category == kUnqueuedCategory) return;
    QueueMeshInLayer(id, entry->category);
}

void QueueMeshInLayer(MeshId id, int layer) {
    if (layer < 0 || layer >= kDrawLayerCount || !LookupModel(id)) return;
    Append(id, layer);
}

void QueueAlphaMesh(MeshId id, uint32_t mode) {
    if (!LookupModel(id)) return;
    if (mode == kAlphaModeGlare) g_glareAlphaQueued = true;
    const int slot = Append(id, kLayerAlpha);
    if (slot >= 0) g_drawQueueAlphaMode[slot] = mode;
}

void QueueUvMesh(MeshId id, float u, float v) {
    if (!LookupModel(id)) return;
    const int slot = Append(id, kLayerUvScroll);
    // The offset goes in the slot that Append returned, which keeps this array in step with the
    // layer; a full layer returns -1 and nothing may be written.
    if (slot >= 0) g_drawQueueUv[slot] = {u, v};
}

void QueueLitMesh(MeshId id, float value) {
    if (!LookupModel(id)) return;
    const int slot = Append(id, kLayerLit);
    if (slot < 0) return;
    const bool fineGlare = g_optionData->HasHighEffects() && GetEffectOptionEx().glare != 2;
    g_drawQueueLight[slot] = (id == kDimmedGlowMesh && !fineGlare) ? kDimmedGlowValue : value;
}

void QueueMeshByFlags(const FlaggedMesh& record) {
    // The tests run in order of precedence: 0x10 queues to the lit layer alone, then 0x8000 makes
    // it an alpha mesh, and only then do the low bits count. Of 0x1, 0x2 and 0x4 the lowest one
    // set wins, and 0x8 adds a lit copy: 0xA goes to the cut-out layer and the lit layer.
    const uint32_t flags = record.flags;
    if (flags == 0) {
        QueueMesh(record.mesh);
        return;
    }
    if (flags & 0x10) {
        QueueLitMesh(record.mesh, record.lightValue);
        return;
    }
    if (flags & 0x8000) {
        // The whole flag word becomes the mode, so the mode constants match only when no other bit
        // is set.
        QueueAlphaMesh(record.mesh, flags);
        if (flags == kAlphaModeAnimated) QueueLitMesh(record.mesh, record.lightValue);
        return;
    }
    if (flags & 0x1) {
        const float tick = static_cast<float>(g_gameState.tickCounter);
        QueueUvMesh(record.mesh, Fraction(tick * record.uSpeed), Fraction(tick * record.vSpeed));
    } else if (flags & 0x2) {
        QueueMeshInLayer(record.mesh, kLayerCutOut);
    } else if (flags & 0x4) {
        QueueMeshInLayer(record.mesh, kLayerForcedUnlit);
    } else {
        QueueMesh(record.mesh);
    }
    if (flags & 0x8) QueueLitMesh(record.mesh, record.lightValue);
}

void ResetDrawQueues() {
    const platform::gfx::Matrix identity = {
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    for (int layer = 0; layer < kDrawLayerCount; ++layer) {
        g_drawQueueCount[layer] = 0;
        for (int i = 0; i < kDrawLayerCapacity; ++i) {
            g_drawQueueMesh[layer][i] = 0;
            g_drawQueueWorld[layer][i] = identity;
        }
    }
}

void ClearDrawQueues() {
    // Zero counts are enough here: the old ids and matrices stay in place and are overwritten as
    // slots are taken again.
    for (int32_t& count : g_drawQueueCount) count = 0;
    g_glareAlphaQueued = false;
}

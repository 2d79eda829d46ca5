// The sprite queue: every 2-D image of a frame is queued as a record and drawn in one batch,
// in queue order (later records over earlier ones), by the renderer's frame.
#pragma once

#include <cstdint>

#include "packs/texture_manager.h"

namespace platform::gfx {
class Sprite;
}

struct CSpriteRecord {
    TextureHandle texture;
    float x, y;              // the origin after scaling and rotation, in pixels
    float scaleX, scaleY;    // on the texture's pixel size
    float centreX, centreY;  // rotation centre, in scaled texture pixels
    float rotation;          // radians
    uint32_t colour;         // ARGB, modulates the texture
};
static_assert(sizeof(CSpriteRecord) == 9 * 4);

constexpr int kSpriteQueueCapacity = 512;

extern CSpriteRecord g_spriteQueue[kSpriteQueueCapacity];
extern int32_t g_spriteCount;
// The one sprite object every 2-D image is drawn through; null without a sprite layer.
extern platform::gfx::Sprite* g_sprite;

// Negative when the sprite object cannot be made; the now-loading picture is optional.
int CreateSpriteLayer();
void ReleaseSpriteLayer();

// A sprite past the queue's capacity in one frame is dropped.
void QueueSprite(TextureHandle texture, float x, float y, float scaleX, float scaleY, float centreX,
                 float centreY, float rotation, uint32_t colour);
// The same with a 640×480 layout placed centred across and 30 % of the surplus height down.
void QueueSpriteCentred(TextureHandle texture, float x, float y, float scaleX, float scaleY,
                        float centreX, float centreY, float rotation, uint32_t colour);

// Draws and empties the queue (and the chat text). Draws nothing without a sprite layer.
void FlushSprites();
// Shows the queued sprites as a still picture (presented twice), then empties the queue.
void PresentSprites();

// The start-up pictures.
bool CreateIntroTextures();
void ReleaseIntroTextures();
// The intro picture with a row of dots, the first lit of them lit; presented at once.
void DrawLoadingScreen(int dots, int lit);
// The centred now-loading picture; presented at once.
void DrawNowLoading();

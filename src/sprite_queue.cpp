/*
 * Gives the sprite calls empty bodies: queued sprites are dropped, while both create calls report
 * success.
 */
#include "sprite_queue.h"

int CreateSpriteLayer() { return 0; }
void ReleaseSpriteLayer() {}
bool CreateIntroTextures() { return true; }
void ReleaseIntroTextures() {}
void DrawLoadingScreen(int, int) {}
void DrawNowLoading() {}
void FlushSprites() {}
void QueueSprite(TextureHandle, float, float, float, float, float, float, float, uint32_t) {}

#include "sprite_queue.h"

// The device side of the sprite queue and the start-up pictures.

int CreateSpriteLayer() {
    g_spriteCount = 0;
    return 0;
}

void ReleaseSpriteLayer() {}

void FlushSprites() {
    g_spriteCount = 0;
}

void PresentSprites() {
    g_spriteCount = 0;
}

bool CreateIntroTextures() {
    return false;
}
void ReleaseIntroTextures() {}
void DrawLoadingScreen(int, int) {}
void DrawNowLoading() {}

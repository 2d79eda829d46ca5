// The sprite queue and the loading screens (stand-in: nothing is drawn yet).
#pragma once

#include <cstdint>

#include "texture_manager.h"

int CreateSpriteLayer();
void ReleaseSpriteLayer();
bool CreateIntroTextures();
void ReleaseIntroTextures();
void DrawLoadingScreen(int dots, int lit);
void DrawNowLoading();
// Draws and empties the queue (and the chat text).
void FlushSprites();
void QueueSprite(TextureHandle texture, float x, float y, float scaleX, float scaleY,
                 float centreX, float centreY, float rotation, uint32_t colour);

/*
 * Collects sprites in a fixed array that the drawing side reads in order and empties by setting
 * g_spriteCount to 0. Old records stay in the array, so only those below the count are valid.
 */
#include "sprites/sprite_queue.h"

#include "app/game_state.h"

CSpriteRecord g_spriteQueue[kSpriteQueueCapacity];
int32_t g_spriteCount = 0;

void QueueSprite(TextureHandle texture, float x, float y, float scaleX, float scaleY, float centreX,
                 float centreY, float rotation, uint32_t colour) {
    // The test comes before the write, so the count never passes the capacity here.
    if (g_spriteCount < 0 || g_spriteCount >= kSpriteQueueCapacity) return;
    g_spriteQueue[g_spriteCount++] = {texture, x,       y,        scaleX, scaleY,
                                      centreX, centreY, rotation, colour};
}

void QueueSpriteCentred(TextureHandle texture, float x, float y, float scaleX, float scaleY,
                        float centreX, float centreY, float rotation, uint32_t colour) {
    const float surplusW = static_cast<float>(g_screenWidth - 640);
    const float surplusH = static_cast<float>(g_screenHeight - 480);
    // Half the surplus less a fifth leaves 30 %: at 800×600, x moves by 80 and y by 60 - 24 = 36.
    QueueSprite(texture, x + surplusW * 0.5f, y + surplusH * 0.5f - surplusH * 0.2f, scaleX, scaleY,
                centreX, centreY, rotation, colour);
}

#include "frontend/select/carousel.h"

#include <algorithm>

#include "app/game_state.h"
#include "sprites/sprite_queue.h"

int32_t WrapIndex(int32_t index, int32_t count) {
    if (count <= 0) return 0;
    const int32_t wrapped = index % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

void DrawIntroLetters(const IntroLetter* letters, int count, int32_t counter, float left) {
    const float x = float(g_screenWidth) / 2 - left, y = float(g_screenHeight) / 2 - 21;
    for (int k = 0; k < count; ++k) {
        const IntroLetter& letter = letters[k];
        if (counter <= letter.start) continue;
        const float s = std::min(0.1f * float(counter - letter.start), 1.0f);
        QueueSprite(MakeTextureHandle(2, letter.member), x + letter.offset, y - 12 * s, 1, s, 0, 0,
                    0, 0xFFFFFFFF);
    }
}

void DrawSelectBackground(TextureHandle left, TextureHandle strip, uint32_t colour) {
    QueueSprite(left, 0, 0, 1, 1, 0, 0, 0, colour);
    QueueSprite(strip, 512, 0, 1, 1, 0, 0, 0, colour);
    if (g_screenWidth <= 640) return;
    for (int i = 0; i < 5; ++i) QueueSprite(strip, 640.0f + 128.0f * i, 0, 1, 1, 0, 0, 0, colour);
}

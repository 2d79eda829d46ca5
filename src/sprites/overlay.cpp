/*
 * Builds numbers, backgrounds, fills and bars out of unrotated sprites. Nothing is drawn here:
 * each piece goes to the sprite queue, so call order decides what covers what. Sizes are scales on
 * the texture's own pixels, worked out from the current screen size.
 */
#include "sprites/overlay.h"

#include <cstdio>

#include "app/game_state.h"
#include "fonts/font_glyph_tables.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr int kNumberMaxChars = 16;

void QueuePlain(TextureHandle texture, float x, float y, float scaleX, float scaleY,
                uint32_t colour) {
    QueueSprite(texture, x, y, scaleX, scaleY, 0.0f, 0.0f, 0.0f, colour);
}

}  // namespace

void DrawNumber(float x, float y, int value) {
    char text[kNumberMaxChars + 1];
    std::snprintf(text, sizeof text, "%d", value);
    int n = 0;
    while (text[n] != '\0') ++n;
    for (int k = 0; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        // The glyph table starts at character 32, so '7' (55) is entry 23. For 42, n is 2: the 4
        // goes to x - 30 and the 2 to x - 20.
        QueuePlain(kOverlayGlyphs[c - 32], x - 10.0f * static_cast<float>(n + 1 - k), y, 0.5f, 1.0f,
                   0xFFFFFFFFu);
    }
}

void DrawBackground(const TextureHandle pair[2], uint32_t colour) {
    const float w = static_cast<float>(g_screenWidth), h = static_cast<float>(g_screenHeight);
    QueuePlain(pair[0], 0.0f, 0.0f, w / 640.0f, h / 480.0f, colour);
    // 0.8 is 512 / 640, the point where the left part ends.
    QueuePlain(pair[1], 0.8f * w, 0.0f, w / 640.0f, h / 480.0f, colour);
}

void FillScreen(uint32_t colour) {
    const float w = static_cast<float>(g_screenWidth), h = static_cast<float>(g_screenHeight);
    QueuePlain(kWhiteTexture, 0.0f, 0.0f, w / 32.0f, h / 32.0f, colour);
}

void DrawLetterbox() {
    const float w = static_cast<float>(g_screenWidth), h = static_cast<float>(g_screenHeight);
    // h / 192 is a sixth of the height over the 32-pixel texture: at 480 the scale is 2.5, a bar
    // of 80 pixels, and the lower one starts at 400.
    QueuePlain(kWhiteTexture, 0.0f, 0.0f, w / 32.0f, h / 192.0f, 0xFF000000u);
    QueuePlain(kWhiteTexture, 0.0f, h - h / 6.0f, w / 32.0f, h / 192.0f, 0xFF000000u);
}

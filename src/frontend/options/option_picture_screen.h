// What the four classic option screens share: the row colours that follow the cursor, values
// stepped with left and right between fixed ends, and values drawn as two layered pictures.
#pragma once

#include <cstdint>

#include "packs/texture_manager.h"

// The x at which the classic screens show a row's value.
constexpr float kClassicValueX = 361.0f;
// The generic screen title of the classic video and game screens.
constexpr TextureHandle kClassicOptionTitle = MakeTextureHandle(1, 100);

// A value's plain picture and the picture laid over it in the row's colour.
struct PicturePair {
    TextureHandle first, second;
};

// +16 alpha on the cursor row, -6 on the others.
void FadeRowColours(uint32_t* colours, int count, int cursor);
// A new right press raises the value below count - 1, then a new left press lowers it above
// 0, each with the value-change sound.
void StepEndStopped(int32_t& value, int count);
// At (x, y) of the centred layout: the first layer in the background colour, the second in
// the row's colour.
void DrawPicturePair(const PicturePair& pair, float x, float y, uint32_t background, uint32_t row);
// The screen title at the top, in the background colour.
void DrawClassicTitle(TextureHandle title, uint32_t background);

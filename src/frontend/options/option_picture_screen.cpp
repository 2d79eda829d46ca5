/*
 * Holds helpers for option rows made of pictures: the caller keeps the colours and values, and
 * these functions step them or queue sprites from them without state of their own.
 */
#include "frontend/options/option_picture_screen.h"

#include "frontend/widgets/menu_cursor.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "sound/sound_manager.h"
#include "sprites/sprite_queue.h"

void FadeRowColours(uint32_t* colours, int count, int cursor) {
    FadePictures(colours, count, cursor, 16, 6);
}

// The left test sees the value the right test has just changed, so with three values both presses
// in one frame take 1 to 2 and back to 1, with two sounds.
void StepEndStopped(int32_t& value, int count) {
    if (value < count - 1 && IsNewDirectionPress(MenuDirection::kRight)) {
        ++value;
        PlayEffect(kSoundValueChange);
    }
    if (value > 0 && IsNewDirectionPress(MenuDirection::kLeft)) {
        --value;
        PlayEffect(kSoundValueChange);
    }
}

void DrawPicturePair(const PicturePair& pair, float x, float y, uint32_t background, uint32_t row) {
    QueueSpriteCentred(pair.first, x, y, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, background);
    QueueSpriteCentred(pair.second, x, y, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, row);
}

void DrawClassicTitle(TextureHandle title, uint32_t background) {
    QueueSpriteCentred(title, 64.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, background);
}

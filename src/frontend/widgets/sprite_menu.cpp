/*
 * Runs a vertical cursor over picture items. Input fades the highlights, moves and wraps the
 * cursor and reports a decision; both draw calls share DrawWith and differ in queue function and
 * scale.
 */
#include "frontend/widgets/sprite_menu.h"

#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "sound/sound_manager.h"
#include "sprites/sprite_queue.h"

void CSpriteMenu::SetItems(int count, const SpriteMenuItem* items) {
    count_ = ClampItemCount(count);
    cursor_ = 0;
    for (uint32_t& colour : colours_) colour = kClearWhite;
    for (int i = 0; i < count_; ++i) items_[i] = items[i];
}

int CSpriteMenu::Input() {
    // Fading runs before the move, so a newly chosen highlight starts to rise on the next call.
    FadePictures(colours_, count_, cursor_, 16, 24);
    if (IsNewDirectionPress(MenuDirection::kUp)) {
        --cursor_;
        PlayEffect(kSoundCursorMove);
    } else if (IsNewDirectionPress(MenuDirection::kDown)) {
        ++cursor_;
        PlayEffect(kSoundCursorMove);
    }
    // Wrapping before the return keeps the result a valid index: up from 0 gives -1, which becomes
    // the last item.
    cursor_ = WrapCursor(cursor_, count_);
    return IsDecidePress() ? cursor_ : -1;
}

// The plain picture is queued before its highlight, and a negative picture number skips that layer
// only.
void CSpriteMenu::DrawWith(SpriteQueueCall queue, float scaleX, float scaleY) const {
    for (int i = 0; i < count_; ++i) {
        const SpriteMenuItem& item = items_[i];
        const float x = item.x * scaleX, y = item.y * scaleY;
        if (item.picture >= 0)
            queue(TextureHandle(item.picture), x, y, scaleX, scaleY, 0.0f, 0.0f, 0.0f,
                  kOpaqueWhite);
        if (item.highlight >= 0)
            queue(TextureHandle(item.highlight), x, y, scaleX, scaleY, 0.0f, 0.0f, 0.0f,
                  colours_[i]);
    }
}

void CSpriteMenu::Draw() const {
    DrawWith(QueueSpriteCentred, 1.0f, 1.0f);
}

void CSpriteMenu::DrawScaled() const {
    DrawWith(QueueSprite, LayoutScaleX(), LayoutScaleY());
}

void CSpriteMenu::SetCursor(int cursor) {
    cursor_ = WrapCursor(cursor, count_);
}

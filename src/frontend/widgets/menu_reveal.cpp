/*
 * Fades a set of pictures in by turns: SetItems restarts the sequence, Update raises the alpha of
 * those already started and counts toward the next, and Draw queues them all.
 */
#include "frontend/widgets/menu_reveal.h"

#include "frontend/widgets/menu_style.h"
#include "sprites/color_fade.h"
#include "sprites/sprite_queue.h"

void CMenuReveal::SetItems(int count, const PictureItem* items) {
    count_ = ClampItemCount(count);
    revealed_ = 0;
    stepCounter_ = 0;
    done_ = false;
    for (uint32_t& colour : colours_) colour = kClearWhite;
    for (int i = 0; i < count_; ++i) items_[i] = items[i];
}

int CMenuReveal::Update() {
    // After the end revealed_ equals count_, so the last index is used and late pictures keep
    // brightening.
    const int fading = done_ ? count_ - 1 : revealed_;
    for (int i = 0; i < count_ && i <= fading; ++i) StepColorAlpha(colours_[i], 24);
    if (done_) return 1;
    if (stepCounter_ > 5) {
        ++revealed_;
        stepCounter_ = 0;
    } else {
        ++stepCounter_;
    }
    if (revealed_ >= count_) done_ = true;
    return done_ ? 1 : -1;
}

void CMenuReveal::Draw() const {
    const float sx = LayoutScaleX(), sy = LayoutScaleY();
    for (int i = 0; i < count_; ++i)
        QueueSprite(TextureHandle(items_[i].picture), items_[i].x * sx, items_[i].y * sy, sx, sy,
                    0.0f, 0.0f, 0.0f, colours_[i]);
}

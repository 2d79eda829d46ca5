/*
 * Turns a wheel of pictures under the cursor. A direction press in Input moves the cursor at once
 * and sets slide_ to the 10 degrees still to turn; later calls ease it to 0 while Draw adds it to
 * each item's angle.
 */
#include "frontend/widgets/wheel_menu.h"

#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "sound/sound_manager.h"
#include "sprites/sprite_queue.h"

namespace {
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
constexpr float kHubDistance = 164.0f;
}  // namespace

void CWheelMenu::SetItems(int count, const PictureItem* items, const float* centreOffsets) {
    count_ = ClampItemCount(count);
    cursor_ = 0;
    slide_ = 0;
    for (uint32_t& colour : colours_) colour = kClearWhite;
    for (int i = 0; i < count_; ++i) {
        items_[i] = items[i];
        centreOffsets_[i] = centreOffsets[i];
    }
}

int CWheelMenu::Input() {
    FadePictures(colours_, count_, cursor_, 24, 48);
    // A slide of 10 takes five calls to reach 0, and direction presses during them are dropped.
    if (slide_ != 0) {
        EaseSlide(slide_);
    } else if (IsNewDirectionPress(MenuDirection::kUp)) {
        --cursor_;
        slide_ = 10;
        PlayEffect(kSoundCursorMove);
    } else if (IsNewDirectionPress(MenuDirection::kDown)) {
        ++cursor_;
        // The sign cancels the jump of the cursor: moving from item 0 to 1 puts item 0 at 370 - 10
        // = 360, where it was before.
        slide_ = -10;
        PlayEffect(kSoundCursorMove);
    }
    cursor_ = WrapCursor(cursor_, count_);
    return IsDecidePress() ? cursor_ : -1;
}

void CWheelMenu::QueueItem(int index, float degrees) const {
    const PictureItem& item = items_[index];
    const float sx = LayoutScaleX(), sy = LayoutScaleY();
    QueueSprite(TextureHandle(item.picture), item.x * sx, item.y * sy, sx, sy,
                -(centreOffsets_[index] + kHubDistance), 32.0f, -degrees * kDegreesToRadians,
                colours_[index]);
}

void CWheelMenu::Draw() const {
    if (count_ <= 0) return;
    const int last = count_ - 1;
    // The item across the wrap is drawn as the cursor's neighbour instead of a full turn away.
    for (int i = 0; i < count_; ++i) {
        // With five items and the cursor on 0, item 4 would stand at 320 degrees; it is skipped
        // here and queued below at 370, one place before the cursor.
        if ((cursor_ == last && i == 0) || (cursor_ == 0 && i == last)) continue;
        QueueItem(i, float(360 - 10 * (i - cursor_) + slide_));
    }
    if (cursor_ == 0)
        QueueItem(last, float(slide_ + 370));
    else if (cursor_ == last)
        QueueItem(0, float(slide_ + 350));
}

/*
 * Steps through an option's labels, which CTextItems stores and fades. Input moves the index only
 * when no slide is running, and Draw prints the label the index names, plus the previous one while
 * active.
 */
#include "frontend/widgets/selector.h"

#include "frontend/widgets/menu_input.h"

int CSelector::Input(SelectorMode mode) {
    // Labels that are not shown fade out to the base colour.
    FadeItems([](uint32_t shown, uint32_t base) {
        return shown >= base + 0x10000000u ? shown - 0x10000000u : base;
    });
    if (slide_ != 0) {
        EaseSlide(slide_);
    } else if (mode != SelectorMode::kFixed) {
        const bool rightForward = mode == SelectorMode::kRightForward;
        const MenuDirection forward = rightForward ? MenuDirection::kRight : MenuDirection::kLeft;
        const MenuDirection back = rightForward ? MenuDirection::kLeft : MenuDirection::kRight;
        if (index_ < count_ - 1 && IsNewDirectionPress(forward)) Step(+1, 10);
        // slide_ is normally 0 here, giving -10. If both directions arrive in one step, the first
        // move set 10, so this one returns to the old label with slide 0.
        if (index_ > 0 && IsNewDirectionPress(back)) Step(-1, slide_ - 10);
    }
    index_ = WrapCursor(index_, count_);
    return IsDecidePress() ? index_ : -1;
}

void CSelector::FadeInactive() {
    if (active_ || index_ < 0 || index_ >= count_) return;
    uint32_t& shown = items_[index_].shownColour;
    const uint32_t base = items_[index_].baseColour;
    // With a base alpha of 0, a full label drops 0x10 a call from 0xFF to 0x3F and stays there.
    shown = shown < base + 0x4F000000u ? base + 0x3F000000u : shown - 0x10000000u;
}

void CSelector::Draw() const {
    if (!SelectFontGroup() || index_ < 0 || index_ >= count_) return;
    PrintItem(items_[index_], items_[index_].shownColour);
    if (active_ && previousIndex_ >= 0 && previousIndex_ < count_)
        PrintItem(items_[previousIndex_], items_[previousIndex_].shownColour);
}

/*
 * Steps the cursor through a text list, easing each move, and prints either the whole list or just
 * its current item.
 */
#include "frontend/widgets/list_menu.h"

#include "frontend/widgets/menu_input.h"

namespace {
constexpr uint32_t kInactiveListColour = 0x7F7F7F7Fu;
}

int CListMenu::Input(bool locked) {
    // The other items stay readable, settling at alpha 0x2F.
    FadeItems([](uint32_t shown, uint32_t base) {
        // With a base alpha of 0, 0xFF falls by 0x10 to 0x3F, then 0x2F, and holds there.
        return shown < base + 0x3F000000u ? base + 0x2F000000u : shown - 0x10000000u;
    });
    // A direction pressed during a slide is dropped, but a decide press still counts.
    if (slide_ != 0) {
        EaseSlide(slide_);
    } else if (!locked) {
        if (IsNewDirectionPress(vertical_ ? MenuDirection::kUp : MenuDirection::kLeft))
            Step(-1, 10);
        else if (IsNewDirectionPress(vertical_ ? MenuDirection::kDown : MenuDirection::kRight))
            Step(+1, -10);
    }
    // Wrapping comes first so the returned index is in range.
    index_ = WrapCursor(index_, count_);
    if (locked) return -1;
    return IsDecidePress() ? index_ : -1;
}

void CListMenu::Draw() const {
    if (!SelectFontGroup()) return;
    if (active_) {
        for (int i = 0; i < count_; ++i) PrintItem(items_[i], items_[i].shownColour);
    } else if (index_ >= 0 && index_ < count_) {
        PrintItem(items_[index_], kInactiveListColour);
    }
}

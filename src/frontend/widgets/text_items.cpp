/*
 * Stores and prints the labels behind the text widgets. SetLabels loads the texts and resets
 * index, scale and colours; the setters then adjust single items or the whole array. In each step
 * a derived widget calls FadeItems and Step, and when drawing it calls SelectFontGroup before
 * PrintItem.
 */
#include "frontend/widgets/text_items.h"

#include <cstring>

#include "fonts/font_groups.h"
#include "frontend/widgets/menu_style.h"
#include "sound/sound_manager.h"

void CTextItems::Reset() {
    count_ = index_ = previousIndex_ = slide_ = 0;
    fontGroup_ = -1;
    for (TextItem& item : items_)
        item = {0.0f, 0.0f, 1.0f, 1.0f, -4.0f, kClearWhite, kClearWhite, {}};
    active_ = false;
}

void CTextItems::SetLabels(int count, const MenuLabel* labels) {
    count_ = ClampItemCount(count);
    index_ = 0;
    slide_ = 0;
    active_ = false;
    for (int i = 0; i < count_; ++i) {
        TextItem& item = items_[i];
        // Scale and colours are overwritten here, so custom ones have to be set after the labels.
        item.scaleX = LayoutScaleX();
        item.scaleY = LayoutScaleY();
        item.baseColour = item.shownColour = kClearWhite;
        // Copies all 16 bytes whatever the text length, and the forced terminator leaves room for
        // 15 characters.
        std::memcpy(item.text, labels[i], kLabelLength);
        item.text[kLabelLength - 1] = '\0';
    }
}

void CTextItems::SetIndex(int index) {
    // Wraps against count_, so the labels must be loaded first.
    index_ = WrapCursor(index, count_);
    previousIndex_ = index_;
}

template <typename Setter>
void CTextItems::ForItems(int item, Setter set) {
    if (item == -1) {
        for (TextItem& each : items_) set(each);
    } else if (item >= 0 && item < kMenuMaxItems) {
        set(items_[item]);
    }
}

// Scaled once, at the call; a new back buffer size takes effect only when the setter runs again.
void CTextItems::SetItemPos(float x, float y, int item) {
    const float sx = LayoutScaleX(), sy = LayoutScaleY();
    ForItems(item, [&](TextItem& each) {
        each.x = x * sx;
        each.y = y * sy;
    });
}

void CTextItems::SetItemScale(float scaleX, float scaleY, int item) {
    const float sx = LayoutScaleX(), sy = LayoutScaleY();
    ForItems(item, [&](TextItem& each) {
        each.scaleX = scaleX * sx;
        each.scaleY = scaleY * sy;
    });
}

void CTextItems::SetItemSpacing(float spacing, int item) {
    ForItems(item, [&](TextItem& each) { each.spacing = spacing; });
}

void CTextItems::SetItemColor(uint32_t colour, int item) {
    ForItems(item, [&](TextItem& each) { each.baseColour = each.shownColour = colour; });
}

void CTextItems::FadeItems(OtherItemFade fadeOther) {
    for (int i = 0; i < count_; ++i) {
        TextItem& item = items_[i];
        // The subtraction relies on unsigned wraparound. With base 0x00FFFFFF the limit is
        // 0xF7FFFFFF: alpha 0xF0 climbs to 0xF8, and the next call sets 0xFF instead of
        // overflowing.
        if (i != index_)
            item.shownColour = fadeOther(item.shownColour, item.baseColour);
        else if (item.shownColour <= item.baseColour - 0x09000000u)
            item.shownColour += 0x08000000u;
        else
            item.shownColour = item.baseColour - 0x01000000u;
    }
}

bool CTextItems::SelectFontGroup() const {
    return g_fontGroups && g_fontGroups->SelectGroup(fontGroup_) == 1;
}

// Uses g_fontGroups unchecked, so SelectFontGroup must have returned true first.
void CTextItems::PrintItem(const TextItem& item, uint32_t colour) {
    g_fontGroups->SetScale(item.scaleX, item.scaleY);
    g_fontGroups->SetColor(colour);
    g_fontGroups->SetSpacing(item.spacing);
    g_fontGroups->SetPos(item.x, item.y);
    g_fontGroups->Print(item.text);
}

// Does not check the new index; the caller has to bound the move or wrap index_ afterwards.
void CTextItems::Step(int delta, int32_t slide) {
    previousIndex_ = index_;
    index_ += delta;
    slide_ = slide;
    PlayEffect(kSoundCursorMove);
}

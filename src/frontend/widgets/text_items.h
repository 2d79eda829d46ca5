// The labels that the option selector and the text list share: up to 32 texts with their
// positions, scales, spacing and fading colours, printed into a font group of their screen.
#pragma once

#include <cstdint>

#include "frontend/widgets/menu_cursor.h"

constexpr int kLabelLength = 16;
using MenuLabel = char[kLabelLength];

struct TextItem {
    float x, y;            // screen pixels
    float scaleX, scaleY;  // already scaled to the back buffer
    float spacing;
    uint32_t baseColour;
    uint32_t shownColour;
    char text[kLabelLength];
};

class CTextItems {
public:
    CTextItems() { Reset(); }
    void Reset();
    // Count, index 0, no slide, inactive; labels scaled to the screen in clear colours.
    // Positions, spacing and the previous index stay.
    void SetLabels(int count, const MenuLabel* labels);
    // Wrapped into the labels; the previous label becomes the same one.
    void SetIndex(int index);
    void SetActive(bool active) { active_ = active; }
    void SetFontGroup(int id) { fontGroup_ = id; }
    // In the four setters, item -1 means all 32 items.
    void SetItemPos(float x, float y, int item);
    void SetItemScale(float scaleX, float scaleY, int item);
    void SetItemSpacing(float spacing, int item);
    void SetItemColor(uint32_t colour, int item);

    const TextItem& Item(int i) const { return items_[i]; }
    int Count() const { return count_; }
    int Slide() const { return slide_; }

protected:
    // The current item's colour climbs by 8 of alpha to full; every other item's shown
    // colour becomes fadeOther(shown, base).
    using OtherItemFade = uint32_t (*)(uint32_t shown, uint32_t base);
    void FadeItems(OtherItemFade fadeOther);
    // Selects the font group on the main manager; false when there is none.
    bool SelectFontGroup() const;
    static void PrintItem(const TextItem& item, uint32_t colour);
    // Moves to the neighbouring label, or wraps; slide is set to the given value.
    void Step(int delta, int32_t slide);

    int32_t count_;
    int32_t index_;
    int32_t previousIndex_;
    int32_t slide_;
    int32_t fontGroup_;
    TextItem items_[kMenuMaxItems];
    bool active_;

private:
    template <typename Setter>
    void ForItems(int item, Setter set);
};

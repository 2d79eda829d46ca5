// An option's value: one of up to 32 labels, stepped with left and right, not wrapping.
#pragma once

#include "frontend/widgets/text_items.h"

enum class SelectorMode : int {
    kFixed = 0,         // left and right do nothing
    kRightForward = 1,  // right moves to the next label
    kLeftForward = 2,   // left moves to the next label
};

class CSelector : public CTextItems {
public:
    // The index on a decide press, else -1.
    int Input(SelectorMode mode);
    // Dims the shown label while the selector's row has no focus.
    void FadeInactive();
    // Active: the current and the sliding-out label; inactive: the current one.
    void Draw() const;
    int GetCursor() const { return index_; }
};

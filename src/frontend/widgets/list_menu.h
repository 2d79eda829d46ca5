// A column (vertical) or row of up to 32 text items that wraps at both ends.
#pragma once

#include "frontend/widgets/text_items.h"

class CListMenu : public CTextItems {
public:
    explicit CListMenu(bool vertical) : vertical_(vertical) {}
    // Locked: still fades and eases, but never moves or returns an index.
    int Input(bool locked);
    // Active: every item in its colour; inactive: only the current one, greyed.
    void Draw() const;
    int GetListCursor() const { return index_; }

private:
    bool vertical_;
};

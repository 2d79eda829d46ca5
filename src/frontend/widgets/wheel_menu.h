// The wheel menus: items on a wheel that turns 10 degrees per item, easing after each move.
#pragma once

#include <cstdint>

#include "frontend/widgets/menu_cursor.h"

struct PictureItem {
    float x, y;
    int32_t picture;
};

class CWheelMenu {
public:
    // centreOffsets: per item, the hub's horizontal offset added to 164.
    void SetItems(int count, const PictureItem* items, const float* centreOffsets);
    // The cursor on a decide press (also while the wheel is still turning), else -1.
    int Input();
    void Draw() const;
    int GetCursor() const { return cursor_; }

private:
    void QueueItem(int index, float degrees) const;

    int32_t count_ = 0;
    int32_t cursor_ = 0;
    int32_t slide_ = 0;
    uint32_t colours_[kMenuMaxItems] = {};
    PictureItem items_[kMenuMaxItems] = {};
    float centreOffsets_[kMenuMaxItems] = {};
};

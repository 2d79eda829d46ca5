// Pictures that fade in one after another, a new one every 7 steps.
#pragma once

#include <cstdint>

#include "frontend/widgets/menu_cursor.h"
#include "frontend/widgets/wheel_menu.h"

class CMenuReveal {
public:
    void SetItems(int count, const PictureItem* items);
    // -1 while items are still starting to appear, 1 once all have started.
    int Update();
    void Draw() const;

private:
    int32_t count_ = 0;
    int32_t revealed_ = 0;
    int32_t stepCounter_ = 0;
    uint32_t colours_[kMenuMaxItems] = {};
    PictureItem items_[kMenuMaxItems] = {};
    bool done_ = false;
};

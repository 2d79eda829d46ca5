// The classic menus' cursor menu: each item a plain picture with a highlight picture over it
// that fades in while the cursor is on the item.
#pragma once

#include <cstdint>

#include "frontend/widgets/menu_cursor.h"
#include "packs/texture_manager.h"

struct SpriteMenuItem {
    float x, y;
    int32_t picture;    // drawn opaque white; below 0 none
    int32_t highlight;  // drawn in the item's fading colour; below 0 none
};

class CSpriteMenu {
public:
    void SetItems(int count, const SpriteMenuItem* items);
    // One step of fading and cursor movement; the cursor on a decide press, else -1.
    int Input();
    // At the items' positions in the centred 640x480 layout, unscaled.
    void Draw() const;
    // Positions and pictures scaled to the back buffer.
    void DrawScaled() const;
    void SetCursor(int cursor);
    int GetCursor() const { return cursor_; }

private:
    using SpriteQueueCall = void (*)(TextureHandle, float, float, float, float, float, float, float,
                                     uint32_t);
    void DrawWith(SpriteQueueCall queue, float scaleX, float scaleY) const;

    int32_t count_ = 0;
    int32_t cursor_ = 0;
    uint32_t colours_[kMenuMaxItems] = {};
    SpriteMenuItem items_[kMenuMaxItems] = {};
};

// What the four option screens of the wheel family share: their font group, the list of rows
// with EXIT at the foot, the value selectors beside the rows and the four-part background.
#pragma once

#include <cstdint>

#include "frontend/widgets/list_menu.h"
#include "frontend/widgets/selector.h"
#include "packs/texture_manager.h"

constexpr float kOptionRowX = 48.0f;
constexpr float kOptionValueX = 324.0f;
constexpr float kOptionFirstRowY = 94.0f;
constexpr float kOptionExitY = 426.0f;

// A font group of type 0 for 256 characters and 32 strings, selected with its style reset;
// -1 when there is none.
int32_t CreateOptionFontGroup();
// Selects the group and resets its style; false when it cannot be selected.
bool SelectOptionFontGroup(int32_t group);
// Selected, reset and released; the id becomes -1.
void ReleaseOptionFontGroup(int32_t& group);

// The rows rowStep apart from the first, the last (EXIT) at the foot in its own colour; active.
void SetUpOptionList(CListMenu& list, int count, const MenuLabel* labels, float rowStep,
                     int32_t group);
// A selector beside the list's row, showing label index.
void SetUpOptionSelector(CSelector& selector, int count, const MenuLabel* labels, int row,
                         float rowStep, int index, int32_t group);

// A 640x480 background of a top band (left part, then the right fifth) and the part below
// it (left, right), scaled to the screen.
struct OptionBackground {
    TextureHandle topLeft, topRight, lowerLeft, lowerRight;
};
void DrawOptionBackground(const OptionBackground& background, uint32_t colour);

// Labels "1" .. "count" from first, as the brightness and volume selectors show them.
void MakeNumberLabels(MenuLabel* labels, int count, int first);

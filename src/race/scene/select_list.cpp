/*
 * Keeps one shared cursor list. InitSelectList fills it, each UpdateSelectList call steps the row
 * colours, moves the cursor and reports a confirm, and the getters read the state back. A new
 * InitSelectList replaces the list before it, so two lists can't be live at once.
 */
#include "race/scene/select_list.h"

#include <algorithm>

#include "frontend/widgets/menu_input.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr int kMoveEffect = 13;

struct SelectList {
    int32_t count;
    int32_t cursor;
    uint32_t colour[kSelectListCapacity];
    SelectListRow rows[kSelectListCapacity];
};

SelectList g_list = {};

}  // namespace

void InitSelectList(int32_t count, const SelectListRow* rows) {
    g_list.count = std::clamp(count, 0, kSelectListCapacity);
    g_list.cursor = 0;
    for (int32_t i = 0; i < kSelectListCapacity; ++i) {
        g_list.colour[i] = 0x00FFFFFF;
        g_list.rows[i] = i < g_list.count && rows ? rows[i] : SelectListRow{};
    }
}

int32_t UpdateSelectList() {
    if (g_list.count <= 0) return -1;
    for (int32_t i = 0; i < g_list.count; ++i)
        StepColorAlpha(g_list.colour[i], i == g_list.cursor ? 16 : -6);
    if (IsNewDirectionPress(MenuDirection::kUp)) {
        --g_list.cursor;
        PlayEffect(kMoveEffect);
    }
    if (IsNewDirectionPress(MenuDirection::kDown)) {
        ++g_list.cursor;
        PlayEffect(kMoveEffect);
    }
    // Wraps at both ends: with 3 rows, up from row 0 gives -1 and lands on 2, and down from row 2
    // gives 3 and lands on 0.
    if (g_list.cursor < 0) g_list.cursor = g_list.count - 1;
    if (g_list.cursor >= g_list.count) g_list.cursor = 0;
    // Read after the move, so a confirm in the same step chooses the new row.
    return IsDecidePress() ? g_list.cursor : -1;
}

int32_t GetSelectCursor() { return g_list.cursor; }

uint32_t GetSelectColour(int32_t row) {
    return row >= 0 && row < kSelectListCapacity ? g_list.colour[row] : 0;
}

const SelectListRow& GetSelectRow(int32_t row) {
    return g_list.rows[std::clamp(row, 0, kSelectListCapacity - 1)];
}

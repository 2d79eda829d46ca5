/*
 * Builds and draws the common parts of the text option screens, working on widgets and a font
 * group id that the calling scene keeps. The group is created first, because the list and selector
 * set-ups take its id, then selected before each draw and released at the end. Rows and selectors
 * compute their height by the same formula, so a scene must pass both the same rowStep to keep
 * values level with rows.
 */
#include "frontend/options/option_text_screen.h"

#include <cstdio>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/widgets/menu_style.h"
#include "sprites/sprite_queue.h"

namespace {
constexpr float kBandHeight = 85.0f;
}

int32_t CreateOptionFontGroup() {
    if (!g_fontGroups) return -1;
    const int32_t group = g_fontGroups->CreateGroup(0, 256, 32);
    SelectOptionFontGroup(group);
    return group;
}

// The null test comes first, so a caller may use g_fontGroups after a true result.
bool SelectOptionFontGroup(int32_t group) {
    if (!g_fontGroups || g_fontGroups->SelectGroup(group) != 1) return false;
    g_fontGroups->ResetStyle();
    return true;
}

// The id is cleared even when the group could not be selected, so the caller keeps no stale one.
void ReleaseOptionFontGroup(int32_t& group) {
    if (SelectOptionFontGroup(group)) g_fontGroups->ReleaseGroup(group);
    group = -1;
}

void SetUpOptionList(CListMenu& list, int count, const MenuLabel* labels, float rowStep,
                     int32_t group) {
    list.SetLabels(count, labels);
    for (int i = 0; i < count; ++i) {
        // The last row ignores rowStep: with a step of 33, rows 0 and 1 stand at 94 and 127, while
        // EXIT stays at 426.
        const bool exit = i == count - 1;
        list.SetItemPos(kOptionRowX, exit ? kOptionExitY : kOptionFirstRowY + rowStep * float(i),
                        i);
        list.SetItemColor(exit ? kMenuLeaveTextColour : kMenuTextColour, i);
    }
    list.SetItemScale(1.0f, 1.0f, -1);
    list.SetItemSpacing(kMenuTextSpacing, -1);
    list.SetActive(true);
    list.SetFontGroup(group);
}

void SetUpOptionSelector(CSelector& selector, int count, const MenuLabel* labels, int row,
                         float rowStep, int index, int32_t group) {
    selector.SetLabels(count, labels);
    selector.SetItemPos(kOptionValueX, kOptionFirstRowY + rowStep * float(row), -1);
    selector.SetItemScale(1.0f, 1.0f, -1);
    selector.SetItemSpacing(kMenuTextSpacing, -1);
    selector.SetItemColor(kMenuTextColour, -1);
    selector.SetIndex(index);
    selector.SetFontGroup(group);
}

void DrawOptionBackground(const OptionBackground& background, uint32_t colour) {
    // Width and height scale separately. At 1280 by 960 both factors are 2, the right parts start
    // at x 1024 and the lower ones at y 170.
    const float sx = float(g_screenWidth) / 640.0f, sy = float(g_screenHeight) / 480.0f;
    const float right = 0.8f * float(g_screenWidth), lower = kBandHeight * sy;
    QueueSprite(background.topLeft, 0.0f, 0.0f, sx, sy, 0.0f, 0.0f, 0.0f, colour);
    QueueSprite(background.topRight, right, 0.0f, sx, sy, 0.0f, 0.0f, 0.0f, colour);
    QueueSprite(background.lowerLeft, 0.0f, lower, sx, sy, 0.0f, 0.0f, 0.0f, colour);
    QueueSprite(background.lowerRight, right, lower, sx, sy, 0.0f, 0.0f, 0.0f, colour);
}

void MakeNumberLabels(MenuLabel* labels, int count, int first) {
    for (int i = 0; i < count; ++i) std::snprintf(labels[i], kLabelLength, "%d", first + i);
}

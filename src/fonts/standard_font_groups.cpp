/*
 * Creates a fixed set of font groups in the main manager and one in the mirror manager, and
 * releases them again. The shape tables give each group's font type and its glyph and string
 * capacities, and the indices the managers return are kept for the release. Both managers must
 * exist before creation, and a flag makes a repeated release do nothing.
 */
#include "fonts/font_groups.h"

int g_stdFontGroup[kStandardFontGroupCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

struct GroupShape {
    int fontType, glyphs, strings;
};

// Group 3 is the race HUD's small font, 7 the largest (the replay-save menu's lists).
constexpr GroupShape kStandardShapes[kStandardFontGroupCount] = {
    {0, 256, 32}, {0, 128, 8}, {1, 32, 8},    {2, 256, 32}, {0, 256, 32},
    {0, 256, 32}, {0, 8, 2},   {0, 768, 128}, {0, 20, 1},   {0, 200, 40},
};
// The name labels seen in the rear-view mirror.
constexpr GroupShape kMirrorShape = {0, 128, 8};

bool g_standardGroupsMade = false;
int g_mirrorGroup = -1;

}  // namespace

bool CreateStandardFontGroups() {
    if (!g_fontGroups || !g_mirrorFontGroups) return false;
    // Marked first, so that shutdown releases what a failed creation left.
    g_standardGroupsMade = true;
    // A failure leaves a negative index in its own entry and -1 in the later ones, so the release
    // frees just the groups made before it.
    for (int i = 0; i < kStandardFontGroupCount; ++i) {
        const GroupShape& shape = kStandardShapes[i];
        g_stdFontGroup[i] = g_fontGroups->CreateGroup(shape.fontType, shape.glyphs, shape.strings);
        if (g_stdFontGroup[i] < 0) return false;
    }
    for (int group : g_stdFontGroup) {
        g_fontGroups->SelectGroup(group);
        g_fontGroups->SetVisible(false);
    }
    // Creating and selecting both move the manager's current group, so group 0 is selected last
    // and stays current for the caller.
    g_fontGroups->SelectGroup(g_stdFontGroup[0]);
    g_fontGroups->SetVisible(true);
    g_mirrorGroup = g_mirrorFontGroups->CreateGroup(kMirrorShape.fontType, kMirrorShape.glyphs,
                                                    kMirrorShape.strings);
    if (g_mirrorGroup < 0) return false;
    g_mirrorFontGroups->SelectGroup(g_mirrorGroup);
    g_mirrorFontGroups->SetVisible(true);
    return true;
}

void ReleaseStandardFontGroups() {
    if (!g_standardGroupsMade) return;
    g_standardGroupsMade = false;
    for (int& group : g_stdFontGroup) {
        if (group >= 0 && g_fontGroups) g_fontGroups->ReleaseGroup(group);
        group = -1;
    }
    if (g_mirrorGroup >= 0 && g_mirrorFontGroups) g_mirrorFontGroups->ReleaseGroup(g_mirrorGroup);
    g_mirrorGroup = -1;
}

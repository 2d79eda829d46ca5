// The classic menu family: a cursor menu of pictures over the classic background, for the
// classic main menu (2), option menu (4) and mode menu (37); the classic network and replay
// menus use the same update and drawing.
#pragma once

#include <cstdint>

#include "frontend/widgets/sprite_menu.h"
#include "packs/texture_manager.h"

// The classic menus and option screens draw over this 640x480 picture of two parts.
extern const TextureHandle kClassicBackground[2];
void DrawClassicBackground(uint32_t colour);

class CClassicMenuScene {
public:
    CSpriteMenu menu;
    int32_t choice;
    uint32_t backgroundColour;
};
class CClassicOptionMenuScene : public CClassicMenuScene {};
class CClassicModeMenuScene : public CClassicMenuScene {};
class CClassicReplayMenuScene : public CClassicMenuScene {};

// Pairs of a plain and a lit picture on consecutive members, one row per exit, 36 apart.
template <int N>
struct ClassicItems {
    SpriteMenuItem items[N];
};
template <int N>
constexpr ClassicItems<N> MakeClassicItems(int firstMember, float x, float y) {
    ClassicItems<N> table{};
    for (int i = 0; i < N; ++i)
        table.items[i] = {x, y + 36.0f * float(i),
                          int32_t(MakeTextureHandle(1, firstMember + 2 * i)),
                          int32_t(MakeTextureHandle(1, firstMember + 2 * i + 1))};
    return table;
}

extern CClassicMenuScene g_classicMenuScene;
extern CClassicOptionMenuScene g_classicOptionMenuScene;
extern CClassicModeMenuScene g_classicModeMenuScene;
extern CClassicReplayMenuScene g_classicReplayMenuScene;

// Choice -1, the background clear, the items set.
void StartClassicMenu(CClassicMenuScene& scene, int count, const SpriteMenuItem* items);
// One step of a menu that leaves in the step of its choice, fading in until then.
void UpdateClassicMenu(CClassicMenuScene& scene);
void DrawClassicMenu(const CClassicMenuScene& scene);

void ClassicMenuSceneInit();
// Fades out after the choice before it leaves.
void ClassicMenuSceneUpdate();
void ClassicMenuSceneExit();
void ClassicOptionMenuSceneInit();
void ClassicOptionMenuSceneExit();
void ClassicModeMenuSceneInit();
void ClassicModeMenuSceneExit();
void ClassicReplayMenuSceneInit();
void ClassicReplayMenuSceneExit();

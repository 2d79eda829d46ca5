// Scene 12: the classic family's game options, in pictures: difficulty and laps.
#pragma once

#include <cstdint>

#include "frontend/options/game_option_scene.h"
#include "frontend/widgets/sprite_menu.h"

class CClassicGameOptionScene {
public:
    CSpriteMenu menu;
    int32_t choice;
    uint32_t backgroundColour;
    uint32_t rowColours[kGameOptionValues];
    int32_t values[kGameOptionValues];  // difficulty, lap choice
};

extern CClassicGameOptionScene g_classicGameOptionScene;

void ClassicGameOptionSceneInit();
void ClassicGameOptionSceneUpdate();
void ClassicGameOptionSceneDraw();
void ClassicGameOptionSceneExit();

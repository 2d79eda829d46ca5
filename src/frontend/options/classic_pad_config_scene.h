// Scene 6: the classic family's controller options, in pictures: the device and the button of
// each game function.
#pragma once

#include <cstdint>

#include "frontend/options/pad_config_scene.h"
#include "frontend/widgets/sprite_menu.h"

class CClassicPadConfigScene {
public:
    CSpriteMenu menu;
    int32_t choice;
    int32_t device;
    uint32_t rowColours[kPadConfigRows];
    uint32_t backgroundColour;
};

extern CClassicPadConfigScene g_classicPadConfigScene;

void ClassicPadConfigSceneInit();
void ClassicPadConfigSceneUpdate();
void ClassicPadConfigSceneDraw();
void ClassicPadConfigSceneExit();
// The choice of a row: the held controller button goes to the row's function; the cursor stays.
void ClassicPadConfigAssignButton(int row);

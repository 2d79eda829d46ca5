// Scene 10: the classic family's sound options, in pictures: the music volume, held keys
// repeating, and the music of each selectable course.
#pragma once

#include <cstdint>

#include "frontend/options/sound_option_scene.h"
#include "frontend/widgets/sprite_menu.h"

class CClassicSoundOptionScene {
public:
    CSpriteMenu menu;
    int32_t choice;
    uint32_t backgroundColour;
    int32_t volume;
    int32_t rightHeld, leftHeld, repeat;  // steps held, steps since the last repeat
    int32_t courseMusic[kCourseBgmSlots];
    uint32_t rowColours[kSoundOptionRows];
};

extern CClassicSoundOptionScene g_classicSoundOptionScene;

void ClassicSoundOptionSceneInit();
void ClassicSoundOptionSceneUpdate();
void ClassicSoundOptionSceneDraw();
// A decide press on a row.
void ClassicSoundOptionApply(int row);
// Left and right on the volume: once at the press, again after 21 steps, then every 6.
void ClassicSoundOptionUpdateVolume();
// Up to three digits from x, 16 apart, each two layered pictures.
void ClassicSoundOptionDrawNumber(float x, float y, int value, uint32_t background, uint32_t row);

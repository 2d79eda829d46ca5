// Scene 25: the player name typed from a horizontal wheel of letter pictures with delete and
// end, over the classic background.
#pragma once

#include <cstdint>

#include "frontend/names/name_editing.h"

constexpr int32_t kNameWheelEntries = 28;
constexpr int32_t kNameWheelDelete = 26;
constexpr int32_t kNameWheelEnd = 27;

struct CNameWheelScene {
    int32_t repeatCounter;
    int32_t done;  // -1 until the entry is ended
    int32_t position;
    NameBuffer name;
    uint32_t backgroundColour;
};

extern CNameWheelScene g_nameWheelScene;

void NameWheelSceneInit();
void NameWheelSceneUpdate();
void NameWheelSceneDraw();
void NameWheelSceneExit();

void NameWheelDrawName();
// One wheel entry, fading and rising with its distance from the middle.
void NameWheelDrawLetter(int32_t entry, float x);
void NameWheelDrawWheel();

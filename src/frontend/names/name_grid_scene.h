// Scene 26: the player name typed from a row of 32 characters printed with a font group; up and
// down choose between deleting, typing and ending.
#pragma once

#include <cstdint>

#include "frontend/names/name_editing.h"

constexpr int32_t kNameGridChars = 32;
// "A".."Z", then . , - _ / @
extern const char kNameGridCharSet[kNameGridChars + 1];

enum NameGridMode : int32_t {
    kNameGridStarting = -1,
    kNameGridDelete = 0,
    kNameGridType = 1,
    kNameGridEnd = 2,
};

struct CNameGridScene {
    int32_t repeatCounter;
    int32_t mode;
    int32_t position;
    NameBuffer name;
    uint32_t backgroundColour;
    int32_t nameGroup;
    int32_t rowGroup;
};

extern CNameGridScene g_nameGridScene;

void NameGridSceneInit();
void NameGridSceneUpdate();
void NameGridSceneDraw();
void NameGridSceneExit();

// Character i of the row, printed at the 640x480 position (x, y) scaled to the screen.
void NameGridDrawChar(int32_t character, float x, float y);
void NameGridDrawName();
void NameGridDrawRow();

// Scenes 20 and 21: the 100 replay slots ten to a page with what each holds. Scene 21 plays the
// chosen replay; scene 20 takes a single race's replay as the ghost to race against and goes on
// to the machine select.
#pragma once

#include <cstdint>

#include "frontend/widgets/sprite_menu.h"

constexpr int32_t kDataSlotRows = 10;
constexpr int32_t kDataSlotPages = 10;
constexpr int32_t kDataSlotExitRow = kDataSlotRows;
constexpr int32_t kSceneGhostSlots = 20;
constexpr int32_t kSceneReplaySlots = 21;

struct CDataSlotScene {
    CSpriteMenu menu;  // the ten slot rows and EXIT
    int32_t page;
    int32_t choice;  // -1 none
    uint32_t backgroundColour;
    uint32_t rowColours[kDataSlotRows + 1];
};

extern CDataSlotScene g_dataSlotScene;

void DataSlotSceneInit();
void DataSlotSceneUpdate();
void DataSlotSceneDraw();
void DataSlotSceneExit();

// The slot's replay into the playback block, and its race kind, course, machine and
// transmission, each only when in range, into the game state; false when it does not load,
// told in a box when the list showed the slot's replay.
bool DataSlotLoadSlot(int32_t slot);
void DataSlotDrawSlot(int32_t slot, int32_t row, uint32_t rowColour);
void DataSlotDrawExit(uint32_t rowColour);

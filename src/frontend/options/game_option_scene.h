// Scene 13: the CPU drivers' difficulty and the number of laps of a race.
#pragma once

#include <cstdint>

#include "frontend/widgets/list_menu.h"
#include "frontend/widgets/selector.h"

enum GameOptionRow : int { kGameDifficulty, kGameRounds, kGameExit, kGameRowCount };
constexpr int kGameOptionValues = 2;
// EASY, NORMAL, HARD, ZERO; 3, 5, 8, 12, 16 or 32 laps.
constexpr int kGameOptionValueCounts[kGameOptionValues] = {4, 6};

class CGameOptionScene {
public:
    CGameOptionScene() : list(true) {}
    int32_t choice;
    int32_t fontGroup = -1;
    int32_t values[kGameOptionValues];  // difficulty, lap choice
    uint32_t backgroundColour;
    CSelector selectors[kGameOptionValues];
    CListMenu list;
};

extern CGameOptionScene g_gameOptionScene;

void GameOptionSceneInit();
void GameOptionSceneUpdate();
void GameOptionSceneDraw();
void GameOptionSceneExit();

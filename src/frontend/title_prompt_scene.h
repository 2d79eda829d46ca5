// Scene 14: a picture waits for a key, then the classic main menu follows.
#pragma once

#include <cstdint>

enum TitlePromptState : int32_t { kPromptWaiting, kPromptFadingOut, kPromptLeaving };

struct TitlePromptScene {
    int32_t counter;
    int32_t state;
    uint32_t colour;
};

extern TitlePromptScene g_titlePromptScene;

void TitlePromptSceneInit();
void TitlePromptSceneUpdate();
void TitlePromptSceneDraw();
void TitlePromptSceneExit();

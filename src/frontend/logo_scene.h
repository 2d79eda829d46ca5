// Scene 0: the studio logo fades in, holds, fades out, and the title menu follows.
#pragma once

#include <cstdint>

enum LogoState : int32_t { kLogoFadeIn, kLogoHold, kLogoFadeOut, kLogoWait };

struct LogoScene {
    int32_t holdCounter;
    int32_t state;
    uint32_t colour;
};

extern LogoScene g_logoScene;

void LogoSceneInit();
void LogoSceneUpdate();
void LogoSceneDraw();
void LogoSceneExit();

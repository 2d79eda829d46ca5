// Scene 9: resolution, brightness, light power, effects, frame rate and the frame-rate display,
// edited as working copies and stored when the screen is left.
#pragma once

#include <cstdint>

#include "frontend/widgets/list_menu.h"
#include "frontend/widgets/selector.h"

enum VideoOptionRow : int {
    kVideoResolution,
    kVideoBrightness,
    kVideoLightPower,
    kVideoEffect,
    kVideoEffectTarget,
    kVideoFrameRate,
    kVideoShowFps,
    kVideoExit,
    kVideoRowCount,
};
constexpr int kVideoSelectors = kVideoExit;

class CVideoOptionScene {
public:
    CVideoOptionScene() : list(true) {}
    int32_t choice;
    int32_t fontGroup = -1;
    // By row: resolution, brightness - 1, light power - 1, effect level, effect target,
    // frame rate, show FPS.
    int32_t values[kVideoSelectors];
    uint32_t backgroundColour;
    CListMenu list;
    CSelector selectors[kVideoSelectors];
};

extern CVideoOptionScene g_videoOptionScene;

void VideoOptionSceneInit();
void VideoOptionSceneUpdate();
void VideoOptionSceneDraw();
void VideoOptionSceneExit();

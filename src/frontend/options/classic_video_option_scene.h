// Scene 8: the classic family's video options, in pictures: resolution, effects, frame-rate
// limit and the frame-rate display.
#pragma once

#include <cstdint>

#include "frontend/widgets/sprite_menu.h"

enum ClassicVideoRow : int {
    kClassicVideoResolution,
    kClassicVideoPerformance,
    kClassicVideoFrameRate,
    kClassicVideoShowFps,
    kClassicVideoExit,
    kClassicVideoRowCount,
};
constexpr int kClassicVideoValues = kClassicVideoExit;
// How many values each row offers.
extern const int kClassicVideoValueCounts[kClassicVideoValues];

class CClassicVideoOptionScene {
public:
    CSpriteMenu menu;
    int32_t choice;
    uint32_t backgroundColour;
    uint32_t rowColours[kClassicVideoValues];
    // Resolution, performance level, frame rate, show FPS.
    int32_t values[kClassicVideoValues];
};

extern CClassicVideoOptionScene g_classicVideoOptionScene;

// The effect level that keeps a performance level once the effect preset is applied again at
// the next start.
int EffectLevelForPerformance(int performanceLevel, int currentEffectLevel);

void ClassicVideoOptionSceneInit();
void ClassicVideoOptionSceneUpdate();
void ClassicVideoOptionSceneDraw();
void ClassicVideoOptionSceneExit();

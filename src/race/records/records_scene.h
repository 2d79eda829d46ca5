// Scene 15, the records viewer: the all-time race and lap records of the first six courses of
// the course list, one page each, faded in and out on a confirm press.
#pragma once

#include <cstdint>

constexpr int kRecordsPages = 6;
constexpr int kRecordsFontGroups = 5;

struct RecordsScene {
    int32_t pageStep;  // even: page step / 2 shown; odd: that page fading out
    int32_t fadeCounter;
    uint32_t pageColour;
    int fontGroups[kRecordsFontGroups];
};

extern RecordsScene g_recordsScene;

// A time as m'ss"mmm in the current font group, at a 640 x 480 layout position.
void DrawRecordTime(int32_t frames, int32_t msOffset, float x, float y, uint32_t colour);

void RecordSceneInit();
void RecordSceneUpdate();
void RecordSceneDraw();
void RecordSceneExit();

// Scene 1: the title picture with a blinking prompt, then four items: "Time Attack",
// "Controller Option", "Video Option" and "EXIT".
#pragma once

#include <array>
#include <cstdint>

enum TitleMenuState : int32_t {
    kTitleStateFadeIn,
    kTitleStatePrompt,
    kTitleStateFlash,
    kTitleStateMenu,
    kTitleStateFadeOut,
    kTitleStateLeave,
};

enum TitleItemState : int32_t { kItemIdle, kItemSelected, kItemFadingBack };

struct TitleMenuRow {
    const char* text;
    float x, y;  // centred 640x480 layout
};

constexpr int kTitleItemCount = 4;
extern const TitleMenuRow kTitleMenuRows[kTitleItemCount];
// The prompt's alpha over its 56-step blink.
constexpr int kPromptBlinkSteps = 56;
extern const std::array<uint8_t, kPromptBlinkSteps> kPromptBlinkCurve;

struct TitleMenuItem {
    int32_t state;
    uint32_t colour;
    const TitleMenuRow* row;
};

class CTitleMenuScene {
public:
    int32_t state;
    uint32_t frameCounter;
    uint32_t promptColour;
    uint32_t backgroundColour;
    int32_t nextScene;
    int32_t cursor;
    int32_t fontGroup;
    uint32_t flashColour;
    TitleMenuItem items[kTitleItemCount];
};

extern CTitleMenuScene g_titleMenuScene;

void TitleMenuSceneInit();
void TitleMenuSceneUpdate();
void TitleMenuSceneDraw();
void TitleMenuSceneExit();

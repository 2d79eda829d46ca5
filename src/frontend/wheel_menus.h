// The wheel menu family: items on a turning wheel beside a spinning disc, captions that appear
// one after another and a pulsing glow, for the main menu (3), option menu (5) and mode menu
// (38); the network and replay menus are built the same way.
#pragma once

#include <cstdint>

#include "frontend/widgets/menu_reveal.h"
#include "frontend/widgets/wheel_menu.h"
#include "packs/texture_manager.h"

class CWheelMenuScene {
public:
    CWheelMenu menu;
    CMenuReveal reveal;
    uint32_t backgroundColour;
    uint32_t glowColour;
    int32_t choice;
    int32_t glowCounter;
    int32_t spin;  // degrees the disc still has to turn, toward 0
};
class CMainMenuScene : public CWheelMenuScene {};
class COptionMenuScene : public CWheelMenuScene {};
class CModeMenuScene : public CWheelMenuScene {};
class CReplayMenuScene : public CWheelMenuScene {};

extern CMainMenuScene g_mainMenuScene;
extern COptionMenuScene g_optionMenuScene;
extern CModeMenuScene g_modeMenuScene;
extern CReplayMenuScene g_replayMenuScene;

// A wheel menu's compiled-in items: the wheel pictures with their centre offsets and the
// captions the reveal fades in, one of each per exit.
struct WheelMenuItems {
    int count;
    const PictureItem* items;
    const float* centreOffsets;
    const PictureItem* captions;
};

// The mode menu's back item, which the network menu's shares.
constexpr int kModeMenuBackItem = 3;
constexpr int kReplayMenuBackItem = 2;

// The wheel and its disc turn about this point of the 640x480 layout.
constexpr float kWheelHubX = 20.0f, kWheelHubY = 240.0f;

// The items of a wheel menu on consecutive members of pack 1, captions likewise. Every item
// hangs this far right of the hub, so that the wheel turns it about the disc.
constexpr float kWheelItemCentreOffset = -64.0f;
constexpr float kWheelHubDistance = 164.0f;
constexpr float kWheelItemHalfHeight = 32.0f;

template <int N>
struct WheelTable {
    PictureItem items[N];
    float centreOffsets[N];
    PictureItem captions[N];
    WheelMenuItems View() const { return {N, items, centreOffsets, captions}; }
};
template <int N>
constexpr WheelTable<N> MakeWheelTable(int firstItem, int firstCaption) {
    WheelTable<N> table{};
    for (int i = 0; i < N; ++i) {
        table.items[i] = {kWheelHubX + kWheelHubDistance + kWheelItemCentreOffset,
                          kWheelHubY - kWheelItemHalfHeight,
                          int32_t(MakeTextureHandle(1, firstItem + i))};
        table.centreOffsets[i] = kWheelItemCentreOffset;
        table.captions[i] = {380.0f, 100.0f + 30.0f * float(i),
                             int32_t(MakeTextureHandle(1, firstCaption + i))};
    }
    return table;
}

// Choice -1, every colour clear, no spin, the widgets set.
void StartWheelMenu(CWheelMenuScene& scene, const WheelMenuItems& items);
// One step of a wheel menu whose back item is backItem.
void ModeMenuSceneUpdate(CWheelMenuScene& scene, int backItem);
void DrawWheelMenu(const CWheelMenuScene& scene);
// The same drawing for the scenes that once kept their spin elsewhere.
inline void DrawWheelMenuB(const CWheelMenuScene& scene) {
    DrawWheelMenu(scene);
}

void MainMenuSceneInit();
void MainMenuSceneUpdate();
void MainMenuSceneExit();
void OptionMenuSceneInit();
void OptionMenuSceneUpdate();
void OptionMenuSceneExit();
void ModeMenuSceneInit();
void ModeMenuSceneExit();
void ReplayMenuSceneInit();
void ReplayMenuSceneUpdate();
void ReplayMenuSceneExit();

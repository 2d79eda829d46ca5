/*
 * Sets up and closes the network menu in its two looks. Each init function fills its global scene
 * object from a constant table, starts the music and moves the scene phase on to update; the
 * matching exit function hands that object's choice to ApplyMenuExit.
 */
#include "net/network_menus.h"

#include <iterator>

#include "app/game_state.h"
#include "frontend/menu_exits.h"
#include "frontend/widgets/menu_style.h"
#include "sound/sound_manager.h"

namespace {

constexpr int32_t kClassicNetMenuScene = 27, kNetMenuScene = 28;
constexpr int kClassicNetMusic = 127, kNetMenuMusic = 138;

constexpr auto kClassicItems = MakeClassicItems<3>(199, 192.0f, 180.0f);
constexpr auto kWheelTable = MakeWheelTable<4>(130, 155);

}  // namespace

void ClassicNetMenuSceneInit() {
    // The count is taken from the table itself, so the two cannot drift apart.
    StartClassicMenu(g_classicNetMenuScene, int(std::size(kClassicItems.items)),
                     kClassicItems.items);
    PlayMusic(kClassicNetMusic, 0, kMusicFromSilence);
    g_gameState.scenePhase = kPhaseUpdate;
}

void ClassicNetMenuSceneExit() {
    ApplyMenuExit(kClassicNetMenuScene, g_classicNetMenuScene.choice);
}

void NetMenuSceneInit() {
    StartWheelMenu(g_netMenuScene, kWheelTable.View());
    PlayMusic(kNetMenuMusic, 0, kMusicFromSilence);
    g_gameState.scenePhase = kPhaseUpdate;
}

void NetMenuSceneExit() {
    ApplyMenuExit(kNetMenuScene, g_netMenuScene.choice);
}

/*
 * Turns a menu's scene number and choice into changes of the game state: the next scene, the race
 * settings, the music and the quit flag. Most menus are looked up in a constant table by
 * ApplyMenuExit. The replay menus have no rows there and go through ApplyReplayMenuExit instead,
 * because one of their exits depends on whether a replay file exists.
 */
#include "frontend/menu_exits.h"

#include <iterator>

#include "app/game_state.h"
#include "race/records/replay_store.h"
#include "sound/sound_manager.h"

namespace {

constexpr int32_t kSeries = 0, kSingle = 1;
// The marker for "leave as it is" has to lie outside the real values; 0 would not do, as it is
// kSeries.
constexpr int32_t kU = kExitUnchanged;

// Fields stand in the order of MenuExit. The row {2, 0, 16, kSeries, 3, true, false} sends choice
// 0 of scene 2 to scene 16 with race kind 0 and race mode 3, and stops the music. The lookup
// returns the first match, so a scene and choice may have one row only.
constexpr MenuExit kMenuExits[] = {
    // title menu: "Time Attack" sets only the race; the title leads on to it and stops its
    // music as it leaves
    {1, 0, kU, kSingle, 3, false, false},
    // classic main menu
    {2, 0, 16, kSeries, 3, true, false},
    {2, 1, 37, kU, kU, false, false},
    {2, 2, 27, kU, kU, true, false},
    {2, 3, 15, kU, kU, true, false},
    {2, 4, 39, kU, kU, false, false},
    {2, 5, 4, kU, kU, true, false},
    {2, 6, 14, kU, kU, true, false},
    {2, 7, kU, kU, kU, true, true},
    // main menu
    {3, 0, 16, kSeries, 3, true, false},
    {3, 1, 18, kSingle, 3, true, false},
    {3, 2, 28, kU, kU, false, false},
    {3, 3, 15, kU, kU, true, false},
    {3, 4, 40, kU, kU, false, false},
    {3, 5, 26, kU, kU, true, false},
    {3, 6, 36, kU, kU, true, false},
    {3, 7, 5, kU, kU, true, false},
    {3, 8, kU, kU, kU, true, true},
    // classic option menu
    {4, 0, 25, kU, kU, false, false},
    {4, 1, 6, kU, kU, false, false},
    {4, 2, 8, kU, kU, false, false},
    {4, 3, 10, kU, kU, false, false},
    {4, 4, 12, kU, kU, false, false},
    {4, 5, 2, kU, kU, true, false},
    // option menu
    {5, 0, 7, kU, kU, false, false},
    {5, 1, 9, kU, kU, false, false},
    {5, 2, 11, kU, kU, false, false},
    {5, 3, 13, kU, kU, false, false},
    {5, 4, 3, kU, kU, true, false},
    // classic network menu
    {27, 0, 31, kU, kU, true, false},
    {27, 1, 29, kU, kU, true, false},
    {27, 2, 2, kU, kU, true, false},
    // network menu
    {28, 0, 35, kU, kU, true, false},
    {28, 1, 31, kU, kU, true, false},
    {28, 2, 30, kU, kU, true, false},
    {28, 3, 3, kU, kU, true, false},
    // classic mode menu
    {37, 0, 16, kSingle, 3, true, false},
    {37, 1, 20, kSingle, 2, false, false},
    {37, 2, 2, kU, kU, false, false},
    // mode menu
    {38, 0, 16, kSingle, 3, true, false},
    {38, 1, 16, kSeries, 1, true, false},
    {38, 2, 20, kSingle, 2, false, false},
    {38, 3, 3, kU, kU, false, false},
};

}  // namespace

const MenuExit* FindMenuExit(int32_t scene, int32_t choice) {
    for (const MenuExit& exit : kMenuExits)
        if (exit.scene == scene && exit.choice == choice) return &exit;
    return nullptr;
}

void ApplyMenuExit(int32_t scene, int32_t choice) {
    const MenuExit* exit = FindMenuExit(scene, choice);
    // A choice of -1, or any other without a row, changes nothing, so the next scene keeps its
    // earlier value.
    if (!exit) return;
    if (exit->nextScene != kExitUnchanged) g_gameState.nextScene = exit->nextScene;
    // The race kind decides for both fields, so a row that sets a kind must give a real mode too;
    // a mode beside an unchanged kind would be ignored.
    if (exit->raceKind != kExitUnchanged) {
        g_gameState.raceKind = exit->raceKind;
        g_gameState.raceMode = exit->raceMode;
    }
    if (exit->stopMusic) StopMusic();
    if (exit->quit) g_quitRequested = 1;
}

void ApplyReplayMenuExit(int32_t scene, int32_t choice) {
    constexpr int32_t kClassicReplayMenu = 39, kReplayList = 21, kReplayRaceMode = 3;
    const bool classic = scene == kClassicReplayMenu;
    switch (choice) {
        case 0:
            g_gameState.nextScene = kReplayList;
            g_gameState.raceMode = kReplayRaceMode;
            if (classic) StopMusic();
            break;
        case 1:
            // With no store or no file, the next scene and race mode keep their values; the music
            // stops either way.
            if (g_replayStore && g_replayStore->AnyFileExists()) {
                g_gameState.nextScene = kSceneSavedReplayPlayback;
                g_gameState.raceMode = kReplayRaceMode;
            }
            StopMusic();
            break;
        case 2:
            g_gameState.nextScene = classic ? kSceneClassicMainMenu : kSceneMainMenu;
            break;
        default: break;
    }
}

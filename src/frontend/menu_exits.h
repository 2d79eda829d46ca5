// Where each item of the main, mode, option and network menus and the title's race leads: the
// next scene, the race kind and mode the race reads, whether the menu music stops and whether
// the game ends.
#pragma once

#include <cstdint>

constexpr int32_t kExitUnchanged = -1;

struct MenuExit {
    int32_t scene;
    int32_t choice;
    int32_t nextScene;  // kExitUnchanged: the quit item
    int32_t raceKind;   // kExitUnchanged: not a race mode
    int32_t raceMode;
    bool stopMusic;
    bool quit;
};

// The row of the scene's choice; null when the table has none.
const MenuExit* FindMenuExit(int32_t scene, int32_t choice);
// Writes the row's next scene and race settings, stops the music and sets the quit flag
// where the row says so.
void ApplyMenuExit(int32_t scene, int32_t choice);
// The replay menus (39, 40): the replay list, the demonstration when a replay file exists (else
// the same menu again), or back to their main menu.
void ApplyReplayMenuExit(int32_t scene, int32_t choice);

// The race's pause menu, result pages, replay-save menu, retry prompt and series-lost page.
#pragma once

// Cursor 0, every colour 0x00FFFFFF.
void OpenPauseMenu();
// Phase 11 with page 0 and the eleven rows.
void OpenReplaySaveMenu();
// The retry prompt's two rows in the list.
void InitRetryList();
// One step of phases 3 and 8 to 13.
void StepRaceMenus();
// The number of pause items: three in a single race, two in a series race or a playback.
int PauseItemCount();

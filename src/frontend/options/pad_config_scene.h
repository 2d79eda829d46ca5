// Scene 7: the input device and the controller button of each of the eight game functions, as
// a text list with a value beside each row. A row takes the button held when it is chosen.
#pragma once

#include <cstdint>

#include "frontend/widgets/list_menu.h"
#include "frontend/widgets/selector.h"

constexpr int kPadConfigRows = 10;  // DEVICE, the eight functions, EXIT
constexpr int kPadConfigSelectors = 9;
constexpr int kPadConfigExitRow = 9;

class CPadConfigScene {
public:
    CPadConfigScene() : list(true) {}
    int32_t choice;
    int32_t fontGroup = -1;
    int32_t device;  // 0 JOYPAD, 1 HANDLE
    uint32_t backgroundColour;
    CListMenu list;
    CSelector selectors[kPadConfigSelectors];  // the device, then the functions
};

extern CPadConfigScene g_padConfigScene;

void PadConfigSceneInit();
void PadConfigSceneUpdate();
void PadConfigSceneDraw();
void PadConfigSceneExit();
// The choice of a row: the held controller button goes to the row's function.
void PadConfigAssignButton(int row);

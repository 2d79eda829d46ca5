#include "input_devices.h"

#include <cstring>

uint8_t g_keyState[256];
uint8_t g_prevKeyState[256];
CInputRecord g_inputRecord;

int InitInput(void*, platform::WindowHandle) { return 0; }
void ReleaseInput() {}
int ReadInputDevices() { return 0; }
void MapGameControls() {}
void LatchInputState() { std::memcpy(g_prevKeyState, g_keyState, sizeof g_keyState); }
void SetDefaultButtonMap() {
    // Accelerator, brake, boost, transform, shift up, shift down, view change, pause, two spare.
    constexpr int32_t kDefaultButtonMap[10] = {2, 3, 0, 1, 5, 4, 8, 9, 6, 7};
    std::memcpy(g_inputRecord.buttonMap, kDefaultButtonMap, sizeof kDefaultButtonMap);
}

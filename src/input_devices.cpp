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
void SetDefaultButtonMap() {}

// Keyboard and controller states and the per-step input record (stand-in: no devices yet).
#pragma once

#include <cstdint>

#include "platform/window/window.h"

constexpr uint8_t kKeyEscape = 0x01;

extern uint8_t g_keyState[256];
// Overwritten with g_keyState by LatchInputState, so a step has to compare the two before that
// call.
extern uint8_t g_prevKeyState[256];

struct CInputRecord {
    // SetDefaultButtonMap copies ten int32 values over this array, so its length and element type
    // must match the table there.
    int32_t buttonMap[10];
    float steering;
    float throttle;
    float brake;
    uint8_t shiftUpEvent;
    uint8_t shiftDownEvent;
    uint8_t boostEvent;
    uint8_t transformEvent;
    uint8_t viewChangeEvent;
    uint8_t pauseEvent;
};

extern CInputRecord g_inputRecord;

int InitInput(void* instance, platform::WindowHandle window);
void ReleaseInput();
int ReadInputDevices();
void MapGameControls();
void LatchInputState();
void SetDefaultButtonMap();

// The input record: once per fixed step the keys, the controller's axes and its mapped
// buttons become steering, pedals and one-step events.
#pragma once

#include <cstdint>

// Entries of the button map, as the controller option screens name them.
enum ButtonFunction : int {
    kButtonAccelerator = 0,
    kButtonBrake = 1,
    kButtonBoost = 2,
    kButtonTransform = 3,
    kButtonShiftUp = 4,
    kButtonShiftDown = 5,
    kButtonViewChange = 6,
    kButtonPause = 7,
    kButtonMapSize = 10,
};

// Counted from 0 by the option screens, shown as n + 1.
constexpr int kMappableButtons = 10;

struct CInputRecord {
    int32_t buttonMap[kButtonMapSize];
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

void MapGameControls();
// Steering, pedals and events to 0; the button map stays.
void ClearControlState();
void SetDefaultButtonMap();
// The lowest controller button 0..9 held (FindHeldButton) or newly pressed this step
// (FindNewButtonPress); -1 when there is none.
int FindHeldButton();
int FindNewButtonPress();
// This step's raw key (bit 7 of its state) and the controller button mapped to a function.
bool IsKeyHeld(int key);
bool IsMappedButtonHeld(ButtonFunction entry);

// The keyboard and the controller, read once per frame into raw states that keep their
// previous-step copies. Held: bit 7 of a state byte. The input record made from them is in
// control_mapping.h.
#pragma once

#include <cstdint>

#include "input/control_mapping.h"
#include "platform/input/input_system.h"
#include "platform/input/key_codes.h"
#include "platform/window/window.h"

extern uint8_t g_keyState[256];
extern uint8_t g_prevKeyState[256];
extern platform::JoystickState g_joyState;
extern platform::JoystickState g_prevJoyState;
// The stick's sides (platform::StickSide) pushed past kStickThreshold since the read before,
// though perhaps back by now, with their previous-step copy: a side tapped between two reads
// is held for one read, as a tapped key is.
extern uint8_t g_stickPushed[platform::kStickSides];
extern uint8_t g_prevStickPushed[platform::kStickSides];

// How far from its centre the stick pushes a side (its axes run from -1000 to 1000).
constexpr int32_t kStickThreshold = 500;

extern platform::InputSystem* g_directInput;
extern platform::InputDevice* g_keyboardDevice;
// Null when no controller was found.
extern platform::InputDevice* g_joystickDevice;

// 0, or kInputErrFail after its message box (the input is then released).
int InitInput(void* instance, platform::WindowHandle window);
void ReleaseInput();
// A key, button or stick side let go and pressed again since the last read is a new press for
// the step after it: its previous-step copy reads released.
int ReadInputDevices();
int PollJoystick();
void LatchInputState();
// The side past kStickThreshold in joy, or marked in pushed (g_stickPushed or its previous-step
// copy, beside the state of the same step).
bool StickSideHeld(const platform::JoystickState& joy, const uint8_t* pushed,
                   platform::StickSide side);

bool EnumJoystickProc(const platform::ControllerInstance& controller, void* user);
bool EnumAxisProc(platform::InputAxis axis, void* user);

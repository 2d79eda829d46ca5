/*
 * Opens, reads and releases the keyboard and an optional controller, and owns the current and
 * previous states that the menus and the control mapping compare. InitInput opens the devices and
 * undoes a partial start on failure. ReadInputDevices refreshes the current state and also edits
 * the previous one, so that a quick release and new press between reads is still noticed.
 * LatchInputState copies current to previous; it belongs after the step has used both and before
 * the next read, or new presses are missed or repeated.
 */
#include "input/input_devices.h"

#include <cstring>

#include "input/control_mapping.h"

// Bit 7 of an entry means the key is down; buttons and stick flags use the same bit.
uint8_t g_keyState[256];
uint8_t g_prevKeyState[256];
platform::JoystickState g_joyState;
platform::JoystickState g_prevJoyState;
// A side pushed since the last read is flagged here even if the stick has already sprung back.
uint8_t g_stickPushed[platform::kStickSides];
uint8_t g_prevStickPushed[platform::kStickSides];

// Null while input is closed; ReleaseInput relies on this to do nothing when called again.
platform::InputSystem* g_directInput = nullptr;
platform::InputDevice* g_keyboardDevice = nullptr;
platform::InputDevice* g_joystickDevice = nullptr;

namespace {

using platform::kInputErrFail;
using platform::kInputErrInputLost;
using platform::kInputErrUnplugged;

constexpr char kCaption[] = "VLMR";
// Range requested for the controller's axes. The stick threshold and the steering scale, which is
// full at 800, are in these units.
constexpr int32_t kAxisMin = -1000;
constexpr int32_t kAxisMax = 1000;
// A lost controller gets this many tries a frame; the frame never waits for it.
constexpr int kAcquireTries = 3;

// The message texts, in CP932.
constexpr char kInputCreateFailed[] =
    "DirectInput \x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5"
    "\x82\xbd\x81\x42";
constexpr char kKeyboardCreateFailed[] =
    "DI Keyboard \x82\xcc\x8e\xe6\x93\xbe\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd"
    "\x81\x42";
constexpr char kKeyboardFormatFailed[] =
    "DI Keyboard \x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5"
    "\x82\xbd\x81\x42";
constexpr char kKeyboardCoopFailed[] =
    "DI keyboardCooperativeLevel \x82\xcc\x90\xdd\x92\xe8\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc"
    "\x82\xb5\x82\xbd\x81\x42";
constexpr char kKeyboardAcquireFailed[] =
    "\x93\xfc\x97\xcd\x83\x66\x83\x6f\x83\x43\x83\x58\x82\xd6\x82\xcc\x83\x41\x83\x4e\x83\x5a\x83"
    "\x58\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
constexpr char kJoystickEnumFailed[] =
    "DI JoyStick\x82\xcc\x8c\x9f\x8d\xf5\x92\x86\x82\xc9\x83\x47\x83\x89\x81\x5b\x82\xaa\x94\xad"
    "\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
constexpr char kJoystickFormatFailed[] =
    "DI JoyStick\x82\xcc\x83\x66\x81\x5b\x83\x5e\x8f\x89\x8a\xfa\x89\xbb\x92\x86\x82\xc9\x83\x47"
    "\x83\x89\x81\x5b\x82\xaa\x94\xad\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
constexpr char kJoystickCoopFailed[] =
    "DI JoyStickCooperativeLevel \x82\xcc\x90\xdd\x92\xe8\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc"
    "\x82\xb5\x82\xbd\x81\x42";
constexpr char kJoystickCapsFailed[] =
    "DI JoyStick\x82\xcc\x8e\xb2\x8e\xe6\x93\xbe\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5"
    "\x82\xbd\x81\x42";
constexpr char kJoystickRangeFailed[] =
    "DI JoyStick\x82\xcc\x8e\xb2\x83\x8c\x83\x93\x83\x57\x90\xdd\x92\xe8\x82\xc9\x8e\xb8\x94\x73"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";
constexpr char kKeyboardLost[] =
    "\x93\xfc\x97\xcd\x83\x66\x83\x6f\x83\x43\x83\x58\x28\x6b\x65\x79\x76\x62\x6f\x61\x72\x64\x29"
    "\x82\xaa\x8e\xb8\x82\xed\x82\xea\x82\xdc\x82\xb5\x82\xbd";

void ShowInputError(const char* text) {
    platform::ShowMessageBox(nullptr, text, kCaption, platform::kMbOk | platform::kMbIconError);
}

// For failures after the input system exists: releases whatever was opened so far and gives
// InitInput its error result.
int FailInit(const char* text) {
    ShowInputError(text);
    ReleaseInput();
    return kInputErrFail;
}

// Takes the pointer by reference so the global itself becomes null, which the other functions test
// before using a device.
void ReleaseDevice(platform::InputDevice*& device) {
    if (!device) return;
    device->Unacquire();
    device->Release();
    device = nullptr;
}

// A key or button let go and pressed again since the last read reads as held now and was held
// then: the step after the read sees it as not held before, so the second press counts.
void ForgetLetGo(platform::InputDevice* device, const uint8_t* now, uint8_t* before,
                 uint32_t count) {
    uint8_t letGo[256];
    // The buffer fits the 256 keys exactly. A larger count or a failed query leaves the previous
    // state as it was.
    if (count > sizeof letGo || device->GetLetGo(count, letGo) < 0) return;
    // Both bits are needed: a key that was let go and stays up has now clear and remains an
    // ordinary release. With now and letGo both 0x80, before drops from 0x80 to 0 and the press
    // looks new.
    for (uint32_t i = 0; i < count; ++i)
        if ((now[i] & 0x80) && (letGo[i] & 0x80)) before[i] = 0;
}

// A side of the stick let back and pushed again since the last read centres its axis in the
// previous-step copy, as ForgetLetGo does for a key.
void ForgetStickLetGo() {
    uint8_t letGo[platform::kStickSides];
    if (g_joystickDevice->GetStickEdges(g_stickPushed, letGo) < 0) {
        // Without fresh edges the old flags would keep a side held in StickSideHeld, so they are
        // dropped.
        std::memset(g_stickPushed, 0, sizeof g_stickPushed);
        return;
    }
    for (int side = 0; side < platform::kStickSides; ++side) {
        const auto s = platform::StickSide(side);
        // Only a side that is held again matters. Both its axis and its flag are then cleared in
        // the previous state, because StickSideHeld accepts either one.
        if (!(letGo[side] & 0x80) || !StickSideHeld(g_joyState, g_stickPushed, s)) continue;
        (s == platform::kStickLeft || s == platform::kStickRight ? g_prevJoyState.x
                                                                 : g_prevJoyState.y) = 0;
        g_prevStickPushed[side] = 0;
    }
}

// Empties the buttons as well as the stick. The previous state is kept, so the next comparison
// sees a normal release.
void ClearStick() {
    g_joyState = {};
    std::memset(g_stickPushed, 0, sizeof g_stickPushed);
}

void ClearRawStates() {
    std::memset(g_keyState, 0, sizeof g_keyState);
    std::memset(g_prevKeyState, 0, sizeof g_prevKeyState);
    ClearStick();
    g_prevJoyState = {};
    std::memset(g_prevStickPushed, 0, sizeof g_prevStickPushed);
}

}  // namespace

// Returns 0 on success and a negative code on failure. The keyboard is required, while having no
// controller is accepted. The first parameter is unused.
int InitInput(void*, platform::WindowHandle window) {
    ClearRawStates();
    if (platform::CreateInputSystem(&g_directInput) < 0) {
        ShowInputError(kInputCreateFailed);
        return kInputErrFail;
    }

    if (g_directInput->CreateKeyboard(&g_keyboardDevice) < 0)
        return FailInit(kKeyboardCreateFailed);
    if (g_keyboardDevice->SetDataFormat(platform::DataFormat::kKeyboard) < 0)
        return FailInit(kKeyboardFormatFailed);
    if (g_keyboardDevice->SetCooperativeLevel(
            window, platform::kCoopBackground | platform::kCoopNonExclusive) < 0)
        return FailInit(kKeyboardCoopFailed);
    if (g_keyboardDevice->Acquire() < 0) return FailInit(kKeyboardAcquireFailed);

    if (g_directInput->EnumControllers(EnumJoystickProc, nullptr) < 0)
        return FailInit(kJoystickEnumFailed);
    // Still null when the enumeration opened no controller. One that was opened is not acquired
    // here; PollJoystick does that when its first Poll fails.
    if (g_joystickDevice) {
        if (g_joystickDevice->SetDataFormat(platform::DataFormat::kJoystick) < 0)
            return FailInit(kJoystickFormatFailed);
        if (g_joystickDevice->SetCooperativeLevel(
                window, platform::kCoopForeground | platform::kCoopExclusive) < 0)
            return FailInit(kJoystickCoopFailed);
        platform::DeviceCaps caps;
        if (g_joystickDevice->GetCapabilities(&caps) < 0) return FailInit(kJoystickCapsFailed);
        if (g_joystickDevice->EnumAxes(EnumAxisProc, nullptr) < 0)
            return FailInit(kJoystickRangeFailed);
        // Cannot fail on a controller: the threshold is not negative.
        g_joystickDevice->SetStickThreshold(kStickThreshold);
    }
    ClearControlState();
    return 0;
}

// Devices go before the system that created them. Missing devices are skipped, so this also works
// after a partial start.
void ReleaseInput() {
    if (!g_directInput) return;
    ReleaseDevice(g_joystickDevice);
    ReleaseDevice(g_keyboardDevice);
    g_directInput->Release();
    g_directInput = nullptr;
    // Released devices hold nothing: no key or stick side read before stays pushed.
    ClearRawStates();
}

// Returns true when creation failed, to go on to the next controller; the first one that opens
// ends the search and is kept.
bool EnumJoystickProc(const platform::ControllerInstance& controller, void*) {
    return g_directInput->CreateController(controller, &g_joystickDevice) < 0;
}

bool EnumAxisProc(platform::InputAxis axis, void*) {
    return g_joystickDevice->SetAxisRange(axis, kAxisMin, kAxisMax) >= 0;
}

// Refreshes the current state for one step. A negative result means the keyboard is gone or
// reading the controller failed.
int ReadInputDevices() {
    // Once the keyboard is lost everything stays released: nothing reads a released device.
    if (!g_keyboardDevice) return kInputErrFail;
    const int result = g_keyboardDevice->GetDeviceState(sizeof g_keyState, g_keyState);
    // Losing the keyboard closes all input, the controller included. The device pointer is null
    // from then on, so later calls return early and the message appears once.
    if (result < 0) {
        ShowInputError(kKeyboardLost);
        ReleaseInput();
        ClearRawStates();
        return result;
    }
    // Needs the state just read, and must run before anything compares it with the previous one.
    ForgetLetGo(g_keyboardDevice, g_keyState, g_prevKeyState, sizeof g_keyState);
    return PollJoystick();
}

int PollJoystick() {
    if (!g_joystickDevice) return 0;
    // A successful poll reads the whole state first, because both corrections below compare their
    // edges with the new values.
    if (g_joystickDevice->Poll() >= 0) {
        const int result = g_joystickDevice->GetDeviceState(sizeof g_joyState, &g_joyState);
        if (result < 0) return result;
        ForgetLetGo(g_joystickDevice, g_joyState.buttons, g_prevJoyState.buttons,
                    sizeof g_joyState.buttons);
        ForgetStickLetGo();
        return 0;
    }
    // The poll failed, so try to get the controller back. The state is not read again until the
    // next call, and the result is 0 because a missing controller is no error.
    int result = g_joystickDevice->Acquire();
    // tries already counts the call above, so there are at most three attempts, and only a
    // lost-input result is retried.
    for (int tries = 1; result == kInputErrInputLost && tries < kAcquireTries; ++tries)
        result = g_joystickDevice->Acquire();
    // A pulled controller lets go of everything it held.
    if (result == kInputErrUnplugged) ClearStick();
    return 0;
}

// Copies buttons, axes and stick flags along with the keys; leaving one out would make its held
// inputs look newly pressed.
void LatchInputState() {
    std::memcpy(g_prevKeyState, g_keyState, sizeof g_keyState);
    g_prevJoyState = g_joyState;
    std::memcpy(g_prevStickPushed, g_stickPushed, sizeof g_stickPushed);
}

// The flag is checked first so that a short flick counts even when the axis is back at the centre.
// Up is negative y, and a value exactly at the threshold is not held.
bool StickSideHeld(const platform::JoystickState& joy, const uint8_t* pushed,
                   platform::StickSide side) {
    if (pushed[side] & 0x80) return true;
    switch (side) {
        case platform::kStickLeft: return joy.x < -kStickThreshold;
        case platform::kStickRight: return joy.x > kStickThreshold;
        case platform::kStickUp: return joy.y < -kStickThreshold;
        case platform::kStickDown: return joy.y > kStickThreshold;
    }
    return false;
}

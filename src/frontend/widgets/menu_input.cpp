/*
 * Answers the menus' yes-or-no input questions from the raw key, button and stick states. Keys and
 * mapped buttons that mean the same thing sit together in a PressGroup, and directions pair a key
 * with a stick side. A press is new when its group is held in the current state and not in the
 * g_prev copies, so the answers rely on those copies being latched between reads. Nothing here
 * changes state, so asking twice in one step gives the same answer.
 */
#include "frontend/widgets/menu_input.h"

#include <cstddef>
#include <cstdint>

#include "input/control_mapping.h"
#include "input/input_devices.h"

namespace {

constexpr int kNoButton = -1;

bool Held(uint8_t state) {
    return (state & 0x80) != 0;
}

// Keys and at most one mapped controller button that count as one press; key 0 ends the list.
struct PressGroup {
    uint8_t keys[5];
    int buttonFunction;
};

// The button goes through the map at call time, so current and previous states are both judged by
// today's mapping. An entry outside the controller's buttons counts as not held.
bool GroupHeld(const PressGroup& group, const uint8_t* keys, const platform::JoystickState& joy) {
    for (uint8_t key : group.keys)
        if (key != kKeyNone && Held(keys[key])) return true;
    // Must come before the lookup, since -1 would index ahead of the map.
    if (group.buttonFunction == kNoButton) return false;
    const int32_t button = g_inputRecord.buttonMap[group.buttonFunction];
    return button >= 0 && button < int32_t(sizeof(joy.buttons)) && Held(joy.buttons[button]);
}

// The group acts as one key: while Z is held, pressing its mapped button is not a new press.
bool GroupNewlyPressed(const PressGroup& group) {
    return GroupHeld(group, g_keyState, g_joyState) &&
           !GroupHeld(group, g_prevKeyState, g_prevJoyState);
}

// Groups are judged separately, so holding one does not block another. With Z held, Return is no
// new press for kDecideKeys but still is one for the pause group.
template <size_t N>
bool AnyGroupNewlyPressed(const PressGroup (&groups)[N]) {
    for (const PressGroup& group : groups)
        if (GroupNewlyPressed(group)) return true;
    return false;
}

constexpr PressGroup kDecideKeys = {{kKeyReturn, kKeyNumpadEnter, kKeySpace, kKeyX, kKeyZ},
                                    kNoButton};
// By MachineControl.
constexpr PressGroup kControlGroups[] = {{{kKeyZ}, kButtonAccelerator},
                                         {{kKeyA}, kButtonBrake},
                                         {{kKeyS}, kButtonBoost},
                                         {{kKeyX}, kButtonTransform}};
// Indexes by enum value, so kControlGroups has to keep the order of MachineControl.
constexpr const PressGroup& ControlGroup(MachineControl control) {
    return kControlGroups[static_cast<int>(control)];
}
constexpr PressGroup kConfirmGroups[] = {ControlGroup(MachineControl::kAccelerator),
                                         ControlGroup(MachineControl::kBrake),
                                         {{kKeyReturn, kKeyNumpadEnter}, kButtonPause},
                                         kDecideKeys};
constexpr PressGroup kCancelGroups[] = {ControlGroup(MachineControl::kBrake),
                                        ControlGroup(MachineControl::kBoost),
                                        ControlGroup(MachineControl::kTransform)};

struct DirectionSources {
    uint8_t key;
    platform::StickSide side;
};
// By MenuDirection.
constexpr DirectionSources kDirections[] = {{kKeyUp, platform::kStickUp},
                                            {kKeyDown, platform::kStickDown},
                                            {kKeyLeft, platform::kStickLeft},
                                            {kKeyRight, platform::kStickRight}};

bool DirectionHeld(MenuDirection direction, const uint8_t* keys,
                   const platform::JoystickState& joy, const uint8_t* stickPushed) {
    const DirectionSources& d = kDirections[static_cast<int>(direction)];
    return Held(keys[d.key]) || StickSideHeld(joy, stickPushed, d.side);
}

}  // namespace

// Controller buttons count here by raw number, whatever function the map gives them.
bool IsDecidePress() {
    return FindNewButtonPress() >= 0 || GroupNewlyPressed(kDecideKeys);
}

bool IsNewDirectionPress(MenuDirection direction) {
    return DirectionHeld(direction, g_keyState, g_joyState, g_stickPushed) &&
           !DirectionHeld(direction, g_prevKeyState, g_prevJoyState, g_prevStickPushed);
}

bool IsDirectionHeld(MenuDirection direction) {
    return DirectionHeld(direction, g_keyState, g_joyState, g_stickPushed);
}

bool IsNewKeyPress(int key) {
    // The range check keeps the index inside the 256-entry key tables.
    return key > kKeyNone && key < 256 && Held(g_keyState[key]) && !Held(g_prevKeyState[key]);
}

bool IsConfirmPress() {
    return AnyGroupNewlyPressed(kConfirmGroups);
}

bool IsBrakePress() {
    return IsNewControlPress(MachineControl::kBrake);
}

bool IsCancelPress() {
    return AnyGroupNewlyPressed(kCancelGroups);
}

bool IsTransformPress() {
    return IsNewControlPress(MachineControl::kTransform);
}

bool IsShiftUpPress() {
    return GroupNewlyPressed({{kKeyDown, kKeyNumpad2}, kButtonShiftUp});
}

bool IsShiftDownPress() {
    return GroupNewlyPressed({{kKeyUp, kKeyNumpad8}, kButtonShiftDown});
}

bool WasControlHeld(MachineControl control) {
    return GroupHeld(ControlGroup(control), g_prevKeyState, g_prevJoyState);
}

bool IsNewControlPress(MachineControl control) {
    return GroupNewlyPressed(ControlGroup(control));
}

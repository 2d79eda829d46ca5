// The input rules the menus share, read from this step's and the previous step's keyboard and
// controller states.
#pragma once

enum class MenuDirection { kUp, kDown, kLeft, kRight };
// The keys that stand in for a machine's controls, each with its mapped controller button:
// Z or ACCELERATOR, A or BRAKE, S or BOOST, X or TRANSFORM.
enum class MachineControl { kAccelerator, kBrake, kBoost, kTransform };

// A controller button newly pressed, or one of Return, keypad Enter, Space, X and Z held now
// when none of the five was held in the previous step.
bool IsDecidePress();
// The direction's key or its side of the stick (past 500, or pushed since the read before) now,
// and neither in the previous step.
bool IsNewDirectionPress(MenuDirection direction);
// The direction's key or its side of the stick now.
bool IsDirectionHeld(MenuDirection direction);
// The key held now and not in the previous step.
bool IsNewKeyPress(int key);
// Z or ACCELERATOR, A or BRAKE, Return / keypad Enter or PAUSE, or the five decide keys.
bool IsConfirmPress();
// A or BRAKE.
bool IsBrakePress();
// A or BRAKE, S or BOOST, X or TRANSFORM.
bool IsCancelPress();
// The driving controls as new presses: X or TRANSFORM; Down, keypad 2 or SHIFT-UP; Up, keypad 8
// or SHIFT-DOWN.
bool IsTransformPress();
bool IsShiftUpPress();
bool IsShiftDownPress();
// The control held in the previous step.
bool WasControlHeld(MachineControl control);
// The control held now and not in the previous step.
bool IsNewControlPress(MachineControl control);

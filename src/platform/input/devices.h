// The two kinds of input device behind InputSystem.
#pragma once

#include <SDL.h>

#include "platform/input/input_system.h"

namespace platform {

InputDevice* NewKeyboardDevice();
// Takes over the opened joystick.
InputDevice* NewControllerDevice(SDL_Joystick* joystick);

}  // namespace platform

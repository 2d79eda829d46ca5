#include "platform/input/devices.h"

namespace platform {

int CreateInputSystem(InputSystem** system) {
    if (!system) return kInputErrInvalidArg;
    *system = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return kInputErrFail;
    *system = new InputSystem;
    return kInputOk;
}

void InputSystem::Release() {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    delete this;
}

int InputSystem::CreateKeyboard(InputDevice** device) {
    if (!device) return kInputErrInvalidArg;
    *device = NewKeyboardDevice();
    return kInputOk;
}

int InputSystem::EnumControllers(ControllerCallback callback, void* user) {
    if (!callback) return kInputErrInvalidArg;
    const int count = SDL_NumJoysticks();
    if (count < 0) return kInputErrFail;
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_JoystickNameForIndex(i);
        if (!callback({i, name ? name : ""}, user)) break;
    }
    return kInputOk;
}

int InputSystem::CreateController(const ControllerInstance& controller, InputDevice** device) {
    if (!device) return kInputErrInvalidArg;
    *device = nullptr;
    SDL_Joystick* joystick = SDL_JoystickOpen(controller.deviceIndex);
    if (!joystick) return kInputErrFail;
    *device = NewControllerDevice(joystick);
    return kInputOk;
}

}  // namespace platform

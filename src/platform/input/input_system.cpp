/*
 * Starts SDL's joystick subsystem and the test pad, and creates devices that the caller ends
 * through their own Release.
 */
#include "platform/input/devices.h"
#include "platform/input/test_pad.h"

namespace platform {

int CreateInputSystem(InputSystem** system) {
    if (!system) return kInputErrInvalidArg;
    *system = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return kInputErrFail;
    AttachTestPad();
    *system = new InputSystem;
    return kInputOk;
}

void InputSystem::Release() {
    // The pad is closed and detached while the joystick subsystem it belongs to is still running.
    DetachTestPad();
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
    // A test's pad is the only controller, whatever else is plugged in.
    if (const int pad = TestPadDeviceIndex(); pad >= 0) {
        const char* name = SDL_JoystickNameForIndex(pad);
        // SDL may give no name, so the callback gets an empty string instead of null. Its result
        // is not needed, as no second controller follows.
        callback({pad, name ? name : ""}, user);
        return kInputOk;
    }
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
    // SDL's device indices shift as controllers come and go, so the index should be from a recent
    // enumeration.
    SDL_Joystick* joystick = SDL_JoystickOpen(controller.deviceIndex);
    if (!joystick) return kInputErrFail;
    *device = NewControllerDevice(joystick);
    return kInputOk;
}

}  // namespace platform

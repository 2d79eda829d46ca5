// The input devices in the shape the game calls them: an input system that creates the
// keyboard and finds controllers, and devices that are set up, acquired, polled and read.
// Results are HRESULT-style: 0 on success, negative on failure.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace platform {

enum InputResult : int {
    kInputOk = 0,
    kInputErrFail = -1,
    kInputErrInvalidArg = -2,
    kInputErrNotAcquired = -3,
    // The device stopped answering; acquiring it again may bring it back.
    kInputErrInputLost = -4,
    // The device is gone and no device of its kind has come back.
    kInputErrUnplugged = -5,
};

// A controller as the game reads it. Axes and sliders are scaled into the range set for them;
// a hat is in hundredths of a degree clockwise from up, kPovCentred when released.
struct JoystickState {
    int32_t x, y, z;
    int32_t rx, ry, rz;
    int32_t sliders[2];
    uint32_t pov[4];
    uint8_t buttons[128];  // bit 7 set = held
    // Velocities, accelerations and forces of the six axes and two sliders: always 0 here.
    int32_t velocity[8];
    int32_t acceleration[8];
    int32_t force[8];
};
static_assert(sizeof(JoystickState) == 272);

constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

enum class DataFormat { kKeyboard, kJoystick };

enum CooperativeFlags : unsigned {
    kCoopExclusive = 0x1,
    kCoopNonExclusive = 0x2,
    kCoopForeground = 0x4,
    kCoopBackground = 0x8,
};

struct DeviceCaps {
    uint32_t axes;
    uint32_t buttons;
    uint32_t povs;
};

enum class InputAxis { kX, kY, kZ, kRx, kRy, kRz, kSlider0, kSlider1 };
constexpr int kInputAxisCount = 8;

// The X and Y axes as four sides, each pushed while its axis is more than the stick threshold
// from the centre toward it.
enum StickSide { kStickLeft, kStickRight, kStickUp, kStickDown };
constexpr int kStickSides = 4;

// Enumeration callbacks return true to go on, false to stop.
using AxisCallback = bool (*)(InputAxis axis, void* user);

struct ControllerInstance {
    int deviceIndex;
    const char* name;
};
using ControllerCallback = bool (*)(const ControllerInstance& controller, void* user);

class InputDevice {
public:
    virtual ~InputDevice() = default;
    int SetDataFormat(DataFormat format);
    // One of exclusive / non-exclusive and one of foreground / background.
    int SetCooperativeLevel(WindowHandle window, unsigned flags);
    virtual int Acquire();
    int Unacquire();
    virtual int Poll();
    // size must be that of the device's data format: 256 key bytes or a JoystickState.
    virtual int GetDeviceState(uint32_t size, void* data) = 0;
    // What was let go between the read before the last and the last (bit 7 set): 256 key
    // bytes or 128 button bytes. A key let go and pressed again in that time reads as held.
    virtual int GetLetGo(uint32_t size, uint8_t* data) = 0;
    // The sides of the stick pushed, and those let back, between the read before the last and
    // the last (bit 7 set, one byte a StickSide): a push and its return between two reads show
    // in no axis value. kInputErrInvalidArg on a device without a stick.
    virtual int GetStickEdges(uint8_t* pushed, uint8_t* letGo);
    // The stick threshold, in the range set for the axes (a side is never pushed until it is
    // set).
    virtual int SetStickThreshold(int32_t threshold);
    virtual int GetCapabilities(DeviceCaps* caps) = 0;
    virtual int EnumAxes(AxisCallback callback, void* user);
    virtual int SetAxisRange(InputAxis axis, int32_t min, int32_t max);
    void Release() { delete this; }

protected:
    explicit InputDevice(DataFormat nativeFormat) : nativeFormat_(nativeFormat) {}
    // kInputOk when the device is acquired and size is that of its data format.
    int CheckRead(uint32_t size) const;

    bool acquired_ = false;

private:
    DataFormat nativeFormat_;
    bool formatSet_ = false;
};

class InputSystem {
public:
    int CreateKeyboard(InputDevice** device);
    // Every attached controller in turn, until the callback stops.
    int EnumControllers(ControllerCallback callback, void* user);
    int CreateController(const ControllerInstance& controller, InputDevice** device);
    void Release();
};

int CreateInputSystem(InputSystem** system);

}  // namespace platform

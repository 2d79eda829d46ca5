/*
 * Holds the state and defaults the devices share: a data format has to be accepted before Acquire
 * succeeds, and CheckRead lets a read through once the device is acquired and the size fits. The
 * axis and stick calls refuse by default, while EnumAxes succeeds without calling back.
 */
#include <cstddef>

#include "platform/input/input_system.h"

namespace platform {

int InputDevice::SetDataFormat(DataFormat format) {
    if (format != nativeFormat_) return kInputErrInvalidArg;
    formatSet_ = true;
    return kInputOk;
}

int InputDevice::SetCooperativeLevel(WindowHandle, unsigned flags) {
    // Each ! makes a bool of a masked bit, so != holds when exactly one of the pair is set: 0x5
    // passes, 0x7 fails on sharing.
    const bool oneSharing = !(flags & kCoopExclusive) != !(flags & kCoopNonExclusive);
    const bool oneFocus = !(flags & kCoopForeground) != !(flags & kCoopBackground);
    return oneSharing && oneFocus ? kInputOk : kInputErrInvalidArg;
}

int InputDevice::Acquire() {
    if (!formatSet_) return kInputErrInvalidArg;
    acquired_ = true;
    return kInputOk;
}

int InputDevice::Unacquire() {
    acquired_ = false;
    return kInputOk;
}

int InputDevice::Poll() {
    return acquired_ ? kInputOk : kInputErrNotAcquired;
}

int InputDevice::EnumAxes(AxisCallback, void*) {
    return kInputOk;
}

int InputDevice::SetAxisRange(InputAxis, int32_t, int32_t) {
    return kInputErrInvalidArg;
}

int InputDevice::GetStickEdges(uint8_t*, uint8_t*) {
    return kInputErrInvalidArg;
}

int InputDevice::SetStickThreshold(int32_t) {
    return kInputErrInvalidArg;
}

int InputDevice::CheckRead(uint32_t size) const {
    if (!acquired_) return kInputErrNotAcquired;
    const size_t expected = nativeFormat_ == DataFormat::kKeyboard ? 256 : sizeof(JoystickState);
    return size == expected ? kInputOk : kInputErrInvalidArg;
}

}  // namespace platform

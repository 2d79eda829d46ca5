// A game controller through SDL's joystick interface. SDL axis 0 is X, axis 1 is Y and the
// pedal axis (2, or VELMORANT_PEDAL_AXIS) the first slider, where a wheel's combined pedal
// sits; the other axes fill Z, Rx, Ry, Rz and the second slider in order.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/input/devices.h"
#include "platform/input/edge_latch.h"
#include "platform/input/test_pad.h"

namespace platform {
namespace {

constexpr int kDefaultPedalAxis = 2;
constexpr int32_t kDefaultRangeMin = 0;
constexpr int32_t kDefaultRangeMax = 65535;

// Gives the SDL axis to use as the pedal. The whole text must be a number below axisCount: with 4
// axes "3" gives 3, while "4", "-1" and "3x" fall back to 2. The fallback is not checked against
// axisCount, so the caller has to do that.
int PedalAxis(int axisCount) {
    const char* text = std::getenv("VELMORANT_PEDAL_AXIS");
    if (!text || !*text) return kDefaultPedalAxis;
    char* end = nullptr;
    const long axis = std::strtol(text, &end, 10);
    if (*end != '\0' || axis < 0 || axis >= axisCount) return kDefaultPedalAxis;
    return static_cast<int>(axis);
}

// Directions are hundredths of a degree, clockwise from up, so right is 9000. Up is 0, which is
// why the centred hat needs a value of its own.
uint32_t PovOfHat(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return kPovCentred;
    }
}

// Taken from the state's array, so that the latch and letGo_ cover the same buttons as a read.
constexpr size_t kButtonCount = std::size(JoystickState{}.buttons);

class ControllerDevice final : public InputDevice {
public:
    // Takes over the open joystick and closes it on destruction. The GUID is stored because
    // Acquire needs it after the handle of a pulled controller is closed.
    explicit ControllerDevice(SDL_Joystick* joystick)
        : InputDevice(DataFormat::kJoystick),
          joystick_(joystick),
          guid_(SDL_JoystickGetGUID(joystick)),
          edges_(kButtonCount, &ControllerDevice::ButtonEdge, this),
          stickEdges_(kStickSides, &ControllerDevice::StickEdge, this) {
        const int axisCount = std::max(SDL_JoystickNumAxes(joystick), 0);
        std::fill(std::begin(source_), std::end(source_), -1);
        source_[int(InputAxis::kX)] = axisCount > 0 ? 0 : -1;
        source_[int(InputAxis::kY)] = axisCount > 1 ? 1 : -1;
        const int pedal = PedalAxis(axisCount);
        // With two axes the default pedal 2 does not exist, and the slider stays without a source.
        source_[int(InputAxis::kSlider0)] = pedal < axisCount ? pedal : -1;
        constexpr InputAxis kOthers[] = {InputAxis::kZ, InputAxis::kRx, InputAxis::kRy,
                                         InputAxis::kRz, InputAxis::kSlider1};
        int next = 0;
        // With 5 axes and pedal 2, axis 3 becomes Z and axis 4 Rx; with pedal 3, axis 2 becomes Z
        // and axis 4 Rx. Axes left over once the five places are filled are ignored.
        for (int axis = 2; axis < axisCount && next < int(std::size(kOthers)); ++axis)
            if (axis != pedal) source_[int(kOthers[next++])] = axis;
        for (Range& r : range_) r = {kDefaultRangeMin, kDefaultRangeMax};
    }

    ~ControllerDevice() override {
        if (joystick_) SDL_JoystickClose(joystick_);
    }

    // A pulled controller comes back when a controller of the same kind is plugged in.
    int Acquire() override {
        // The handle of a pulled controller does not come back to life, so it is closed and a new
        // one opened below.
        if (joystick_ && !SDL_JoystickGetAttached(joystick_)) {
            SDL_JoystickClose(joystick_);
            joystick_ = nullptr;
        }
        if (!joystick_) {
            const int found = FindSameKind();
            if (found < 0) return kInputErrUnplugged;
            joystick_ = SDL_JoystickOpen(found);
            if (!joystick_) return kInputErrInputLost;
            // The new handle starts as centred, so a stick first seen beyond the threshold counts
            // as a push.
            for (std::atomic<int>& side : stickSide_) side.store(0, std::memory_order_relaxed);
        }
        return InputDevice::Acquire();
    }

    int Poll() override {
        if (!acquired_) return kInputErrNotAcquired;
        FeedTestPad();
        SDL_JoystickUpdate();
        if (!joystick_ || !SDL_JoystickGetAttached(joystick_)) {
            // Dropping the acquisition makes further polls give kInputErrNotAcquired until the
            // caller acquires again, which is where the reconnection happens.
            acquired_ = false;
            return kInputErrInputLost;
        }
        return kInputOk;
    }

    int GetDeviceState(uint32_t size, void* data) override {
        if (int result = CheckRead(size); result < 0) return result;
        if (!joystick_ || !SDL_JoystickGetAttached(joystick_)) {
            acquired_ = false;
            return kInputErrInputLost;
        }
        JoystickState state{};
        // The order must follow the InputAxis values, since the same number indexes source_ and
        // range_.
        int32_t* axes[kInputAxisCount] = {&state.x,          &state.y,         &state.z,
                                          &state.rx,         &state.ry,        &state.rz,
                                          &state.sliders[0], &state.sliders[1]};
        // An axis without a source keeps the 0 of the fresh state, whatever its range.
        for (int a = 0; a < kInputAxisCount; ++a)
            if (source_[a] >= 0) *axes[a] = Scale(SDL_JoystickGetAxis(joystick_, source_[a]), a);
        const int hats = std::min(SDL_JoystickNumHats(joystick_), int(std::size(state.pov)));
        // All hats are centred first, because a zero left in the state would read as up.
        for (uint32_t& pov : state.pov) pov = kPovCentred;
        for (int h = 0; h < hats; ++h) state.pov[h] = PovOfHat(SDL_JoystickGetHat(joystick_, h));
        const int buttons =
            std::min(SDL_JoystickNumButtons(joystick_), int(std::size(state.buttons)));
        // The let-go flags describe one read only, so those of the previous read are dropped.
        std::memset(letGo_, 0, sizeof letGo_);
        for (int b = 0; b < buttons; ++b) {
            // Taken before the test below, whose || would skip the call while the button is held
            // and leave the press in the latch for a later read. The latch also lets a tap that
            // ended before this read show as pressed.
            const bool wentDown = edges_.TakeDown(b);
            state.buttons[b] = SDL_JoystickGetButton(joystick_, b) || wentDown ? 0x80 : 0;
            if (edges_.TakeUp(b)) letGo_[b] = 0x80;
        }
        // Stick edges are collected here and handed out by GetStickEdges, so they too belong to
        // the latest read.
        for (int side = 0; side < kStickSides; ++side) {
            stickPushed_[side] = stickEdges_.TakeDown(side) ? 0x80 : 0;
            stickLetGo_[side] = stickEdges_.TakeUp(side) ? 0x80 : 0;
        }
        std::memcpy(data, &state, sizeof state);
        return kInputOk;
    }

    // Reports the releases found by the last GetDeviceState without clearing them, so repeated
    // calls give the same answer. The size must be exactly one byte per button.
    int GetLetGo(uint32_t size, uint8_t* data) override {
        if (size != sizeof letGo_ || !data) return kInputErrInvalidArg;
        std::memcpy(data, letGo_, sizeof letGo_);
        return kInputOk;
    }

    // Both arrays must hold kStickSides bytes; there is no size to check them by.
    int GetStickEdges(uint8_t* pushed, uint8_t* letGo) override {
        if (!pushed || !letGo) return kInputErrInvalidArg;
        std::memcpy(pushed, stickPushed_, sizeof stickPushed_);
        std::memcpy(letGo, stickLetGo_, sizeof stickLetGo_);
        return kInputOk;
    }

    // The threshold is in units of the axis range, not SDL's raw values, and is measured from 0,
    // so both sides need a range that spans 0. A negative one is refused because the two sides
    // would overlap.
    int SetStickThreshold(int32_t threshold) override {
        if (threshold < 0) return kInputErrInvalidArg;
        stickThreshold_.store(threshold, std::memory_order_relaxed);
        return kInputOk;
    }

    int GetCapabilities(DeviceCaps* caps) override {
        if (!caps) return kInputErrInvalidArg;
        if (!joystick_) return kInputErrInputLost;
        uint32_t axes = 0;
        // Counts axes that have a source, which can be fewer than SDL reports.
        for (int s : source_) axes += s >= 0;
        *caps = {axes, uint32_t(std::max(SDL_JoystickNumButtons(joystick_), 0)),
                 uint32_t(std::max(SDL_JoystickNumHats(joystick_), 0))};
        return kInputOk;
    }

    // The callback ends the enumeration by returning false, and that is still a success.
    int EnumAxes(AxisCallback callback, void* user) override {
        if (!callback) return kInputErrInvalidArg;
        for (int a = 0; a < kInputAxisCount; ++a)
            if (source_[a] >= 0 && !callback(InputAxis(a), user)) break;
        return kInputOk;
    }

    int SetAxisRange(InputAxis axis, int32_t min, int32_t max) override {
        const int a = int(axis);
        // The bounds are tested before source_ is read. Requiring min below max keeps the span in
        // Scale positive.
        if (a < 0 || a >= kInputAxisCount || source_[a] < 0 || min >= max)
            return kInputErrInvalidArg;
        range_[a] = {min, max};
        return kInputOk;
    }

private:
    struct Range {
        int32_t min, max;
    };

    // SDL's -32768..32767 onto the axis's range, rounded to the nearest step.
    int32_t Scale(Sint16 raw, int axis) const {
        const Range r = range_[axis];
        const int64_t span = int64_t(r.max) - r.min;
        // Shifts the raw value to 0..65535 and multiplies in 64 bits, since a full 32-bit span
        // would overflow 32.
        const int64_t offset = (int64_t(raw) + 32768) * span;
        // Adding 32767, half the divisor, rounds to nearest. For -1000..1000 a raw 0 gives
        // 65568767 / 65535 = 1000, so 0; the raw ends give exactly -1000 and 1000.
        return static_cast<int32_t>(r.min + (offset + 32767) / 65535);
    }

    // Events of other controllers arrive here too, so the instance id is compared; a button that
    // is not ours gets index -1.
    static EdgeLatch::Edges ButtonEdge(const SDL_Event& event, const void* device) {
        const bool down = event.type == SDL_JOYBUTTONDOWN;
        if (!down && event.type != SDL_JOYBUTTONUP) return {};
        SDL_Joystick* joystick = static_cast<const ControllerDevice*>(device)->joystick_;
        const bool ours = joystick && event.jbutton.which == SDL_JoystickInstanceID(joystick);
        return {{ours ? int(event.jbutton.button) : -1, down}, {}};
    }

    // X or Y crossing the threshold lets its old side go and pushes its new one.
    static EdgeLatch::Edges StickEdge(const SDL_Event& event, const void* device) {
        if (event.type != SDL_JOYAXISMOTION) return {};
        const auto* self = static_cast<const ControllerDevice*>(device);
        if (!self->joystick_ || event.jaxis.which != SDL_JoystickInstanceID(self->joystick_))
            return {};
        int axis = -1;
        for (const InputAxis a : {InputAxis::kX, InputAxis::kY})
            if (self->source_[int(a)] == event.jaxis.axis) axis = int(a);
        if (axis < 0) return {};
        const int32_t value = self->Scale(event.jaxis.value, axis);
        const int32_t threshold = self->stickThreshold_.load(std::memory_order_relaxed);
        // A value exactly on the threshold counts as centred.
        const int side = value < -threshold ? -1 : value > threshold ? 1 : 0;
        // Stores the new side and fetches the old in one step; motion that stays on the same side
        // then gives no edge.
        const int was = self->stickSide_[axis].exchange(side, std::memory_order_relaxed);
        if (side == was) return {};
        // Left and up first, then right and down: the StickSide order.
        const auto sideIndex = [axis](int sign) { return 2 * axis + (sign > 0); };
        EdgeLatch::Edges edges;
        // With threshold 500, X jumping from 600 to -700 lets side 1 go and pushes side 0 in one
        // event; a return to the centre only lets go.
        if (was != 0) edges.first = {sideIndex(was), false};
        if (side != 0) edges.second = {sideIndex(side), true};
        return edges;
    }

    // The GUID tells the kind and not the unit, so of two equal controllers the first listed is
    // taken. The result is a device index for immediate opening, as SDL renumbers devices when
    // they come and go.
    int FindSameKind() const {
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
            if (std::memcmp(&guid, &guid_, sizeof guid) == 0) return i;
        }
        return -1;
    }

    // Null after a pulled controller was closed and no replacement opened.
    SDL_Joystick* joystick_;
    SDL_JoystickGUID guid_;
    // The SDL axis behind each InputAxis, or -1 for none.
    int source_[kInputAxisCount];
    Range range_[kInputAxisCount];
    // Which side of the threshold X and Y were last seen on: -1, 0 or 1.
    mutable std::atomic<int> stickSide_[2] = {0, 0};
    // The initial maximum keeps ordinary axis values from making edges until a threshold is set.
    std::atomic<int32_t> stickThreshold_{INT32_MAX};
    EdgeLatch edges_;
    EdgeLatch stickEdges_;
    uint8_t letGo_[kButtonCount] = {};
    uint8_t stickPushed_[kStickSides] = {};
    uint8_t stickLetGo_[kStickSides] = {};
};

}  // namespace

// The caller owns the returned device, and the device owns the joystick from here on.
InputDevice* NewControllerDevice(SDL_Joystick* joystick) {
    return new ControllerDevice(joystick);
}

}  // namespace platform

/*
 * Builds the game's input record from the raw device states. MapGameControls clears the controls,
 * sets analogue steering and pedals, lets keys and mapped buttons override them, derives the
 * events, then handles the option keys and logs the record. Events compare the current state with
 * the g_prev copies, so both must be up to date before the call. The remaining functions restore
 * the button map or answer direct questions about keys and buttons.
 */
#include "input/control_mapping.h"

#include <algorithm>
#include <iterator>

#include "input/input_devices.h"
#include "input/input_record_log.h"
#include "options/option_data.h"

CInputRecord g_inputRecord;

namespace {

// Indexed by ButtonFunction: the accelerator starts on button 2 and pause on button 9. The last
// two entries have no named function.
constexpr int32_t kDefaultButtonMap[kButtonMapSize] = {2, 3, 0, 1, 5, 4, 8, 9, 6, 7};
constexpr int kInputDeviceHandle = 1;
constexpr float kAxisToFull = 0.0014285714f;  // 1/700
constexpr int32_t kArrowThreshold = 500;
constexpr int kFrameRateOptions = 6;

bool Held(uint8_t state) {
    return (state & 0x80) != 0;
}

// A map entry outside the controller's buttons is never pressed.
bool MappedHeld(const platform::JoystickState& joy, int entry) {
    const int32_t button = g_inputRecord.buttonMap[entry];
    return button >= 0 && button < int32_t(std::size(joy.buttons)) && Held(joy.buttons[button]);
}

// The member pointer lets one loop in MapGameControls fill each event field.
struct EventSources {
    uint8_t CInputRecord::*event;
    GameKey keys[2];
    ButtonFunction button;
};

constexpr EventSources kEvents[] = {
    {&CInputRecord::shiftUpEvent, {kKeyDown, kKeyNumpad2}, kButtonShiftUp},
    {&CInputRecord::shiftDownEvent, {kKeyUp, kKeyNumpad8}, kButtonShiftDown},
    {&CInputRecord::boostEvent, {kKeyS, kKeyNone}, kButtonBoost},
    {&CInputRecord::transformEvent, {kKeyX, kKeyNone}, kButtonTransform},
    {&CInputRecord::viewChangeEvent, {kKeyW, kKeyNone}, kButtonViewChange},
    {&CInputRecord::pauseEvent, {kKeyReturn, kKeyNumpadEnter}, kButtonPause},
};

// The sources count as one, so a second key pressed while the first is held makes no new event.
bool AnySourceHeld(const EventSources& e, const uint8_t* keys, const platform::JoystickState& joy) {
    return Held(keys[e.keys[0]]) || Held(keys[e.keys[1]]) || MappedHeld(joy, e.button);
}

bool NewKeyPress(GameKey key) {
    return Held(g_keyState[key]) && !Held(g_prevKeyState[key]);
}

// A dead zone of |x| < 200, then (|x| - 100) / 700 with x's sign, full at |x| = 800.
float SteeringOfAxis(int32_t x) {
    float value = static_cast<float>(x);
    if (x > 0) value -= 100.0f;
    // Small positive values pass through here too: 30 becomes -70, then 30, and still falls in the
    // dead zone.
    if (value < 0.0f) value += 100.0f;
    if (value > -100.0f && value < 100.0f) {
        value = 0.0f;
    } else {
        // An axis of 200 arrives as 100 and gives about 0.14, so steering starts with a small
        // jump.
        value = std::clamp(value, -700.0f, 700.0f);
    }
    return value * kAxisToFull;
}

// The wheel's combined pedal: one side of the slider accelerates, the other brakes.
void MapPedal(int32_t slider) {
    // A slider at -450 gives (450 - 100) / 700 = 0.5 throttle. From -100 to 100 neither pedal is
    // touched.
    if (slider < -100)
        g_inputRecord.throttle = std::clamp((-slider - 100) * kAxisToFull, 0.0f, 1.0f);
    if (slider > 100) g_inputRecord.brake = std::clamp((slider - 100) * kAxisToFull, 0.0f, 1.0f);
}

// Acts on new presses only; a held key would otherwise switch its option every step.
void MapOptionKeys() {
    if (NewKeyPress(kKeyF1)) g_optionData->SetShowFps(g_optionData->GetShowFps() ^ 1);
    if (NewKeyPress(kKeyF2)) {
        const int next = g_optionData->GetFrameRate() + 1;
        // Rates run from 0 to 5, so the step after 5 returns to 0.
        g_optionData->SetFrameRate(next >= kFrameRateOptions ? 0 : next);
    }
    if (NewKeyPress(kKeyF3)) g_optionData->CycleExRenderMode(-1);
    if (NewKeyPress(kKeyF4)) g_optionData->ToggleShowMinimap();
}

}  // namespace

void MapGameControls() {
    CInputRecord& r = g_inputRecord;
    // The code below writes a pedal only when it is pressed, so old values would stick without
    // this.
    ClearControlState();

    const int32_t x = g_joyState.x;
    r.steering = SteeringOfAxis(x);
    // Past 500 the analogue value, about 0.57 at that point, is replaced by full lock. Left is
    // tested last and wins when both arrow keys are held.
    if (Held(g_keyState[kKeyRight]) || x > kArrowThreshold) r.steering = 1.0f;
    if (Held(g_keyState[kKeyLeft]) || x < -kArrowThreshold) r.steering = -1.0f;

    // The pedal comes first so that a key or button can still raise the value to full.
    if (g_optionData->GetInputDevice() == kInputDeviceHandle) MapPedal(g_joyState.sliders[0]);
    if (Held(g_keyState[kKeyZ]) || MappedHeld(g_joyState, kButtonAccelerator)) r.throttle = 1.0f;
    if (Held(g_keyState[kKeyA]) || MappedHeld(g_joyState, kButtonBrake)) r.brake = 1.0f;

    for (const EventSources& e : kEvents)
        r.*e.event = AnySourceHeld(e, g_keyState, g_joyState) &&
                     !AnySourceHeld(e, g_prevKeyState, g_prevJoyState);
    // Escape is tested without the previous state, so pauseEvent stays 1 while it is held.
    if (Held(g_keyState[kKeyEscape])) r.pauseEvent = 1;

    MapOptionKeys();
    LogInputRecord(r);
}

void ClearControlState() {
    CInputRecord& r = g_inputRecord;
    r.steering = r.throttle = r.brake = 0.0f;
    r.shiftUpEvent = r.shiftDownEvent = r.boostEvent = 0;
    r.transformEvent = r.viewChangeEvent = r.pauseEvent = 0;
}

void SetDefaultButtonMap() {
    std::copy(std::begin(kDefaultButtonMap), std::end(kDefaultButtonMap), g_inputRecord.buttonMap);
}

bool IsKeyHeld(int key) {
    return key >= 0 && key < 256 && Held(g_keyState[key]);
}

// The range check must precede the lookup, since MappedHeld indexes the map unchecked.
bool IsMappedButtonHeld(ButtonFunction entry) {
    return entry >= 0 && entry < kButtonMapSize && MappedHeld(g_joyState, entry);
}

int FindHeldButton() {
    for (int n = 0; n < kMappableButtons; ++n)
        if (Held(g_joyState.buttons[n])) return n;
    return -1;
}

int FindNewButtonPress() {
    for (int n = 0; n < kMappableButtons; ++n)
        if (Held(g_joyState.buttons[n]) && !Held(g_prevJoyState.buttons[n])) return n;
    return -1;
}

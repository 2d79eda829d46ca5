/*
 * Writes raw key and joystick states by hand, runs the control mapping for one step and checks the
 * steering, pedals, events and option changes it yields. Step maps first and latches second: a new
 * press is found by comparing the current state with the latched one, so latching earlier would
 * hide it. Set-up clears both states and loads the default button map, which lives in
 * g_inputRecord beside the results.
 */
#include "input/control_mapping.h"

#include <gtest/gtest.h>

#include <cstring>

#include "input/input_devices.h"
#include "options/option_data.h"

namespace {

// Slope of the analogue values beyond an offset of 100: a reading of 450 gives (450 - 100) / 700 =
// 0.5.
constexpr float kStep = 1.0f / 700.0f;

class ControlMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_optionData = &g_optionRecord;
        g_optionData->SetDefaults();
        std::memset(g_keyState, 0, sizeof g_keyState);
        std::memset(g_prevKeyState, 0, sizeof g_prevKeyState);
        g_joyState = {};
        g_prevJoyState = {};
        SetDefaultButtonMap();
        ClearControlState();
    }
    void TearDown() override { g_optionData = nullptr; }

    // One fixed step as the frame runs it around the scene update.
    static const CInputRecord& Step() {
        // The result refers to the global record, so a later Step also changes what an earlier
        // result shows.
        MapGameControls();
        LatchInputState();
        return g_inputRecord;
    }
    static void Key(GameKey key, bool down) { g_keyState[key] = down ? 0x80 : 0; }
    // The entry is a place in the button map, not a button number. The map must hold an index
    // within the buttons array, and must not change between press and release, or a different
    // button is let go.
    static void Button(int entry, bool down) {
        g_joyState.buttons[g_inputRecord.buttonMap[entry]] = down ? 0x80 : 0;
    }
};

TEST_F(ControlMappingTest, SteeringAxisHasADeadZoneThenScalesAndSaturatesPastHalf) {
    // The curve jumps twice: 199 gives 0 but 200 gives 100 / 700, about 0.14; 500 gives about 0.57
    // but 501 gives 1. The left side mirrors the right.
    const struct {
        int32_t x;
        float steering;
    } cases[] = {
        {0, 0.0f},
        {50, 0.0f},
        {150, 0.0f},
        {199, 0.0f},
        {200, 100 * kStep},
        {250, 150 * kStep},
        {500, 400 * kStep},
        {501, 1.0f},
        {1000, 1.0f},
        {-199, 0.0f},
        {-200, -100 * kStep},
        {-250, -150 * kStep},
        {-500, -400 * kStep},
        {-501, -1.0f},
        {-1000, -1.0f},
    };
    for (const auto& c : cases) {
        g_joyState.x = c.x;
        EXPECT_NEAR(Step().steering, c.steering, 1e-5f) << "x = " << c.x;
    }
}

TEST_F(ControlMappingTest, ArrowKeysSteerFullyAndLeftWins) {
    // A stick pushed past half way left counts like the left key, so -600 beats the right key. At
    // -300 it does not, and the right key overrides it.
    const struct {
        bool left, right;
        int32_t x;
        float steering;
    } cases[] = {
        {false, true, 0, 1.0f},     {true, false, 0, -1.0f},   {true, true, 0, -1.0f},
        {false, true, -600, -1.0f}, {true, false, 600, -1.0f}, {false, true, -300, 1.0f},
    };
    for (const auto& c : cases) {
        Key(kKeyLeft, c.left);
        Key(kKeyRight, c.right);
        g_joyState.x = c.x;
        EXPECT_EQ(Step().steering, c.steering) << c.left << c.right << " x = " << c.x;
    }
}

TEST_F(ControlMappingTest, WheelPedalSplitsIntoThrottleAndBrakeOnlyForTheWheel) {
    g_optionData->SetInputDevice(1);
    // One axis serves both pedals, negative for throttle and positive for brake. Unlike steering
    // it leaves its dead zone without a jump: -100 gives 0 and -101 gives 1 / 700.
    const struct {
        int32_t slider;
        float throttle, brake;
    } cases[] = {
        {-1000, 1.0f, 0.0f}, {-800, 1.0f, 0.0f},       {-450, 350 * kStep, 0.0f},
        {-101, kStep, 0.0f}, {-100, 0.0f, 0.0f},       {0, 0.0f, 0.0f},
        {100, 0.0f, 0.0f},   {400, 0.0f, 300 * kStep}, {800, 0.0f, 1.0f},
        {1000, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        g_joyState.sliders[0] = c.slider;
        const CInputRecord& r = Step();
        EXPECT_NEAR(r.throttle, c.throttle, 1e-5f) << "slider = " << c.slider;
        EXPECT_NEAR(r.brake, c.brake, 1e-5f) << "slider = " << c.slider;
    }
    g_optionData->SetInputDevice(0);
    g_joyState.sliders[0] = -1000;
    EXPECT_EQ(Step().throttle, 0.0f);
    g_joyState.sliders[0] = 1000;
    EXPECT_EQ(Step().brake, 0.0f);
}

TEST_F(ControlMappingTest, KeysAndMappedButtonsGiveFullPedals) {
    g_optionData->SetInputDevice(1);
    g_joyState.sliders[0] = 450;  // the wheel brakes a little
    Key(kKeyZ, true);
    EXPECT_EQ(Step().throttle, 1.0f);
    EXPECT_NEAR(g_inputRecord.brake, 350 * kStep, 1e-5f);
    Key(kKeyZ, false);
    Key(kKeyA, true);
    EXPECT_EQ(Step().brake, 1.0f);
    Key(kKeyA, false);
    // Centring the slider leaves the mapped buttons as the one source of the pedals checked next.
    g_joyState.sliders[0] = 0;

    Button(kButtonAccelerator, true);
    EXPECT_EQ(Step().throttle, 1.0f);
    Button(kButtonAccelerator, false);
    // The new number must be in place before Button runs, because Button looks it up in the map.
    g_inputRecord.buttonMap[kButtonBrake] = 11;
    Button(kButtonBrake, true);
    EXPECT_EQ(Step().brake, 1.0f);
    EXPECT_EQ(g_inputRecord.throttle, 0.0f);
}

TEST_F(ControlMappingTest, MapEntriesOutsideTheButtonsAreNeverPressed) {
    // With the whole array held down, an entry wrongly taken as a button would show up as a pedal
    // or an event. 128 is the first index past the array.
    std::memset(g_joyState.buttons, 0x80, sizeof g_joyState.buttons);
    for (int32_t entry : {-1, 128, 1000000, INT32_MIN, INT32_MAX}) {
        for (int32_t& b : g_inputRecord.buttonMap) b = entry;
        const CInputRecord& r = Step();
        EXPECT_EQ(r.throttle, 0.0f) << entry;
        EXPECT_EQ(r.brake, 0.0f) << entry;
        EXPECT_EQ(r.boostEvent + r.pauseEvent + r.shiftUpEvent, 0) << entry;
    }
}

struct EventCase {
    const char* name;
    uint8_t CInputRecord::*event;
    // An event with a single key lists it twice, so the key loop simply runs the same press again.
    GameKey keys[2];
    ButtonFunction button;
};

const EventCase kEventCases[] = {
    {"shift up", &CInputRecord::shiftUpEvent, {kKeyDown, kKeyNumpad2}, kButtonShiftUp},
    {"shift down", &CInputRecord::shiftDownEvent, {kKeyUp, kKeyNumpad8}, kButtonShiftDown},
    {"boost", &CInputRecord::boostEvent, {kKeyS, kKeyS}, kButtonBoost},
    {"transform", &CInputRecord::transformEvent, {kKeyX, kKeyX}, kButtonTransform},
    {"view change", &CInputRecord::viewChangeEvent, {kKeyW, kKeyW}, kButtonViewChange},
    {"pause", &CInputRecord::pauseEvent, {kKeyReturn, kKeyNumpadEnter}, kButtonPause},
};

TEST_F(ControlMappingTest, EachEventFiresOnceWhenTheFirstOfItsSourcesIsPressed) {
    for (const EventCase& e : kEventCases) {
        for (GameKey key : e.keys) {
            Key(key, true);
            EXPECT_EQ(Step().*e.event, 1) << e.name << " key " << int(key);
            EXPECT_EQ(Step().*e.event, 0) << e.name << " key " << int(key) << " held";
            Key(key, false);
            EXPECT_EQ(Step().*e.event, 0) << e.name << " released";
        }
        Button(e.button, true);
        EXPECT_EQ(Step().*e.event, 1) << e.name << " button";
        EXPECT_EQ(Step().*e.event, 0) << e.name << " button held";

        // A second source while the first is held is no new press...
        Key(e.keys[0], true);
        EXPECT_EQ(Step().*e.event, 0) << e.name << " key after button";
        // Handing over from button to key leaves one source down throughout, so the sources taken
        // together show no fresh press.
        Button(e.button, false);
        EXPECT_EQ(Step().*e.event, 0) << e.name << " button let go, key held";
        Key(e.keys[0], false);
        // This step latches the release. Without it the next press would find its source still
        // down in the previous step and give no event.
        Step();

        // ...and two sources pressed in the same step are one.
        Key(e.keys[0], true);
        Button(e.button, true);
        EXPECT_EQ(Step().*e.event, 1) << e.name << " both at once";
        Key(e.keys[0], false);
        Button(e.button, false);
        Step();

        // The other events stay quiet.
        Key(e.keys[0], true);
        const CInputRecord& r = Step();
        int others = 0;
        for (const EventCase& other : kEventCases)
            if (other.event != e.event) others += r.*other.event;
        EXPECT_EQ(others, 0) << e.name;
        Key(e.keys[0], false);
        Step();
    }
}

TEST_F(ControlMappingTest, EscapeGivesPauseInEveryStepItIsHeld) {
    Key(kKeyEscape, true);
    // Return gives the same event once a press, by comparing steps; Escape counts for as long as
    // it is down.
    for (int step = 0; step < 4; ++step) EXPECT_EQ(Step().pauseEvent, 1) << step;
    Key(kKeyEscape, false);
    EXPECT_EQ(Step().pauseEvent, 0);
}

TEST_F(ControlMappingTest, OptionKeysActOnceAPress) {
    const int frameRate = g_optionData->GetFrameRate();
    for (int press = 0; press < 6; ++press) {
        Key(kKeyF2, true);
        Step();
        Step();
        Key(kKeyF2, false);
        Step();
        // Six presses run through the values 0 to 5 and end where they began: from 2 they give 3,
        // 4, 5, 0, 1, 2. The second Step above, with the key held, must not advance it.
        EXPECT_EQ(g_optionData->GetFrameRate(), (frameRate + press + 1) % 6) << press;
    }

    const struct {
        GameKey key;
        int (*value)();
    } toggles[] = {
        {kKeyF1, [] { return g_optionData->GetShowFps(); }},
        {kKeyF3, [] { return g_optionData->GetExRenderMode(); }},
        {kKeyF4, [] { return int(g_optionData->GetShowMinimap()); }},
    };
    for (const auto& t : toggles) {
        const int before = t.value();
        Key(t.key, true);
        Step();
        EXPECT_EQ(t.value(), before ^ 1) << int(t.key);
        Step();
        EXPECT_EQ(t.value(), before ^ 1) << int(t.key) << " held";
        Key(t.key, false);
        Step();
        Key(t.key, true);
        Step();
        EXPECT_EQ(t.value(), before) << int(t.key) << " second press";
        Key(t.key, false);
        Step();
    }
}

TEST_F(ControlMappingTest, ClearingKeepsTheButtonMap) {
    const int32_t expected[kButtonMapSize] = {2, 3, 0, 1, 5, 4, 8, 9, 6, 7};
    Key(kKeyRight, true);
    Key(kKeyZ, true);
    Key(kKeyS, true);
    Step();
    ClearControlState();
    const CInputRecord& r = g_inputRecord;
    // Right and Z had set steering and throttle to 1, both positive, so a zero sum cannot come
    // from values cancelling out.
    EXPECT_EQ(r.steering + r.throttle + r.brake, 0.0f);
    EXPECT_EQ(r.boostEvent, 0);
    for (int i = 0; i < kButtonMapSize; ++i) EXPECT_EQ(r.buttonMap[i], expected[i]) << i;
}

TEST_F(ControlMappingTest, ButtonSearchesFindTheLowestOfTheTenButtons) {
    EXPECT_EQ(FindHeldButton(), -1);
    EXPECT_EQ(FindNewButtonPress(), -1);
    g_joyState.buttons[10] = 0x80;  // beyond the ten the screens assign
    EXPECT_EQ(FindHeldButton(), -1);
    g_joyState.buttons[7] = 0x80;
    g_joyState.buttons[4] = 0x80;
    EXPECT_EQ(FindHeldButton(), 4);
    EXPECT_EQ(FindNewButtonPress(), 4);
    // Latching is enough here, without the mapping, because the search compares the buttons with
    // the latched state directly.
    LatchInputState();
    EXPECT_EQ(FindNewButtonPress(), -1);
    g_joyState.buttons[6] = 0x80;
    EXPECT_EQ(FindHeldButton(), 4);
    EXPECT_EQ(FindNewButtonPress(), 6);  // 4 is held in both steps and is skipped
}

}  // namespace

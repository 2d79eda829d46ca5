/*
 * Checks the functions that tell menus whether a decide, direction, confirm or cancel input has
 * just gone down. They compare the previous step's input with the current one, over keys and
 * controller together. Hold makes the current input the previous one and sets new keys, while the
 * tests write controller state straight into g_joyState after it. A key or button therefore has to
 * be set after the Hold that opens its step, or it belongs to the step before.
 */
#include "frontend/widgets/menu_input.h"

#include "support/menu_fixture.h"

namespace {

using MenuInputTest = MenuFixture;

struct KeySteps {
    std::initializer_list<uint8_t> previous, current;
    bool expected;
};

TEST_F(MenuInputTest, DecideNeedsAllFiveKeysReleasedBeforeOneCounts) {
    // Any decide key down in the previous step blocks the whole set, even when it is let go as
    // another goes down: Return then Space gives false. Keys outside the set, such as Up, do not
    // block.
    const KeySteps cases[] = {
        {{}, {kKeyReturn}, true},
        {{}, {kKeyNumpadEnter}, true},
        {{}, {kKeySpace}, true},
        {{}, {kKeyX}, true},
        {{}, {kKeyZ}, true},
        {{kKeyReturn}, {kKeyReturn}, false},
        {{kKeyReturn}, {kKeyReturn, kKeySpace}, false},
        {{kKeyReturn}, {kKeySpace}, false},
        {{kKeyUp}, {kKeyUp, kKeyZ}, true},
        {{}, {kKeyA}, false},
        {{}, {kKeyEscape}, false},
    };
    for (const KeySteps& c : cases) {
        Hold(c.previous);
        Hold(c.current);
        EXPECT_EQ(IsDecidePress(), c.expected);
    }
}

TEST_F(MenuInputTest, DecideTakesAnyOfTheTenControllerButtonsNewlyPressed) {
    // Buttons 0 to 9 decide; 10 and 11 are pressed as well to show that they do not.
    for (int button = 0; button < 12; ++button) {
        Hold({});
        g_joyState.buttons[button] = 0x80;
        EXPECT_EQ(IsDecidePress(), button < 10) << button;
        Hold({});
        g_joyState.buttons[button] = 0x80;  // held in both steps
        EXPECT_FALSE(IsDecidePress()) << button;
        // Released before the next round's Hold, so the next button starts from a step with
        // nothing down.
        g_joyState.buttons[button] = 0;
    }
}

TEST_F(MenuInputTest, DirectionsFireOnceFromKeysOrAxesPast500) {
    struct Case {
        MenuDirection direction;
        uint8_t key;
        // A pointer to member lets one loop drive either axis; sign turns the same magnitudes
        // towards the direction under test.
        int32_t platform::JoystickState::*axis;
        int32_t sign;
    };
    const Case cases[] = {
        {MenuDirection::kUp, kKeyUp, &platform::JoystickState::y, -1},
        {MenuDirection::kDown, kKeyDown, &platform::JoystickState::y, +1},
        {MenuDirection::kLeft, kKeyLeft, &platform::JoystickState::x, -1},
        {MenuDirection::kRight, kKeyRight, &platform::JoystickState::x, +1},
    };
    for (const Case& c : cases) {
        Hold({});
        Hold({c.key});
        EXPECT_TRUE(IsNewDirectionPress(c.direction));
        Hold({c.key});
        EXPECT_FALSE(IsNewDirectionPress(c.direction)) << "held";

        Press({});
        g_joyState.*c.axis = 500 * c.sign;
        EXPECT_FALSE(IsNewDirectionPress(c.direction)) << "500 is not past the dead zone";
        g_joyState.*c.axis = 501 * c.sign;
        EXPECT_TRUE(IsNewDirectionPress(c.direction));
        // Key and axis share one history: the key is new in this step, but the axis already
        // pointed this way, so nothing fires.
        Hold({c.key});  // the axis was past 500 in the previous step
        EXPECT_FALSE(IsNewDirectionPress(c.direction));
        // The axis is centred before Hold, so the previous step is neutral and the opposite push
        // is turned down for its side alone.
        g_joyState.*c.axis = 0;
        Hold({});
        g_joyState.*c.axis = -1000 * c.sign;
        EXPECT_FALSE(IsNewDirectionPress(c.direction)) << "the opposite side";
        g_joyState = {};
    }
}

TEST_F(MenuInputTest, ConfirmAndCancelGroupsCountAGroupOnlyWhenNoMemberWasHeld) {
    SetDefaultButtonMap();
    const int accelerator = g_inputRecord.buttonMap[kButtonAccelerator];
    const int brake = g_inputRecord.buttonMap[kButtonBrake];
    const int pause = g_inputRecord.buttonMap[kButtonPause];
    const int boost = g_inputRecord.buttonMap[kButtonBoost];
    struct Case {
        std::initializer_list<uint8_t> previousKeys, currentKeys;
        // A button of -1 stands for none, so the case uses keys only.
        int previousButton, currentButton;
        bool confirm, cancel;
    };
    // Z held blocks the accelerator, as the two share a group. A held does not block S, which
    // belongs to another group, so that case still cancels.
    const Case cases[] = {
        {{}, {kKeyZ}, -1, -1, true, false},
        {{kKeyZ}, {kKeyZ}, -1, accelerator, false, false},
        {{}, {kKeyA}, -1, -1, true, true},
        {{}, {}, -1, brake, true, true},
        {{}, {kKeyS}, -1, -1, false, true},
        {{}, {}, -1, boost, false, true},
        {{}, {kKeyX}, -1, -1, true, true},
        {{}, {}, -1, pause, true, false},
        {{}, {kKeyNumpadEnter}, -1, -1, true, false},
        {{kKeyReturn}, {kKeyReturn, kKeySpace}, -1, -1, false, false},
        {{kKeyA}, {kKeyA, kKeyS}, -1, -1, false, true},
        {{}, {kKeyUp}, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        Hold(c.previousKeys);
        g_joyState = {};
        if (c.previousButton >= 0) g_joyState.buttons[c.previousButton] = 0x80;
        // This second Hold turns the keys and button set above into the previous step. g_joyState
        // is then cleared, so that the earlier button does not count as still down.
        Hold(c.currentKeys);
        g_joyState = {};
        if (c.currentButton >= 0) g_joyState.buttons[c.currentButton] = 0x80;
        // The address difference is the case's index in the table.
        EXPECT_EQ(IsConfirmPress(), c.confirm) << &c - cases;
        EXPECT_EQ(IsCancelPress(), c.cancel) << &c - cases;
    }
}

}  // namespace

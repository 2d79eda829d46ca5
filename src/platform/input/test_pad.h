// VLMR_TEST_PAD=file: the game's one controller is a virtual pad (10 buttons, two axes) that a
// test plays from outside by appending lines to the file: "button n 1" holds button n (counted
// from 0) and "button n 0" lets it go; "axis n v" sets axis n (0 X, 1 Y) to v (-32768..32767).
// Without the switch none of this is made and the attached controllers are used as shipped.
#pragma once

#include <string_view>

namespace platform {

constexpr int kTestPadButtons = 10;
constexpr int kTestPadAxes = 2;

struct TestPadEvent {
    enum Kind { kButton, kAxis } kind;
    int index;
    int value;
};

// False for a line that is not one of the two forms or names a button, axis or value out of range.
bool ParseTestPadLine(std::string_view line, TestPadEvent* event);

// Attaches the pad when the switch is set (the joystick subsystem running); its device index, or
// -1 when there is none.
int AttachTestPad();
int TestPadDeviceIndex();
// Applies the lines appended since the last call; the next joystick update shows them.
void FeedTestPad();
void DetachTestPad();

}  // namespace platform

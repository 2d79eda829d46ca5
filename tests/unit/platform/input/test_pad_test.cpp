// The virtual pad a test plays through a file: its lines, and what the game reads from it; and
// the keys, buttons and stick sides tapped, or let go and pressed again, between two reads of
// the devices.
#include "platform/input/test_pad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_frame.h"
#include "app/frame_timer.h"
#include "frontend/widgets/menu_input.h"
#include "input/control_mapping.h"
#include "input/input_devices.h"
#include "platform/input/key_codes.h"
#include "support/input/device_input.h"

namespace {

using platform::ParseTestPadLine;
using platform::TestPadEvent;

TEST(TestPadLine, TheTwoFormsAndEverythingElseRefused) {
    const struct {
        const char* line;
        bool parsed;
        // What a parsed line gives; a refused one leaves the event alone.
        TestPadEvent::Kind kind = TestPadEvent::kAxis;
        int index = 0, value = 0;
    } cases[] = {
        {"button 4 1", true, TestPadEvent::kButton, 4, 1},
        {"button 0 0", true, TestPadEvent::kButton, 0, 0},
        {"button 9 1\r", true, TestPadEvent::kButton, 9, 1},
        {"axis 0 -32768", true, TestPadEvent::kAxis, 0, -32768},
        {"axis 1 32767", true, TestPadEvent::kAxis, 1, 32767},
        {"button 10 1", false},
        {"button -1 1", false},
        {"button 4 2", false},
        {"button 4", false},
        {"button 4 1 1", false},
        {"button x 1", false},
        {"axis 2 0", false},
        {"axis 0 32768", false},
        {"axis 0 99999999999999999999", false},
        {"hat 0 1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        TestPadEvent event{TestPadEvent::kAxis, -7, -7};
        EXPECT_EQ(ParseTestPadLine(c.line, &event), c.parsed) << c.line;
        if (!c.parsed) {
            EXPECT_EQ(event.index, -7) << c.line << ": left as it was";
            continue;
        }
        EXPECT_EQ(event.kind, c.kind) << c.line;
        EXPECT_EQ(event.index, c.index) << c.line;
        EXPECT_EQ(event.value, c.value) << c.line;
    }
}

class TestPadGame : public DeviceInputTest {};

TEST_F(TestPadGame, LinesAppendedToTheFileMoveTheGamesOnlyController) {
    const int before = SDL_NumJoysticks();
    ASSERT_NO_FATAL_FAILURE(StartWithPad());
    ASSERT_NE(g_joystickDevice, nullptr);
    platform::DeviceCaps caps{};
    ASSERT_EQ(g_joystickDevice->GetCapabilities(&caps), 0);
    EXPECT_EQ(caps.buttons, 10u);
    EXPECT_EQ(caps.axes, 2u);

    Append("button 4 1\naxis 0 32767\nnonsense\nbutton 12 1\naxis 1 -32768\nbutton 7 ");
    ReadTwice();
    EXPECT_EQ(g_joyState.buttons[4], 0x80);
    EXPECT_EQ(g_joyState.buttons[7], 0) << "half a line waits for its end";
    EXPECT_EQ(g_joyState.x, 1000);
    EXPECT_EQ(g_joyState.y, -1000);

    Append("1\nbutton 4 0\n");
    ReadTwice();
    EXPECT_EQ(g_joyState.buttons[4], 0);
    EXPECT_EQ(g_joyState.buttons[7], 0x80);

    ReleaseInput();
    EXPECT_EQ(SDL_NumJoysticks(), before) << "the pad goes with the input";
}

// The devices are read once a frame: a tap that begins and ends between two reads is held for
// the next one, and only that one; a key or button held across reads reads as before.
TEST_F(TestPadGame, ATapBetweenTwoReadsIsHeldForTheNextAndHeldOnesAreUnchanged) {
    ASSERT_NO_FATAL_FAILURE(StartWithPad());
    auto key = [](SDL_Scancode code, Uint32 type, Uint8 repeat) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = code;
        event.key.repeat = repeat;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    const struct {
        const char* what;
        std::vector<SDL_Scancode> tapped;  // pressed and let go before the read
        std::vector<SDL_Scancode> repeated;  // auto-repeat only
        std::string padLines;
        std::vector<int> keysDown, buttonsDown;  // in the read that follows
    } reads[] = {
        {"a tap of Z and of button 2", {SDL_SCANCODE_Z}, {}, "button 2 1\nbutton 2 0\n",
         {kKeyZ}, {2}},
        {"the read after lets them go", {}, {}, "", {}, {}},
        {"two keys and a held button", {SDL_SCANCODE_S, SDL_SCANCODE_RETURN}, {},
         "button 5 1\n", {kKeyS, kKeyReturn}, {5}},
        {"the held button stays, a key's repeat presses nothing", {}, {SDL_SCANCODE_X}, "",
         {}, {5}},
        {"let go, the button is released", {}, {}, "button 5 0\n", {}, {}},
    };
    for (const auto& r : reads) {
        for (SDL_Scancode code : r.tapped) {
            key(code, SDL_KEYDOWN, 0);
            key(code, SDL_KEYUP, 0);
        }
        for (SDL_Scancode code : r.repeated) key(code, SDL_KEYDOWN, 1);
        Append(r.padLines);
        ASSERT_EQ(ReadInputDevices(), 0) << r.what;
        for (int k = 0; k < 256; ++k) {
            const bool down = std::find(r.keysDown.begin(), r.keysDown.end(), k) != r.keysDown.end();
            EXPECT_EQ(g_keyState[k], down ? 0x80 : 0) << r.what << ", key " << k;
        }
        for (int b = 0; b < platform::kTestPadButtons; ++b) {
            const bool down =
                std::find(r.buttonsDown.begin(), r.buttonsDown.end(), b) != r.buttonsDown.end();
            EXPECT_EQ(g_joyState.buttons[b], down ? 0x80 : 0) << r.what << ", button " << b;
        }
    }
}

// New presses as the game's steps count them: Z's and pad button 2's, in each frame.
int g_newKeyPresses = 0, g_newButtonPresses = 0;

void CountNewPresses() {
    g_newKeyPresses += IsNewKeyPress(kKeyZ);
    g_newButtonPresses += FindNewButtonPress() == 2;
}

// A key or button let go and pressed again between two reads is held at both, yet the player
// pressed it anew: the frame after counts one new press, however many steps it runs. Held
// throughout, or let go only, it counts none.
TEST_F(TestPadGame, LetGoAndPressedAgainBetweenReadsIsOneNewPress) {
    ASSERT_NO_FATAL_FAILURE(StartWithPad());
    const auto edge = [&](bool down) {
        KeyEdge(SDL_SCANCODE_Z, down);
        Append(down ? "button 2 1\n" : "button 2 0\n");
    };
    constexpr FixedStepCalls kSteps = {CountNewPresses, [] {}, [] {}, [] {}, [] {}, [] {},
                                       LatchInputState};
    g_stepCount = 3;
    // What happens before each of three reads ('d' down, 'u' up), and the new presses each
    // frame counts.
    const struct {
        const char* what;
        const char* before[3];
        int presses[3];
    } cases[] = {
        {"held throughout", {"d", "", ""}, {1, 0, 0}},
        {"let go and pressed again", {"d", "ud", ""}, {1, 1, 0}},
        {"let go and pressed again twice", {"d", "udud", ""}, {1, 1, 0}},
        {"let go, pressed and let go", {"d", "udu", ""}, {1, 1, 0}},
        {"let go", {"d", "u", ""}, {1, 0, 0}},
        {"tapped", {"", "du", ""}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        for (int read = 0; read < 3; ++read) {
            for (const char* e = c.before[read]; *e; ++e) edge(*e == 'd');
            g_newKeyPresses = g_newButtonPresses = 0;
            ASSERT_EQ(ReadInputDevices(), 0) << c.what;
            RunFixedSteps(kSteps);
            EXPECT_EQ(g_newKeyPresses, c.presses[read]) << c.what << ", key, frame " << read;
            EXPECT_EQ(g_newButtonPresses, c.presses[read]) << c.what << ", button, frame " << read;
        }
        edge(false);
        ASSERT_EQ(ReadInputDevices(), 0);
        LatchInputState();
    }
}

// Menu moves as the game's steps count them, by MenuDirection.
int g_menuMoves[4] = {};

void CountMenuMoves() {
    for (int d = 0; d < 4; ++d) g_menuMoves[d] += IsNewDirectionPress(MenuDirection(d));
}

// The stick in a menu: a push is one move, however the pushes and returns fall between the
// reads; pushed only as far as 500 it is none. Each direction, with the opposite side's moves.
TEST_F(TestPadGame, AStickPushBetweenTwoReadsIsOneMenuMove) {
    ASSERT_NO_FATAL_FAILURE(StartWithPad());
    constexpr FixedStepCalls kSteps = {[] {}, [] {}, CountMenuMoves, [] {}, [] {}, [] {},
                                       LatchInputState};
    g_stepCount = 3;
    const char* const kNames[] = {"up", "down", "left", "right"};  // by MenuDirection
    const struct {
        MenuDirection direction;
        MenuDirection opposite;
        int axis;
        int sign;
    } directions[] = {
        {MenuDirection::kUp, MenuDirection::kDown, 1, -1},
        {MenuDirection::kDown, MenuDirection::kUp, 1, 1},
        {MenuDirection::kLeft, MenuDirection::kRight, 0, -1},
        {MenuDirection::kRight, MenuDirection::kLeft, 0, 1},
    };
    // Where the stick goes before each of three reads: 'p' pushed fully, 'c' centred, 'o' the
    // opposite side, 'e' to 500 (the edge, not past it), 'j' to 501.
    const struct {
        const char* what;
        const char* before[3];
        int moves[3], oppositeMoves[3];
    } cases[] = {
        {"held throughout", {"p", "", ""}, {1, 0, 0}, {0, 0, 0}},
        {"let go", {"p", "c", ""}, {1, 0, 0}, {0, 0, 0}},
        {"re-pushed", {"p", "cp", ""}, {1, 1, 0}, {0, 0, 0}},
        {"re-pushed twice", {"p", "cpcp", ""}, {1, 1, 0}, {0, 0, 0}},
        {"tapped", {"", "pc", ""}, {0, 1, 0}, {0, 0, 0}},
        {"tapped twice", {"", "pc", "pc"}, {0, 1, 1}, {0, 0, 0}},
        {"thrown over and back", {"p", "op", ""}, {1, 1, 0}, {0, 1, 0}},
        {"to 500 and back", {"", "ec", ""}, {0, 0, 0}, {0, 0, 0}},
        {"to 501 and back", {"", "jc", ""}, {0, 1, 0}, {0, 0, 0}},
    };
    for (const auto& d : directions) {
        const auto line = [&](char where) {
            // Raw values: 16399 and -16400 scale to 500 and -500, one step further to 501.
            const int value = where == 'p'   ? (d.sign > 0 ? 32767 : -32768)
                              : where == 'o' ? (d.sign > 0 ? -32768 : 32767)
                              : where == 'e' ? (d.sign > 0 ? 16399 : -16400)
                              : where == 'j' ? (d.sign > 0 ? 16400 : -16401)
                                             : 0;
            return "axis " + std::to_string(d.axis) + " " + std::to_string(value) + "\n";
        };
        for (const auto& c : cases) {
            const std::string what = std::string(kNames[int(d.direction)]) + ", " + c.what;
            for (int read = 0; read < 3; ++read) {
                for (const char* e = c.before[read]; *e; ++e) Append(line(*e));
                std::fill(std::begin(g_menuMoves), std::end(g_menuMoves), 0);
                ASSERT_EQ(ReadInputDevices(), 0) << what;
                RunFixedSteps(kSteps);
                for (int other = 0; other < 4; ++other) {
                    const int expected = other == int(d.direction)  ? c.moves[read]
                                         : other == int(d.opposite) ? c.oppositeMoves[read]
                                                                    : 0;
                    EXPECT_EQ(g_menuMoves[other], expected)
                        << what << ": the moves " << kNames[other] << " in frame " << read;
                }
            }
            Append(line('c'));
            ASSERT_EQ(ReadInputDevices(), 0);
            LatchInputState();
        }
    }
}

TEST_F(TestPadGame, WithoutTheSwitchNoPadIsAttached) {
    const int before = SDL_NumJoysticks();
    ASSERT_EQ(InitInput(nullptr, nullptr), 0);
    EXPECT_EQ(SDL_NumJoysticks(), before);
    EXPECT_EQ(platform::TestPadDeviceIndex(), -1);
}

}  // namespace

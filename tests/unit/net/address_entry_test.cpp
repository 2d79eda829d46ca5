// The two host-address entries as state machines: the stored address read into numbers or
// digits, typed or turned, and written back before the join screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/widgets/menu_style.h"
#include "net/address_scene.h"
#include "net/classic_address_scene.h"
#include "options/option_data.h"
#include "packs/texture_manager.h"
#include "support/menu_fixture.h"

namespace {

// Both entries keep their state in global scene records, which the tests read directly. The Start
// helpers store the address before Init because Init parses it. The address scene also holds a
// font group until AddressSceneExit, so tests that start it again call that in between.
class AddressEntryTest : public MenuOptionsFixture {
protected:
    void StartClassic(const char* address) {
        options_.SetRaceHostAddress(address);
        ClassicAddressSceneInit();
    }
    void StartAddress(const char* address) {
        options_.SetRaceHostAddress(address);
        AddressSceneInit();
    }
    // Each key pressed in a step of its own.
    static void Type(void (*update)(), std::initializer_list<uint8_t> keys) {
        // Pressing and updating in turn makes a key that is listed twice count as two presses.
        for (uint8_t key : keys) {
            Press({key});
            update();
        }
    }
    static void Idle(void (*update)(), int steps) {
        for (int i = 0; i < steps; ++i) {
            Hold({});
            update();
        }
    }
    // Walks the row of items rightward to the index; each move slides before the next.
    static void WalkTo(int index) {
        // The guard of 20 moves turns a row that never reaches the index into a failed assertion
        // instead of an endless loop. The assertion leaves this helper only; the calling test goes
        // on.
        for (int guard = 0; guard < 20 && g_addressScene.menu.GetListCursor() != index; ++guard) {
            Press({kKeyRight});
            AddressSceneUpdate();
            Idle(AddressSceneUpdate, 12);
        }
        ASSERT_EQ(g_addressScene.menu.GetListCursor(), index);
    }
    std::string Stored() { return options_.GetRaceHostAddress(); }
};

std::vector<int32_t> Numbers() {
    const CClassicAddressScene& s = g_classicAddressScene;
    return {s.numbers[0], s.numbers[1], s.numbers[2], s.numbers[3]};
}

std::string Digits() {
    std::string text;
    for (int i = 0; i < kAddressDigits; ++i) {
        if (i > 0 && i % 3 == 0) text += '.';
        text += char('0' + g_addressScene.digits[i]);
    }
    return text;
}

TEST_F(AddressEntryTest, BothEntriesReadFourFieldsOrStartAtZero) {
    // Three or five fields reset the whole address, valid fields included. With four fields a
    // number out of range is held on its own: 300 becomes 255 and -4 becomes 0.
    const struct {
        const char* stored;
        const char* digits;
    } cases[] = {
        {"192.168.0.2", "192.168.000.002"}, {"10.0.0", "000.000.000.000"},
        {"1.2.3.4.5", "000.000.000.000"},   {"", "000.000.000.000"},
        {"300.7.-4.25", "255.007.000.025"},  // an old save's numbers held within 0..255
    };
    for (const auto& c : cases) {
        StartAddress(c.stored);
        EXPECT_EQ(Digits(), c.digits) << c.stored;
        AddressSceneExit();
        StartClassic(c.stored);
        std::string numbers;
        for (int32_t n : Numbers()) {
            char group[8];
            std::snprintf(group, sizeof group, "%03d.", n);
            numbers += group;
        }
        // The loop puts a dot after the last group too, giving 16 characters; the cut drops it.
        EXPECT_EQ(numbers.substr(0, 15), c.digits) << c.stored;
    }
}

TEST_F(AddressEntryTest, ALobbyAddressWaitingIsTakenWhenEitherEntryStarts) {
    for (void (*init)() : {ClassicAddressSceneInit, AddressSceneInit}) {
        // The two addresses differ in all four fields, so the result shows which one init read.
        options_.SetRaceHostAddress("192.168.0.2");
        options_.OverrideRaceHostAddress("10.1.2.3");
        init();
        EXPECT_EQ(Stored(), "192.168.0.2") << "the lobby's address is gone once an entry read it";
        if (init == AddressSceneInit) {
            EXPECT_EQ(Digits(), "010.001.002.003");
            AddressSceneExit();
        } else {
            EXPECT_EQ(Numbers(), (std::vector<int32_t>{10, 1, 2, 3}));
        }
    }
}

TEST_F(AddressEntryTest, ClassicTypingMovesOnAfterThreeDigitsAndBackspaceGoesBack) {
    StartClassic("0.0.0.0");
    Type(ClassicAddressSceneUpdate, {kKey1, kKey9, kKey2});
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{192, 0, 0, 0}));
    EXPECT_EQ(g_classicAddressScene.field, 1);
    Type(ClassicAddressSceneUpdate, {kKeyNumpad1, kKeyNumpad6, kKeyNumpad8});  // the keypad's
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{192, 168, 0, 0}));
    EXPECT_EQ(g_classicAddressScene.field, 2);
    Type(ClassicAddressSceneUpdate, {kKeyBackspace});
    EXPECT_EQ(g_classicAddressScene.field, 1) << "Backspace on an empty field goes back";
    Type(ClassicAddressSceneUpdate, {kKeyBackspace});
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{192, 16, 0, 0})) << "then takes the last digit";
    // 16 becomes 1, then 0. The third press finds the field empty and, unlike Backspace, stays in
    // it.
    Type(ClassicAddressSceneUpdate, {kKeyDelete, kKeyDelete, kKeyDelete});
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{192, 0, 0, 0})) << "Delete only takes digits";
    EXPECT_EQ(g_classicAddressScene.field, 1);
    // The number grows 9, 99, 999 and is held at 255; the third digit also moves on to the next
    // field.
    Type(ClassicAddressSceneUpdate, {kKey9, kKey9, kKey9});
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{192, 255, 0, 0})) << "no number above 255";
    EXPECT_EQ(g_classicAddressScene.field, 2);
    Type(ClassicAddressSceneUpdate, {kKey2, kKey5, kKey6});
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{192, 255, 255, 0}));
    Type(ClassicAddressSceneUpdate, {kKey7});
    // The 7 grows to 70, then 700 is held at 255, and the last 0 changes nothing.
    Type(ClassicAddressSceneUpdate, {kKey0, kKey0, kKey0});
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{192, 255, 255, 255}))
        << "the last field stays last; a full number takes no more digits";
    EXPECT_EQ(g_classicAddressScene.field, 3);
}

TEST_F(AddressEntryTest, ClassicFieldMovesByArrowsDotsAndTheStick) {
    StartClassic("1.2.3.4");
    struct Move {
        uint8_t key;
        int32_t stickX;
        int32_t field;
    };
    // The field stops at 0 and 3 instead of wrapping. The stick counts as pushed beyond 500, so
    // 500 after 600 is a release and 501 a new push.
    const Move moves[] = {
        {kKeyRight, 0, 1}, {kKeyPeriod, 0, 2},  {kKeyNumpadPeriod, 0, 3}, {kKeyRight, 0, 3},
        {kKeyLeft, 0, 2},  {kKeyNone, -600, 1}, {kKeyNone, 0, 1},         {kKeyNone, -600, 0},
        {kKeyLeft, 0, 0},  {kKeyNone, 600, 1},  {kKeyNone, 500, 1},       {kKeyNone, 501, 2},
    };
    for (const Move& m : moves) {
        // Two empty steps leave the keys up in both the current and the previous state, so a key
        // set directly afterwards is a new press. Key and stick then reach the scene in the same
        // update.
        Hold({});
        Hold({});
        if (m.key != kKeyNone) g_keyState[m.key] = 0x80;
        g_joyState.x = m.stickX;
        ClassicAddressSceneUpdate();
        EXPECT_EQ(g_classicAddressScene.field, m.field) << int(m.key) << " " << m.stickX;
    }
    g_joyState = {};
}

TEST_F(AddressEntryTest, ClassicItemsStoreAndJoinOrGoBack) {
    StartClassic("0.0.0.0");
    // 127 fills its field and moves on by itself. The single 5 does not, so one arrow leaves that
    // field and the next skips the third, which stays 0.
    Type(ClassicAddressSceneUpdate,
         {kKey1, kKey2, kKey7, kKey5, kKeyRight, kKeyRight, kKey1, kKey0});
    Type(ClassicAddressSceneUpdate, {kKeyReturn});
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    EXPECT_EQ(g_gameState.nextScene, kSceneJoinRace);
    EXPECT_EQ(Stored(), "127.5.0.10");

    StartClassic("127.0.0.1");
    Type(ClassicAddressSceneUpdate, {kKeyDown});
    Type(ClassicAddressSceneUpdate, {kKey4});  // off the address row the digits do nothing
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{127, 0, 0, 1}));
    Type(ClassicAddressSceneUpdate, {kKeyReturn});
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    EXPECT_EQ(g_gameState.nextScene, 27);
    EXPECT_EQ(Stored(), "127.0.0.1");
}

TEST_F(AddressEntryTest, ClassicDrawingPlacesDigitsSeparatorsAndCursor) {
    StartClassic("192.5.40.0");
    Type(ClassicAddressSceneUpdate, {kKeyRight, kKeyRight});
    g_spriteCount = 0;
    ClassicAddressSceneDraw();
    const TextureHandle bar = MakeTextureHandle(0, 22);
    auto digit = [](int d) { return MakeTextureHandle(0, 10 + d); };
    struct Glyph {
        TextureHandle texture;
        float x, y;
    };
    // A digit's x is 148 + 96 * field + 24 * place. Numbers are right-aligned without leading
    // zeros, so the 5 sits at 148 + 96 + 48 = 292, and a zero field shows one 0. The list is in
    // drawing order: three separators, the cursor under the third field's last place, then the
    // digits.
    const std::vector<Glyph> expected = {
        {bar, 218, 158},      {bar, 314, 158},      {bar, 410, 158},      {bar, 388, 170},
        {digit(1), 148, 158}, {digit(9), 172, 158}, {digit(2), 196, 158}, {digit(5), 292, 158},
        {digit(4), 364, 158}, {digit(0), 388, 158}, {digit(0), 484, 158},
    };
    const std::vector<CSpriteRecord> sprites = QueuedSprites();
    ASSERT_EQ(sprites.size(), 2 + expected.size() + 4) << "background, glyphs, two items";
    for (size_t i = 0; i < expected.size(); ++i) {
        const CSpriteRecord& s = sprites[2 + i];
        EXPECT_EQ(s.texture, expected[i].texture) << i;
        EXPECT_FLOAT_EQ(s.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(s.y, expected[i].y) << i;
        EXPECT_EQ(s.colour, g_classicAddressScene.fadeColour) << i;
    }
    EXPECT_EQ(Alpha(g_classicAddressScene.fadeColour), 2u * 8u)
        << "8 a step while nothing is chosen";
}

TEST_F(AddressEntryTest, DigitLimitsKeepEveryNumberWithin255) {
    // The hundreds go up to 2 whatever follows. The tens stop at 5 after a 2, and the units stop
    // at 5 after 25; otherwise both go up to 9.
    const struct {
        int hundreds, tens, place, max;
    } limits[] = {
        {0, 0, 0, 2}, {2, 9, 0, 2}, {1, 0, 1, 9}, {2, 0, 1, 5},
        {1, 9, 2, 9}, {2, 4, 2, 9}, {2, 5, 2, 5}, {0, 5, 2, 9},
    };
    for (const auto& l : limits) {
        const int32_t digits[kAddressDigits] = {0, 0, 0, l.hundreds, l.tens, 0};
        // The second number is used so that the place within a number has to be worked out from a
        // position that does not start at 0.
        EXPECT_EQ(AddressDigitMax(digits, 3 + l.place), l.max)
            << l.hundreds << l.tens << " place " << l.place;
    }
}

TEST_F(AddressEntryTest, DigitsTurnWithWrapAndTheHundredsClampTheRest) {
    StartAddress("179.0.0.0");
    WalkTo(0);
    struct Turn {
        uint8_t key;
        const char* digits;
    };
    // Clamped digits are not restored: 179 becomes 255, and turning the hundreds on to 0 leaves
    // 055, not 079.
    const Turn turns[] = {
        {kKeyUp, "255.000.000.000"},  // 2 in the hundreds: tens 7 -> 5, then units 9 -> 5
        {kKeyUp, "055.000.000.000"},  // wraps from the largest to 0
        {kKeyDown, "255.000.000.000"}, {kKeyDown, "155.000.000.000"}, {kKeyDown, "055.000.000.000"},
    };
    for (const Turn& t : turns) {
        ClearQueues();
        Type(AddressSceneUpdate, {t.key});
        EXPECT_EQ(Digits(), t.digits);
        EXPECT_TRUE(Played(kSoundCancel));
    }
    AddressSceneExit();
    // Every digit turned down once from 0 reaches the largest address.
    StartAddress("0.0.0.0");
    WalkTo(0);
    // Working from left to right matters: the tens wrap from 0 to 5 because the hundreds are
    // already 2, and would wrap to 9 otherwise. The twelfth move right steps off the digits.
    for (int i = 0; i < kAddressDigits; ++i) {
        Type(AddressSceneUpdate, {kKeyDown});
        Press({kKeyRight});
        AddressSceneUpdate();
        Idle(AddressSceneUpdate, 12);
    }
    EXPECT_EQ(Digits(), "255.255.255.255");
    EXPECT_EQ(g_addressScene.menu.GetListCursor(), kAddressJoinItem);
    Type(AddressSceneUpdate, {kKeyReturn});
    EXPECT_EQ(g_gameState.nextScene, kSceneJoinRace);
    EXPECT_EQ(Stored(), "255.255.255.255");
    AddressSceneExit();
}

TEST_F(AddressEntryTest, TheStickTurnsADigitAndTheRowWrapsPastExit) {
    StartAddress("1.2.3.4");
    WalkTo(kAddressExitItem);
    WalkTo(2);  // past EXIT to the first number's units
    Hold({});
    g_joyState.y = -600;
    AddressSceneUpdate();
    EXPECT_EQ(Digits(), "002.002.003.004");
    // The stick swings from -600 to 600 without resting in the middle, and that counts as a new
    // push.
    Hold({});
    g_joyState.y = 600;
    AddressSceneUpdate();
    EXPECT_EQ(Digits(), "001.002.003.004");
    // Hold releases the keys but leaves the stick at 600.
    Hold({});
    AddressSceneUpdate();
    EXPECT_EQ(Digits(), "001.002.003.004") << "a held stick turns once";
    g_joyState = {};
    Type(AddressSceneUpdate, {kKeyReturn});
    EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate) << "a digit item chosen does nothing";
    WalkTo(kAddressExitItem);
    ClearQueues();
    Type(AddressSceneUpdate, {kKeyReturn});
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    EXPECT_EQ(g_gameState.nextScene, 28);
    EXPECT_TRUE(Played(kSoundBack));
    EXPECT_EQ(Stored(), "1.2.3.4") << "EXIT keeps the stored address";
    AddressSceneExit();
    // The scene keeps the group's number after its exit, so the test can still ask whether the
    // group was given back.
    EXPECT_FALSE(GroupInUse(g_addressScene.fontGroup));
}

TEST_F(AddressEntryTest, DrawingShowsDigitsDashesAndTheCursorUnderTheCurrentDigit) {
    SetScreen(1024, 768);
    StartAddress("10.0.0.255");
    WalkTo(0);
    WalkTo(4);
    Idle(AddressSceneUpdate, 3);
    AddressSceneDraw();
    const float sx = 1024.0f / 640.0f, sy = 768.0f / 480.0f;
    std::vector<PrintedString> dashes, cursors, digits;
    // The group holds separators, cursor, digits and item labels together, so they are sorted by
    // their text.
    for (const PrintedString& p : Prints(g_addressScene.fontGroup)) {
        if (p.text == "-")
            dashes.push_back(p);
        else if (p.text == "_")
            cursors.push_back(p);
        else if (p.text.size() == 1 && p.text[0] >= '0' && p.text[0] <= '9')
            digits.push_back(p);
    }
    ASSERT_EQ(dashes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(dashes[i].x, (218.0f + 96.0f * float(i)) * sx);
        EXPECT_FLOAT_EQ(dashes[i].y, 158.0f * sy);
        EXPECT_FLOAT_EQ(dashes[i].scaleX, sx);
    }
    ASSERT_EQ(cursors.size(), 1u);
    // Item 4 is the tens place of the second number, and the cursor sits 2 to its left: (148 + 96
    // + 24 - 2) * 1.6 = 425.6.
    EXPECT_FLOAT_EQ(cursors[0].x, (148.0f + 96.0f + 24.0f - 2.0f) * sx);
    EXPECT_FLOAT_EQ(cursors[0].y, 162.0f * sy);
    // Unlike the classic entry this one prints leading zeros, so twelve digits appear and
    // digits[1] is the 1 of 010.
    ASSERT_EQ(digits.size(), size_t(kAddressDigits));
    EXPECT_EQ(digits[1].text, "1");
    EXPECT_FLOAT_EQ(digits[1].x, (148.0f + 24.0f) * sx);
    EXPECT_EQ(digits[11].text, "5");
    EXPECT_FLOAT_EQ(digits[11].x, (148.0f + 288.0f + 48.0f) * sx);
    EXPECT_EQ(Alpha(digits[0].colour), Alpha(g_addressScene.digitColour));

    WalkTo(kAddressJoinItem);
    AddressSceneDraw();
    // The cursor printed by the first draw must be gone from the group by now, or this check would
    // fail on it.
    for (const PrintedString& p : Prints(g_addressScene.fontGroup))
        EXPECT_NE(p.text, "_") << "no cursor off the digits";
    AddressSceneExit();
}

}  // namespace

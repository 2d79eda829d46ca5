// Both name entry screens driven step by step: the held-direction repeat, typing, deleting and
// ending, what each leaves in the option record, and what they draw.
#include <cstring>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "frontend/names/name_grid_scene.h"
#include "frontend/names/name_wheel_scene.h"
#include "options/option_data.h"
#include "packs/texture_manager.h"
#include "support/menu_fixture.h"

namespace {

constexpr int kWheelMove = 2, kWheelDelete = 3, kWheelType = 5, kWheelEnd = 6;
constexpr int kGridMove = 98, kGridDelete = 104, kGridType = 85, kGridEnd = 84;

// The tests call a screen's Init, update and Exit directly, so no step runs unless a test asks for
// it. Both screens share g_gameState and the option record, while each keeps its own position and
// working name.
class NameEntryTest : public MenuOptionsFixture {
protected:
    void TearDown() override {
        // The grid's exit gives back its font groups, so a test that ends with scene 26 has it run
        // here, before the base class takes the fixture down.
        if (g_gameState.scene == 26) NameGridSceneExit();
        MenuOptionsFixture::TearDown();
    }
    // The name goes into the option record before Init, because Init fills the screen's working
    // copy from there.
    void StartWheel(const char* stored) {
        options_.SetPlayerName(stored);
        g_gameState.scene = 25;
        NameWheelSceneInit();
    }
    void StartGrid(const char* stored) {
        options_.SetPlayerName(stored);
        g_gameState.scene = 26;
        NameGridSceneInit();
    }
    // One step of the screen with these keys held.
    static void Step(void (*update)(), std::initializer_list<uint8_t> keys) {
        // Emptying the queues first makes Played answer for this step alone, not for sounds left
        // from earlier ones.
        ClearQueues();
        Hold(keys);
        update();
    }
    // The empty step first releases the key, so that the same key twice in a row counts as two
    // presses and not as one held down.
    static void Tap(void (*update)(), uint8_t key) {
        Step(update, {});
        Step(update, {key});
    }
    // Moves the cursor to the position with single presses to the right.
    static void MoveTo(void (*update)(), const int32_t& position, int32_t target) {
        // The position is a reference into the scene, so the loop sees each move. Forty presses
        // are more than one full turn of either screen (28 and 32 places), and the guard ends the
        // loop if the cursor does not arrive.
        for (int guard = 0; position != target && guard < 40; ++guard) Tap(update, kKeyRight);
        Step(update, {});
    }
};

TEST_F(NameEntryTest, AHeldDirectionMovesAtThePressThen17StepsLaterThenEverySix) {
    StartWheel("AB");
    Step(NameWheelSceneUpdate, {});  // idle: the counter rests at 10
    std::vector<int> moves;
    for (int step = 0; step < 42; ++step) {
        const int32_t before = g_nameWheelScene.position;
        Step(NameWheelSceneUpdate, {kKeyRight});
        if (g_nameWheelScene.position != before) {
            moves.push_back(step);
            EXPECT_TRUE(Played(kWheelMove));
        }
    }
    EXPECT_EQ(moves, (std::vector<int>{0, 17, 23, 29, 35, 41}));
    // One step released and the delay starts over.
    Step(NameWheelSceneUpdate, {});
    const int32_t before = g_nameWheelScene.position;
    // These are steps 0 to 16 of a new press. The move at step 0 is the only one, since the first
    // repeat would come in step 17.
    for (int step = 0; step < 17; ++step) Step(NameWheelSceneUpdate, {kKeyRight});
    EXPECT_EQ(g_nameWheelScene.position, before + 1);
}

TEST_F(NameEntryTest, ADirectionHeldOnEntryMovesInTheFirstStepAndLeftWinsOverRight) {
    StartGrid("");
    // No idle step comes first, so the press must count in the very first update after Init. Left
    // from 0 wraps to the last character; had right won, the position would be 1.
    Step(NameGridSceneUpdate, {kKeyLeft, kKeyRight});
    EXPECT_EQ(g_nameGridScene.position, kNameGridChars - 1);
    EXPECT_TRUE(Played(kGridMove));
}

TEST_F(NameEntryTest, TheWheelWrapsFromEndToAAndBack) {
    StartWheel("");
    Tap(NameWheelSceneUpdate, kKeyLeft);
    // The wheel's places run A to Z, then delete, then end, so one to the left of A is end and not
    // a letter.
    EXPECT_EQ(g_nameWheelScene.position, kNameWheelEnd);
    Tap(NameWheelSceneUpdate, kKeyRight);
    EXPECT_EQ(g_nameWheelScene.position, 0);
    StartGrid("");
    Tap(NameGridSceneUpdate, kKeyLeft);
    EXPECT_EQ(g_nameGridScene.position, 31);
    Tap(NameGridSceneUpdate, kKeyRight);
    EXPECT_EQ(g_nameGridScene.position, 0);
}

TEST_F(NameEntryTest, TheWheelTypesEightLettersRefusesANinthSilentlyAndDeletes) {
    StartWheel("");
    MoveTo(NameWheelSceneUpdate, g_nameWheelScene.position, 2);  // C
    for (int i = 0; i < 8; ++i) {
        Tap(NameWheelSceneUpdate, kKeyReturn);
        EXPECT_TRUE(Played(kWheelType)) << i;
    }
    EXPECT_STREQ(g_nameWheelScene.name, "CCCCCCCC");
    Tap(NameWheelSceneUpdate, kKeyReturn);
    EXPECT_STREQ(g_nameWheelScene.name, "CCCCCCCC");
    EXPECT_FALSE(Played(kWheelType));
    // A deletes even with the cursor on a letter, and types nothing in that step.
    Tap(NameWheelSceneUpdate, kKeyA);
    EXPECT_STREQ(g_nameWheelScene.name, "CCCCCCC");
    EXPECT_TRUE(Played(kWheelDelete));
    EXPECT_FALSE(Played(kWheelType));
    MoveTo(NameWheelSceneUpdate, g_nameWheelScene.position, kNameWheelDelete);
    Tap(NameWheelSceneUpdate, kKeyReturn);
    EXPECT_STREQ(g_nameWheelScene.name, "CCCCCC");
}

TEST_F(NameEntryTest, DeleteOnAnEmptyNameDoesNothingAndPlaysNothing) {
    StartWheel("");
    Tap(NameWheelSceneUpdate, kKeyA);
    EXPECT_FALSE(Played(kWheelDelete));
    MoveTo(NameWheelSceneUpdate, g_nameWheelScene.position, kNameWheelDelete);
    Tap(NameWheelSceneUpdate, kKeyReturn);
    EXPECT_FALSE(Played(kWheelDelete));
    StartGrid("");
    Tap(NameGridSceneUpdate, kKeyA);
    Tap(NameGridSceneUpdate, kKeyUp);  // delete mode
    Tap(NameGridSceneUpdate, kKeyReturn);
    EXPECT_FALSE(Played(kGridDelete));
    EXPECT_STREQ(g_nameGridScene.name, "");
}

TEST_F(NameEntryTest, TheWheelRefusesToEndAnEmptyNameAndStoresAnEndedOne) {
    StartWheel("");
    MoveTo(NameWheelSceneUpdate, g_nameWheelScene.position, kNameWheelEnd);
    Tap(NameWheelSceneUpdate, kKeyReturn);
    EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    EXPECT_FALSE(Played(kWheelEnd));
    // Two to the left of the end is Z.
    Tap(NameWheelSceneUpdate, kKeyLeft);
    Tap(NameWheelSceneUpdate, kKeyLeft);
    Tap(NameWheelSceneUpdate, kKeyReturn);
    // Typing leaves the cursor on Z, so two presses to the right pass delete and stand on end
    // again.
    Tap(NameWheelSceneUpdate, kKeyRight);
    Tap(NameWheelSceneUpdate, kKeyRight);
    // The screen's own number is put here as a value that Exit has to replace, which shows that an
    // ended name leads on to the main menu.
    g_gameState.nextScene = 25;
    Tap(NameWheelSceneUpdate, kKeyReturn);
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    EXPECT_TRUE(Played(kWheelEnd));
    NameWheelSceneExit();
    EXPECT_STREQ(options_.GetPlayerName(), "Z");
    EXPECT_EQ(g_gameState.nextScene, kSceneClassicMainMenu);
}

TEST_F(NameEntryTest, LeavingWithoutAnEndStoresNothing) {
    StartWheel("KEEP");
    // This cuts the screen's copy to "KEE". The record still reads "KEEP" afterwards, so edits
    // stay in the copy unless the name is ended.
    Tap(NameWheelSceneUpdate, kKeyA);
    g_gameState.nextScene = 25;
    NameWheelSceneExit();
    EXPECT_STREQ(options_.GetPlayerName(), "KEEP");
    EXPECT_EQ(g_gameState.nextScene, 25);
    StartGrid("KEEP");
    Tap(NameGridSceneUpdate, kKeyA);
    Tap(NameGridSceneUpdate, kKeyUp);  // delete mode
    g_gameState.nextScene = 26;
    NameGridSceneExit();
    EXPECT_STREQ(options_.GetPlayerName(), "KEEP");
    EXPECT_EQ(g_gameState.nextScene, 26);
}

TEST_F(NameEntryTest, TheGridTypesItsCharactersEndsEvenWhenEmptyAndStoresTheName) {
    StartGrid("");
    EXPECT_EQ(g_nameGridScene.mode, kNameGridType);
    MoveTo(NameGridSceneUpdate, g_nameGridScene.position, 31);
    for (int i = 0; i < 9; ++i) Tap(NameGridSceneUpdate, kKeyReturn);
    EXPECT_STREQ(g_nameGridScene.name, "@@@@@@@@");
    EXPECT_FALSE(Played(kGridType)) << "the ninth is refused without a sound";
    Tap(NameGridSceneUpdate, kKeyA);
    EXPECT_TRUE(Played(kGridDelete));
    EXPECT_STREQ(g_nameGridScene.name, "@@@@@@@");
    // Up twice wraps from type over delete to end.
    Tap(NameGridSceneUpdate, kKeyUp);
    EXPECT_EQ(g_nameGridScene.mode, kNameGridDelete);
    EXPECT_TRUE(Played(101));
    Tap(NameGridSceneUpdate, kKeyUp);
    EXPECT_EQ(g_nameGridScene.mode, kNameGridEnd);
    Tap(NameGridSceneUpdate, kKeyDown);
    EXPECT_EQ(g_nameGridScene.mode, kNameGridDelete);
    for (int i = 0; i < 7; ++i) Tap(NameGridSceneUpdate, kKeyReturn);
    EXPECT_STREQ(g_nameGridScene.name, "");
    Tap(NameGridSceneUpdate, kKeyUp);
    Tap(NameGridSceneUpdate, kKeyReturn);
    // An empty name ends the grid, while the wheel stays on screen in the same case.
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    EXPECT_TRUE(Played(kGridEnd));
    NameGridSceneExit();
    EXPECT_STREQ(options_.GetPlayerName(), "");
    EXPECT_EQ(g_gameState.nextScene, kSceneMainMenu);
    EXPECT_EQ(fonts_.SlotsInUse(), 0) << "both groups released";
    // The grid has already been left, and with another scene number TearDown does not run its exit
    // again.
    g_gameState.scene = 0;
}

TEST_F(NameEntryTest, TheGridOffersLettersThenPunctuation) {
    const std::string expected = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,-_/@";
    EXPECT_EQ(std::string(kNameGridCharSet), expected);
}

TEST_F(NameEntryTest, TheStoredNameIsCopiedBoundedAndDeleteTakesAWholeCharacter) {
    // A record whose name field was never ended.
    const char unended[12] = {'L', 'O', 'N', 'G', 'N', 'A', 'M', 'E', 'X', 'Y', 'Z', 'W'};
    NameBuffer name;
    // The field has 12 bytes and no terminator, so the copy must stop by count: eight characters
    // and then its own end mark, leaving X, Y, Z and W behind.
    CopyStoredName(name, unended);
    EXPECT_STREQ(name, "LONGNAME");
    // The byte A0 ends a pair after 82 but is a character of its own after another A0, so the last
    // byte alone can't tell how much to remove. The third text is written in two pieces because
    // the hex escape would otherwise take the letter A as a further digit.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"AB\x82\xA0", "AB"},          // a double-byte character goes whole
        {"\x82\xA0\x82\xA2", "\x82\xA0"},
        {"\x82\xA0" "A", "\x82\xA0"},  // a single byte after one
        {"A\x82", "A"},                // a lead byte cut off at the end
        {"\xA0\xA0", "\xA0"},          // half-width katakana are single bytes
    };
    for (const auto& c : cases) {
        CopyStoredName(name, c.before);
        EXPECT_TRUE(RemoveLastNameChar(name)) << c.before;
        EXPECT_STREQ(name, c.after) << c.before;
    }
    CopyStoredName(name, "");
    EXPECT_FALSE(RemoveLastNameChar(name));
}

TEST_F(NameEntryTest, TheWheelDrawsTheNameWithItsLetterPicturesAndAnyOtherCharacterAsAMark) {
    StartWheel("AZ-\x82\xA0");
    g_spriteCount = 0;
    NameWheelDrawName();
    const std::vector<CSpriteRecord> sprites = QueuedSprites();
    ASSERT_EQ(sprites.size(), 5u);
    // Five bytes give five pictures: the double-byte character is drawn byte by byte, each as
    // picture 42. Z is 49 and not 20 + 25, so the letters' pictures are not one unbroken run from
    // A.
    const uint32_t expected[5] = {MakeTextureHandle(0, 20), MakeTextureHandle(0, 49),
                                  MakeTextureHandle(0, 22), MakeTextureHandle(0, 42),
                                  MakeTextureHandle(0, 42)};
    for (size_t i = 0; i < sprites.size(); ++i) {
        EXPECT_EQ(sprites[i].texture, expected[i]) << i;
        EXPECT_EQ(sprites[i].colour, 0xFF4444FFu);
        EXPECT_FLOAT_EQ(sprites[i].scaleX, 1.4f);
    }
}

TEST_F(NameEntryTest, TheWheelShowsTwentyOneEntriesWithTheCursorAtX296) {
    StartWheel("");
    g_spriteCount = 0;
    NameWheelDrawWheel();
    const std::vector<CSpriteRecord> sprites = QueuedSprites();
    ASSERT_EQ(sprites.size(), 21u);
    // Entry 9 is the cursor's, A: 16 from the middle, lifted 1.6, fully opaque.
    EXPECT_EQ(sprites[9].texture, MakeTextureHandle(0, 20));
    EXPECT_EQ(sprites[8].texture, MakeTextureHandle(0, 27));  // end, left of A
    EXPECT_EQ(sprites[7].texture, MakeTextureHandle(0, 23));  // delete
    EXPECT_EQ(Alpha(sprites[9].colour), 255u);
    // The far ends fade: entry 0 is 304 from the middle.
    EXPECT_EQ(Alpha(sprites[0].colour), 15u);
    // Entries stand 32 apart. Entry 0 is 16 + 9 * 32 = 304 to the left of the middle, while entry
    // 20 is 11 * 32 - 16 = 336 to the right, where the alpha has reached zero.
    EXPECT_EQ(Alpha(sprites[20].colour), 0u);
}

TEST_F(NameEntryTest, TheGridPrintsTwentyOneCharactersAroundTheCursorAndTheName) {
    // This is twice 640x480, so the places and scales below are 640x480 numbers times 2.
    SetScreen(1280, 960);
    StartGrid("VLM");
    NameGridSceneDraw();
    const std::vector<PrintedString> row = Prints(g_nameGridScene.rowGroup);
    ASSERT_EQ(row.size(), 21u);
    // Place -12 wraps to -12 + 32 = 20, which is U.
    EXPECT_EQ(row[0].text, "U");  // position 0 less 12
    EXPECT_EQ(row[12].text, "A");
    EXPECT_FLOAT_EQ(row[12].x, (9 + 32 * 12) * 2.0f);
    EXPECT_FLOAT_EQ(row[12].y, 239 * 2.0f);
    EXPECT_FLOAT_EQ(row[12].scaleX, 2.0f);
    EXPECT_EQ(row[12].colour, 0xFFE0E0E0u);
    const std::vector<PrintedString> name = Prints(g_nameGridScene.nameGroup);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0].text, "VLM");
    EXPECT_FLOAT_EQ(name[0].x, 93 * 2.0f);
    EXPECT_FLOAT_EQ(name[0].y, 120 * 2.0f);
}

}  // namespace

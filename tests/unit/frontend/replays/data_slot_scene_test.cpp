// The data-slot list and the replay menus driven step by step over replay files written by the
// game's own store in a temporary folder: pages, what each row prints, the row colours, where
// each choice leads and what a damaged or odd file can reach.
#include "frontend/replays/data_slot_scene.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "frontend/classic_menus.h"
#include "frontend/menu_exits.h"
#include "frontend/wheel_menus.h"
#include "race/car/car_state.h"
#include "race/car/machine_specs.h"
#include "race/course/course_description.h"
#include "race/scene/race_pages.h"
#include "race/records/replay_store.h"
#include "support/menu_fixture.h"
#include "support/working_folder.h"

namespace {

constexpr int kSeries = 0, kSingle = 1;

// The scene loads through g_replayStore and prints through font group 7, so the fixture puts its
// own in their place and hands the old ones back afterwards. store_ owns the test's store, and the
// global only borrows it.
class DataSlotTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ResetGameState();
        savedStore_ = g_replayStore;
        g_replayStore = store_.get();
        savedGroup_ = g_stdFontGroup[7];
        g_stdFontGroup[7] = fonts_.CreateGroup(0, 768, 128);
    }
    void TearDown() override {
        g_stdFontGroup[7] = savedGroup_;
        g_replayStore = savedStore_;
        MenuFixture::TearDown();
    }
    // A replay of the kind saved by the game's own store into the slot.
    static void Save(int32_t slot, int32_t raceKind, int32_t machine, int32_t course,
                     const char* name, int32_t variant = 1) {
        // A separate store does the writing, so the replay held by g_replayStore is not touched.
        // The recording is begun, given its cars and totals and marked valid before it goes to the
        // file.
        auto writer = std::make_unique<CReplayStore>();
        CGameState state{};
        state.raceKind = raceKind;
        state.course = course;
        writer->BeginRecording(state, 0);
        CCarState car{};
        car.machineType = machine;
        car.transmission = variant;
        std::snprintf(car.name, sizeof car.name, "%s", name);
        for (int track = 0; track < (raceKind == kSeries ? 8 : 1); ++track)
            writer->SetTrackInfo(track, car);
        writer->SetRaceTotals(3000, 5);
        writer->MarkRecordingValid();
        ASSERT_TRUE(writer->SaveFile(slot));
    }
    // Scene and next scene start equal, so a different next scene afterwards is Exit's choice. One
    // Init serves both lists, and the scene number tells them apart.
    static void Enter(int32_t scene) {
        g_gameState.scene = scene;
        g_gameState.nextScene = scene;
        g_gameState.scenePhase = kPhaseInit;
        DataSlotSceneInit();
    }
    static void Step(std::initializer_list<uint8_t> keys) {
        ClearQueues();
        Hold(keys);
        DataSlotSceneUpdate();
    }
    static void Tap(uint8_t key) {
        Step({});
        Step({key});
    }
    static void Idle(int steps) {
        for (int i = 0; i < steps; ++i) Step({});
    }
    std::vector<PrintedString> Draw() {
        g_spriteCount = 0;
        DataSlotSceneDraw();
        return Prints(g_stdFontGroup[7]);
    }
    // The texts of one row, found by their height on the screen at 640x480.
    std::vector<std::string> RowTexts(int row) {
        // A row is 30 high from 87 on, so row 1 takes heights from 117 up to but not including
        // 147, and no text falls into two rows. Prints at 92 and 96 both belong to row 0.
        std::vector<std::string> texts;
        for (const PrintedString& p : Draw())
            if (p.y >= 87 + 30.0f * float(row) && p.y < 87 + 30.0f * float(row + 1))
                texts.push_back(p.text);
        return texts;
    }
    // Chooses the row of the current page: down from the first row, then Return.
    static void Choose(int row) {
        for (int i = 0; i < row; ++i) Tap(kKeyDown);
        Tap(kKeyReturn);
    }

    WorkingFolder folder_;
    std::unique_ptr<CReplayStore> store_ = std::make_unique<CReplayStore>();

private:
    CReplayStore* savedStore_ = nullptr;
    int savedGroup_ = -1;
};

// Printed text comes back without blanks, so names taken from the tables must lose theirs too
// before the two are compared.
std::string NoBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

TEST_F(DataSlotTest, TenPagesOfTenSlotsThatWrapBothWays) {
    Enter(kSceneReplaySlots);
    Idle(40);
    for (int i = 0; i < 9; ++i) Tap(kKeyRight);
    EXPECT_EQ(g_dataSlotScene.page, 9);
    EXPECT_TRUE(Played(33));
    std::vector<std::string> numbers;
    // Only texts that begin with DATA count, which leaves out "NODATA". Page 9 holds the slots
    // from 9 * 10 = 90 to 99.
    for (const PrintedString& p : Draw())
        if (p.text.rfind("DATA", 0) == 0) numbers.push_back(p.text);
    ASSERT_EQ(numbers.size(), 10u);
    EXPECT_EQ(numbers.front(), "DATA90");
    EXPECT_EQ(numbers.back(), "DATA99");
    Tap(kKeyRight);
    EXPECT_EQ(g_dataSlotScene.page, 0);
    Tap(kKeyLeft);
    EXPECT_EQ(g_dataSlotScene.page, 9);
}

TEST_F(DataSlotTest, EmptyUsableUnusableAndFullRows) {
    // Slot 0 stays empty, slot 1 suits both lists, and slot 2 suits the replay list alone, as a
    // ghost needs a single race. The last column, TA or GP, appears only in the replay list.
    Save(1, kSingle, 7, 9, "PILOT");
    Save(2, kSeries, 3, 4, "SERIES");
    for (int32_t scene : {kSceneReplaySlots, kSceneGhostSlots}) {
        SCOPED_TRACE(scene);
        Enter(scene);
        Idle(40);
        EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"DATA00", "NODATA"}));
        const std::string course9 = NoBlanks(GetCourseDescription(9).name);
        std::vector<std::string> single = {"DATA01", NoBlanks(kMachineNames[7]), "PILOT", course9};
        if (scene == kSceneReplaySlots) single.push_back("TA");
        EXPECT_EQ(RowTexts(1), single);
        if (scene == kSceneReplaySlots)
            EXPECT_EQ(RowTexts(2), (std::vector<std::string>{
                                       "DATA02", NoBlanks(kMachineNames[3]), "SERIES",
                                       NoBlanks(GetCourseDescription(4).name), "GP"}));
        else
            EXPECT_EQ(RowTexts(2), (std::vector<std::string>{"DATA02", "CAN'TUSE"}));
        DataSlotSceneExit();
    }
}

TEST_F(DataSlotTest, RowsArePlacedWithTheWidthFactorOnBothAxes) {
    SetScreen(1024, 768);
    Save(0, kSingle, 2, 3, "WIDE");
    Enter(kSceneReplaySlots);
    Idle(40);
    const std::vector<PrintedString> prints = Draw();
    ASSERT_GE(prints.size(), 5u);
    // The factor is 1024 / 640 = 1.6, so the place 70, 92 becomes 112, 147.2 and the text scale
    // 0.7 becomes 1.12.
    const float s = 1.6f;
    EXPECT_EQ(prints[0].text, "DATA00");
    EXPECT_FLOAT_EQ(prints[0].x, 70 * s);
    EXPECT_FLOAT_EQ(prints[0].y, 92 * s);
    EXPECT_FLOAT_EQ(prints[0].scaleX, 0.7f * s);
    EXPECT_FLOAT_EQ(prints[0].scaleY, 0.7f * s);
    EXPECT_EQ(prints[2].text, "WIDE");
    EXPECT_FLOAT_EQ(prints[2].x, 250 * s);
    EXPECT_FLOAT_EQ(prints[2].y, 96 * s);
    EXPECT_FLOAT_EQ(prints[2].scaleX, 0.5f * s);
    const PrintedString& exit = prints.back();
    EXPECT_EQ(exit.text, "EXIT");
    EXPECT_FLOAT_EQ(exit.x, 60 * s);
    EXPECT_FLOAT_EQ(exit.y, 432 * s);
}

TEST_F(DataSlotTest, RowColoursRiseOnTheCursorHoldTheirFloorAndNeverPassTheBackground) {
    Enter(kSceneReplaySlots);
    Draw();
    EXPECT_FALSE(fonts_.Group(g_stdFontGroup[7])->visible) << "hidden before the first step";
    for (int step = 0; step < 40; ++step) {
        Step({});
        const CDataSlotScene& s = g_dataSlotScene;
        // The colours are compared as whole numbers. Alpha is the top byte and weighs most, so a
        // row can't be more opaque than the background.
        for (uint32_t colour : s.rowColours) EXPECT_LE(colour, s.backgroundColour) << step;
        // Early in the fade the background is itself below the floor, and a row can't keep to both
        // limits. The floor is therefore asked for only once the background has reached it.
        if (s.backgroundColour >= 0x40F0F0F0u) {
            for (uint32_t colour : s.rowColours) EXPECT_GE(colour, 0x40F0F0F0u) << step;
        }
    }
    const CDataSlotScene& s = g_dataSlotScene;
    EXPECT_EQ(Alpha(s.backgroundColour), 0xFFu);
    EXPECT_EQ(s.rowColours[0], 0xFFFFFFFFu);
    EXPECT_EQ(s.rowColours[1], 0x40F0F0F0u);
    const std::vector<PrintedString> prints = Draw();
    ASSERT_FALSE(prints.empty());
    EXPECT_EQ(prints[0].colour, 0xFEF0F0F0u) << "near-white, one alpha less than the row";
}

TEST_F(DataSlotTest, TheReplayListPlaysALoadedSlotAndLeavesForTheMainMenuOtherwise) {
    Save(3, kSingle, 5, 8, "REPLAY", 0);
    Enter(kSceneReplaySlots);
    Idle(20);
    Choose(3);
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    // The next scene is read after Exit. A slot that loads leads to playback, and its recorded
    // race kind, course, machine and transmission are then in the game state; a slot that does not
    // load leads to the main menu.
    DataSlotSceneExit();
    EXPECT_EQ(g_gameState.nextScene, kSceneReplayPlayback);
    EXPECT_TRUE(Played(20));
    EXPECT_EQ(g_gameState.raceKind, kSingle);
    EXPECT_EQ(g_gameState.course, 8);
    EXPECT_EQ(g_gameState.machine, 5);
    EXPECT_EQ(g_gameState.transmission, 0);

    Enter(kSceneReplaySlots);
    Idle(20);
    Choose(4);  // empty: it fails to load
    DataSlotSceneExit();
    EXPECT_EQ(g_gameState.nextScene, kSceneMainMenu);

    Enter(kSceneReplaySlots);
    Idle(20);
    Tap(kKeyUp);  // EXIT, from the first row
    Tap(kKeyReturn);
    // From here the queue holds only what Exit plays, so sound 78 must come from there and not
    // from the Return.
    ClearQueues();
    DataSlotSceneExit();
    EXPECT_EQ(g_gameState.nextScene, kSceneMainMenu);
    EXPECT_TRUE(Played(78));
    EXPECT_FALSE(Played(20));
}

TEST_F(DataSlotTest, TheGhostListGoesOnToTheMachineSelectOnlyWithASingleRace) {
    // Both files hold the same machine and course, so the race kind decides where each of them
    // leads.
    Save(0, kSingle, 4, 9, "GHOST");
    Save(1, kSeries, 4, 9, "SERIES");
    const struct {
        int row;
        int32_t next;
    } cases[] = {{0, kSceneMachineSelect}, {1, kSceneMainMenu}, {2, kSceneMainMenu}};
    for (const auto& c : cases) {
        Enter(kSceneGhostSlots);
        Idle(20);
        // Row 1 is printed as one that can't be used, but it can be chosen: it loads, sets the
        // race kind and leads to the main menu. The empty row 2 comes last and must leave that
        // race kind as it is.
        Choose(c.row);
        DataSlotSceneExit();
        EXPECT_EQ(g_gameState.nextScene, c.next) << c.row;
    }
    // The series replay was still loaded, and its settings taken.
    EXPECT_EQ(g_gameState.raceKind, kSeries);
}

TEST_F(DataSlotTest, AFileTheLoaderRefusesChangesNeitherTheGameStateNorTheLoadedReplay) {
    Save(0, kSingle, 4, 9, "GOOD");
    std::string bytes = WorkingFolder::Read(CReplayStore::MakeFileName(0));
    const int32_t badMachine = 99;
    // The machine number of the first track is overwritten in place, in the track header just
    // after the file header. Slot 1 gets the whole changed file, slot 2 its first 4000 bytes, and
    // slot 5 stays without a file.
    std::memcpy(&bytes[sizeof(ReplayHeader) + offsetof(ReplayTrackHeader, machine)], &badMachine, 4);
    WorkingFolder::Write(CReplayStore::MakeFileName(1), bytes);
    WorkingFolder::Write(CReplayStore::MakeFileName(2), bytes.substr(0, 4000));
    ASSERT_TRUE(DataSlotLoadSlot(0));
    // This copy is compared byte for byte after each refusal, so a load that stopped halfway and
    // left part of its data would be noticed.
    const auto loaded = std::make_unique<ReplayBlock>(store_->GetPlayback());
    // These four differ from what the file holds (machine 4, course 9, a single race, transmission
    // 1), so even one field taken from a refused file would show.
    g_gameState.machine = 2;
    g_gameState.course = 3;
    g_gameState.raceKind = kSeries;
    g_gameState.transmission = 0;
    for (int32_t slot : {1, 2, 5}) {
        EXPECT_FALSE(DataSlotLoadSlot(slot)) << slot;
        EXPECT_EQ(std::memcmp(&store_->GetPlayback(), loaded.get(), sizeof(ReplayBlock)), 0)
            << "the replay loaded before stays";
        EXPECT_EQ(g_gameState.machine, 2);
        EXPECT_EQ(g_gameState.course, 3);
        EXPECT_EQ(g_gameState.raceKind, kSeries);
        EXPECT_EQ(g_gameState.transmission, 0);
    }
    Enter(kSceneReplaySlots);
    Idle(20);
    EXPECT_EQ(RowTexts(1), (std::vector<std::string>{"DATA01", "NODATA"}));
    EXPECT_EQ(RowTexts(2), (std::vector<std::string>{"DATA02", "NODATA"}));
}

TEST(ReplaySlotRows, OnlyEntriesWhoseNumbersIndexTheTablesAreShown) {
    // Each refused entry is wrong in one field, so each limit is tested by itself: machine 0 to
    // 14, course 0 to 11, race kind 0 to 2. Kind 3 is refused here and has an empty label below.
    const struct {
        int32_t machine, course, raceKind;
        bool shown;
    } cases[] = {{0, 0, 0, true},   {14, 11, 2, true}, {0, 0, 3, false}, {-1, 0, 1, false}, {15, 0, 1, false},
                 {0, -1, 1, false}, {0, 12, 1, false}, {0, 0, -1, false}, {0, 0, 4, false}};
    for (const auto& c : cases) {
        CReplayListEntry entry{c.machine, c.course, {}, c.raceKind, 0, 0, 0};
        EXPECT_EQ(IsShownReplay(entry), c.shown) << c.machine << " " << c.course << " " << c.raceKind;
    }
    EXPECT_STREQ(RaceKindLabel(2), "OL");
    EXPECT_STREQ(RaceKindLabel(3), "");
}

// The replay menus of both looks over a folder with and without replay files.
class ReplayMenuTest : public DataSlotTest {};

TEST_F(ReplayMenuTest, TheListTheDemonstrationWhenAFileExistsAndBack) {
    // Without a file, choice 1 leads back to the same menu and leaves the race mode at 1. Choice 0
    // opens the list and sets mode 3 even though there is nothing to list. Choice 2 goes back, to
    // scene 2 from 39 and to scene 3 from 40.
    const struct {
        int32_t scene, choice, next;
    } empty[] = {{39, 0, 21}, {39, 1, 39}, {39, 2, 2}, {40, 0, 21}, {40, 1, 40}, {40, 2, 3}};
    for (const auto& c : empty) {
        g_gameState.scene = g_gameState.nextScene = c.scene;
        g_gameState.raceMode = 1;
        ApplyReplayMenuExit(c.scene, c.choice);
        EXPECT_EQ(g_gameState.nextScene, c.next) << c.scene << " " << c.choice;
        EXPECT_EQ(g_gameState.raceMode, c.choice == 0 ? 3 : 1) << c.scene << " " << c.choice;
    }
    // The demonstration needs a file it can play: a series of eight machines.
    Save(7, kSeries, 1, 2, "DEMO");
    for (int32_t scene : {39, 40}) {
        g_gameState.nextScene = scene;
        ApplyReplayMenuExit(scene, 1);
        EXPECT_EQ(g_gameState.nextScene, kSceneSavedReplayPlayback);
        EXPECT_EQ(g_gameState.raceMode, 3);
    }
}

TEST_F(ReplayMenuTest, AMenuWithoutReplaysIsEnteredAgainAfterItsChoice) {
    g_gameState.scene = 40;
    g_gameState.nextScene = 40;
    g_gameState.scenePhase = kPhaseInit;
    ReplayMenuSceneInit();
    // Wait for the captions, then down to the demonstration.
    for (int step = 0; step < 200 && g_gameState.scenePhase != kPhaseExit; ++step) {
        // Each press lasts one step, and the idle steps around it release the key. The loop stops
        // as soon as the Return has set the exit phase, and the limit of 200 steps keeps a menu
        // that does not react from hanging the test.
        if (step == 150) Press({kKeyDown});
        else if (step == 160) Press({kKeyReturn});
        else Hold({});
        ReplayMenuSceneUpdate();
    }
    ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
    EXPECT_EQ(g_replayMenuScene.choice, 1);
    ReplayMenuSceneExit();
    EXPECT_EQ(g_gameState.nextScene, 40);
}

TEST_F(ReplayMenuTest, TheClassicMenuLeadsToTheListFromItsFirstItem) {
    g_gameState.scene = 39;
    ClassicReplayMenuSceneInit();
    EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    // The classic menu takes a press in the first update after Init, with no wait for captions as
    // in the other look.
    Press({kKeyReturn});
    UpdateClassicMenu(g_classicReplayMenuScene);
    ASSERT_EQ(g_gameState.scenePhase, kPhaseExit);
    ClassicReplayMenuSceneExit();
    EXPECT_EQ(g_gameState.nextScene, 21);
    EXPECT_EQ(g_gameState.raceMode, 3);
}

}  // namespace

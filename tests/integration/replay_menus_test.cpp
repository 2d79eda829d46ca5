// The replay and name screens in the real program: a single race chosen through the menus and
// saved to a slot, the replay list showing and playing it through the television cameras (a
// damaged file beside it lists as empty and changes nothing), the ghost race against it, and the
// name typed on both entry screens, kept across a restart; screenshots of the data-slot lists,
// the replay menus and both name entries at 640x480 and 1024x768. What stands in the folder
// under the game's file names: a FIFO, a folder or a symbolic link in place of each file is
// passed over (the link's target untouched), stale temporaries of dead games are cleared, and a
// save that cannot be written and a listed replay that cannot be loaded are told in a box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_state.h"
#include "options/option_data.h"
#include "race/car/car_state.h"
#include "race/car/machine_specs.h"
#include "race/records/replay_store.h"
#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr int32_t kReplayFileBytes = 3200344;

class ReplayMenusTest : public GameOnScreen {
protected:
    // The game at the scene, on the disk audio driver and logging its scene changes; the save
    // is written before the first start only, so later starts read what the game kept.
    void Start(int scene, std::map<std::string, std::string> env = {},
               const std::vector<std::string>& args = {}) {
        if (!std::filesystem::exists(Path("save.dat"))) {
            ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution));
        }
        scenes_ = Path("scenes.log");
        sceneLine_ = ReadLines(scenes_).size();
        env["SDL_AUDIODRIVER"] = "disk";
        env["SDL_DISKAUDIOFILE"] = Path("audio.raw");
        env["VLMR_TEST_SILENT_STREAMS"] = "1";
        env["VLMR_TEST_START_SCENE"] = std::to_string(scene);
        env["VLMR_TEST_SCENE_LOG"] = scenes_;
        Launch(env, args);
        ExpectScene(scene);
    }
    std::string Path(const std::string& name) const { return work_.Path() + "/" + name; }
    // Waits until the game has changed to the scene since the last scene waited for, then lets
    // it run the steps.
    void ExpectScene(int scene, size_t steps = 60, std::chrono::seconds timeout = kHangBound) {
        const auto lines = WaitForLines(scenes_, sceneLine_, [&](const auto& changes) {
            for (const std::string& change : changes)
                if (std::atoi(change.c_str()) == scene) return true;
            return false;
        }, timeout);
        ASSERT_TRUE(lines) << "scene " << scene << " never came\n" << ReadWholeFile(scenes_)
                           << ReadWholeFile(messages_);
        for (const std::string& change : *lines) {
            ++sceneLine_;
            if (std::atoi(change.c_str()) == scene) break;
        }
        keyboard_->Run(steps);
    }
    void Presses(const std::string& key, int times) {
        for (int i = 0; i < times; ++i) Press(key);
    }
    void Shot(const std::string& stage) { Keep(x_->GrabRoot(), "screens", stage); }
    // From the main menu's first item: REPLAYS, then REPLAY LIST; the replay menu kept as the
    // stage when one is named.
    void OpenReplayList(const std::string& menuStage = "") {
        Presses("Down", 4);
        Press("Return");
        ExpectScene(40, 150);
        if (!menuStage.empty()) Shot(menuStage);
        Press("Return");
        ExpectScene(21, 60);
    }
    // Escape, which ends the game from any menu: held until the game has ended, however long
    // its frames take to read it, and let go for the next game on this screen.
    void Escape() {
        keyboard_->Hold("Escape");
        game_->Wait(kHangBound);
        keyboard_->Release("Escape");
    }
    // The game ended well, having shown these boxes since the test began.
    void ExpectEnds(const std::string& boxes = "") {
        const auto status = game_->Wait(kHangBound);
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(ReadWholeFile(messages_), boxes);
    }
    void Stop() {
        game_->Signal(SIGTERM);
        ExpectEnds();
    }
    // Lit pixels in a rectangle of the 640x480 layout, scaled as the data-slot rows are: by
    // W/640 on both axes.
    int Lit(const Screenshot& shot, float x, float y, float w, float h) const {
        const float s = float(shot.width) / 640;
        return Count(shot, int(x * s), int(y * s), int(w * s), int(h * s),
                     [](uint32_t rgb) { return Brightness(rgb) > 200; });
    }
    // Where the data-slot list prints a slot row's texts: its machine, player name, course
    // and race kind, or "NO DATA".
    struct RowText {
        bool machine, name, course, kind, noData;
    };
    RowText ReadRow(const Screenshot& shot, int row) const {
        const float y = 87 + 30.0f * float(row) + 4;
        return {Lit(shot, 170, y, 75, 18) > 20, Lit(shot, 250, y, 85, 18) > 20,
                Lit(shot, 340, y, 180, 18) > 20, Lit(shot, 530, y, 50, 22) > 20,
                Lit(shot, 290, y, 100, 22) > 60 && Lit(shot, 170, y, 118, 18) == 0};
    }
    std::string scenes_;
    size_t sceneLine_ = 0;
};

class ReplayRoadTest : public ReplayMenusTest {};

std::string Bytes(const std::string& path) {
    return ReadWholeFile(path);
}

TEST_P(ReplayRoadTest, ASingleRaceSavedListedPlayedAndRacedAsAGhost) {
    // A single race from the classic main menu: the first machine in AT on course 9, one lap
    // (the switch's; the options' round is three) driven by the CPU, saved to DATA03; then "NO"
    // and the title's "EXIT".
    Start(2, {{"VLMR_TEST_AUTOPILOT", "1,9,1"}});
    Press("Down");
    Press("Return");  // MODE MENU
    ExpectScene(37, 30);
    Press("Return");  // SINGLE RACE
    ExpectScene(16, 160);
    Press("Return");
    keyboard_->Run(30);
    Press("Right");  // AT
    keyboard_->Run(30);
    Press("Return");
    ExpectScene(17, 200);
    Press("Right");  // the course after the first on the carousel: 9
    keyboard_->Run(60);
    Press("Return");
    ExpectScene(18, 0);
    // The countdown and the lap to the goal, where the game writes "record.txt"; then the
    // goal's 180 steps and the results' 480.
    ASSERT_TRUE(WaitForLines(Path("record.txt"), 0, [](const auto& lines) { return !lines.empty(); },
                             900s)) << ReadWholeFile(messages_);
    const size_t goal = ReadLines(Path("steps.log")).size();
    ASSERT_TRUE(WaitForSteps(Path("steps.log"), goal + 180 + 480 + 120, 120s));
    Shot("race_replay_save");
    Presses("Down", 4);
    Press("Return");  // DATA03
    keyboard_->Run(90);
    Press("Return");  // "NO"
    ExpectScene(1, 60);
    Press("Return");
    keyboard_->Run(40);
    Press("Up");
    keyboard_->Run(20);
    Press("Return");  // "EXIT"
    ExpectEnds();
    ASSERT_EQ(std::filesystem::file_size(Path("replay03.dat")), uint64_t(kReplayFileBytes));
    {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(work_.Path());
        auto store = std::make_unique<CReplayStore>();
        ASSERT_TRUE(store->LoadFile(3, false, kReplayPlayback)) << store->GetLoadError();
        std::filesystem::current_path(previous);
        const ReplayHeader& header = store->GetPlayback().header;
        EXPECT_EQ(header.raceKind, 1);
        EXPECT_EQ(header.course, 9);
        EXPECT_EQ(header.roundIndex, 0) << "the options' three laps";
        EXPECT_EQ(header.ownLapCount, 1) << "the lap raced";
        EXPECT_GT(header.largestFrame, 1500);
        EXPECT_EQ(store->GetTrackMachine(), g_machineDisplayOrder[0]);
        EXPECT_EQ(store->GetTrackColor(), 1) << "AT";
    }

    // Slot 1 a copy of it, slot 2 the same naming machine 99.
    const std::string good = Bytes(Path("replay03.dat"));
    std::string damaged = good;
    const int32_t machine99 = 99;
    std::memcpy(&damaged[sizeof(ReplayHeader) + offsetof(ReplayTrackHeader, machine)], &machine99,
                sizeof machine99);
    std::filesystem::copy_file(Path("replay03.dat"), Path("replay01.dat"));
    {
        std::ofstream(Path("replay02.dat"), std::ios::binary) << damaged;
    }
    const std::string save = Bytes(Path("save.dat"));

    // The replay list from the main menu: slots 1 and 3 show the machine, the name, the course
    // and TA; slot 2 "NO DATA", and choosing it leads back to the main menu changing nothing.
    const std::string frames = Path("frames");
    std::filesystem::create_directories(frames);
    Start(3, {{"VLMR_TEST_FRAME_DUMP", frames}});
    keyboard_->Run(120);  // the captions
    OpenReplayList();
    const Screenshot list = x_->GrabRoot();
    Keep(list, "screens", "21_replay_list_with_a_damaged_file");
    for (int row : {1, 3}) {
        const RowText text = ReadRow(list, row);
        EXPECT_TRUE(text.machine && text.name && text.course && text.kind) << row;
        EXPECT_FALSE(text.noData) << row;
    }
    EXPECT_TRUE(ReadRow(list, 2).noData);
    EXPECT_TRUE(ReadRow(list, 0).noData);
    Presses("Down", 2);
    Press("Return");
    ExpectScene(3, 120);
    EXPECT_EQ(Bytes(Path("replay01.dat")), good);
    EXPECT_EQ(Bytes(Path("replay02.dat")), damaged);
    EXPECT_EQ(Bytes(Path("replay03.dat")), good);
    EXPECT_EQ(Bytes(Path("save.dat")), save);
    // Slot 3 still plays, filmed by the director's cameras.
    OpenReplayList();
    Presses("Down", 3);
    Press("Return");
    ExpectScene(22, 0);
    int cuts = 0;
    for (const auto end = std::chrono::steady_clock::now() + 180s;
         cuts < 2 && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(1s);
        cuts = 0;
        for (const auto& entry : std::filesystem::directory_iterator(frames))
            cuts += entry.path().filename().string().rfind("cut", 0) == 0 &&
                    entry.path().extension() == ".png";
    }
    EXPECT_GE(cuts, 2) << "the television cameras cut";
    Shot("22_replay_of_data03");
    Stop();

    // The ghost race from the classic mode menu: DATA03, the machine select, the countdown.
    Start(2);
    Press("Down");
    Press("Return");
    ExpectScene(37, 30);
    Press("Down");
    Press("Return");  // GHOST RACE
    ExpectScene(20, 60);
    Presses("Down", 3);
    Press("Return");
    ExpectScene(16, 160);
    Press("Return");
    keyboard_->Run(30);
    Press("Return");
    ExpectScene(18, 100);
    Shot("ghost_race_countdown");
    Stop();
}

INSTANTIATE_TEST_SUITE_P(Screens, ReplayRoadTest, ::testing::Values(ScreenSize{640, 480, 0}),
                         ScreenSizeName);

class ReplayAndNameScreensTest : public ReplayMenusTest {
protected:
    // A single race in slot 1 and a series in slot 2, as the game's store writes them.
    void SaveReplays() {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(work_.Path());
        for (const int32_t kind : {1, 0}) {
            auto store = std::make_unique<CReplayStore>();
            CGameState state{};
            state.raceKind = kind;
            state.course = kind == 1 ? 9 : 4;
            store->BeginRecording(state, 0);
            CCarState car{};
            car.machineType = kind == 1 ? 5 : 2;
            std::snprintf(car.name, sizeof car.name, "%s", kind == 1 ? "PILOT" : "SERIES");
            for (int track = 0; track < (kind == 0 ? 8 : 1); ++track) store->SetTrackInfo(track, car);
            store->MarkRecordingValid();
            EXPECT_TRUE(store->SaveFile(kind == 1 ? 1 : 2));
        }
        std::filesystem::current_path(previous);
    }
    static std::string SavedName(const std::string& folder) {
        EXPECT_TRUE(ReadSave(folder));
        return g_optionData->GetPlayerName();
    }
};

TEST_P(ReplayAndNameScreensTest, NameEntriesReplayMenusAndDataSlotLists) {
    SaveReplays();
    Start(2);
    // The letter wheel from the classic option menu: the stored name deleted, a full name of
    // eight letters, a ninth refused, a delete, then the end, left of the first letter.
    Presses("Down", 5);
    Press("Return");  // OPTIONS
    ExpectScene(4, 30);
    Press("Return");  // NAME ENTRY
    ExpectScene(25, 40);
    Presses("a", 7);       // "UNKNOWN"
    Presses("Return", 9);  // A, the ninth refused
    Shot("25_name_wheel_full");
    Press("a");
    keyboard_->PressBriefly("Left");
    Shot("25_name_wheel_on_the_end");
    Press("Return");
    ExpectScene(2, 60);

    Presses("Down", 4);
    Press("Return");  // REPLAYS
    ExpectScene(39, 60);
    Shot("39_classic_replay_menu");
    Press("Up");
    Press("Return");  // BACK
    ExpectScene(2, 60);
    Press("Down");
    Press("Return");
    ExpectScene(37, 30);
    Press("Down");
    Press("Return");  // GHOST RACE
    ExpectScene(20, 60);
    const Screenshot ghosts = x_->GrabRoot();
    Keep(ghosts, "screens", "20_ghost_slots");
    const RowText single = ReadRow(ghosts, 1), series = ReadRow(ghosts, 2);
    EXPECT_TRUE(single.machine && single.name && single.course && !single.kind);
    EXPECT_FALSE(series.machine || series.kind || series.noData) << "CAN'T USE";
    EXPECT_GT(Lit(ghosts, 277, 87 + 30 * 2 + 4, 110, 22), 60) << "CAN'T USE";
    EXPECT_TRUE(ReadRow(ghosts, 3).noData);
    Press("Up");
    Press("Return");  // EXIT
    ExpectScene(3, 150);

    OpenReplayList("40_replay_menu");
    const Screenshot replays = x_->GrabRoot();
    Keep(replays, "screens", "21_replay_list");
    for (int row : {1, 2}) {
        const RowText text = ReadRow(replays, row);
        EXPECT_TRUE(text.machine && text.name && text.course && text.kind) << row;
    }
    Press("Up");
    Press("Return");
    ExpectScene(3, 150);

    // The character row from the main menu shows the name the wheel stored; two deletes and a
    // letter typed, then Escape ends the game keeping the stored name.
    Presses("Down", 5);
    Press("Return");  // NAME ENTRY
    ExpectScene(26, 40);
    Shot("26_name_grid");
    Presses("a", 2);
    Press("Return");
    Escape();
    ExpectEnds();
    EXPECT_EQ(SavedName(work_.Path()), "AAAAAAA");

    // Started again, the row edits the name kept: full with one letter, a ninth refused, two
    // deletes, then the end.
    Start(3);
    keyboard_->Run(120);
    Presses("Down", 5);
    Press("Return");
    ExpectScene(26, 40);
    Presses("Return", 2);
    Presses("a", 2);
    Press("Down");  // end
    Shot("26_name_grid_end");
    Press("Return");
    ExpectScene(3, 150);
    Press("Up");
    Press("Return");  // QUIT
    ExpectEnds();
    EXPECT_EQ(SavedName(work_.Path()), "AAAAAA");
}

INSTANTIATE_TEST_SUITE_P(Screens, ReplayAndNameScreensTest, AllScreenSizes(), ScreenSizeName);

}  // namespace

class GameFolderFilesTest : public ReplayAndNameScreensTest {
protected:
    // The files the game reads and writes on the way to its title and out, and a player's BGM
    // file, each replaced by what make puts there; good replays in slots 1 and 2.
    static constexpr const char* kFileNames[] = {
        "save.dat",     "effectOptionEx.ini", "network.conf",   "bgm01.ogg",
        "replay00.dat", "replay03.dat",       "render_err.txt", "tmp.bin"};
    void ReplaceEachFile(const std::function<void(const std::string&)>& make) {
        SaveReplays();
        for (const char* name : kFileNames) make(Path(name));
    }
    // Each name made a link (symbolic or hard) to a file "kept" of its own in another folder;
    // the game goes to its title and its replay list, and every such file keeps its bytes.
    void ExpectLinkedFilesUntouched(bool hard) {
        const std::string elsewhere = Path("elsewhere");
        std::filesystem::create_directory(elsewhere);
        ReplaceEachFile([&](const std::string& path) {
            const std::string target =
                elsewhere + "/" + std::filesystem::path(path).filename().string();
            std::ofstream(target) << "kept";
            if (hard)
                std::filesystem::create_hard_link(target, path);
            else
                std::filesystem::create_symlink(target, path);
        });
        ExpectTitleAndReplayList();
        for (const char* name : kFileNames)
            EXPECT_EQ(Bytes(elsewhere + "/" + name), "kept") << name;
    }
    // The running game's temporary name taken by a folder, so that its next save fails even
    // for root; the save it would have replaced.
    std::string BlockTheSave() {
        const std::string old = Bytes(Path("save.dat"));
        EXPECT_EQ(old.size(), 21896u);
        std::filesystem::create_directories(Path("save.dat.tmp." + std::to_string(game_->Pid())) +
                                            "/inside");
        return old;
    }
    // The title reached ("/gc" writing "tmp.bin" on the way), then, started again, the replay
    // list lists the good replays beside two empty slots; the game ends as it should both times,
    // each start having shown the box given.
    void ExpectTitleAndReplayList(const std::string& box = "") {
        Start(1, {}, {"/gc"});
        Shot("1_title_beside_hostile_files");
        Escape();
        ExpectEnds(box);
        Start(3);
        keyboard_->Run(120);  // the captions, which take no key while they come up
        OpenReplayList();
        const Screenshot replays = x_->GrabRoot();
        Keep(replays, "screens", "21_replay_list_beside_hostile_files");
        for (int row : {0, 3}) EXPECT_TRUE(ReadRow(replays, row).noData) << row;
        for (int row : {1, 2}) EXPECT_TRUE(ReadRow(replays, row).machine) << row;
        Escape();
        ExpectEnds(box + box);
    }
    // What make puts under each name is passed over. Under the save's name it does not open:
    // each start says so, and it stays as it is, never saved over.
    void ExpectEachPassedOver(const std::function<void(const std::string&)>& make, mode_t kind,
                              const std::string& why) {
        ReplaceEachFile(make);
        ExpectTitleAndReplayList("Error\terror\tsave.dat could not be read: " + why +
                                 ". Nothing is saved over it in this run.\n");
        struct stat info {};
        ASSERT_EQ(lstat(Path("save.dat").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, kind);
        EXPECT_FALSE(std::filesystem::exists(Path("save.dat.bad")));
    }
};

TEST_P(GameFolderFilesTest, AFifoInPlaceOfEachFileIsPassedOver) {
    ExpectEachPassedOver(
        [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, S_IFIFO,
        "No such device or address");
}

TEST_P(GameFolderFilesTest, AFolderInPlaceOfEachFileIsPassedOver) {
    ExpectEachPassedOver(
        [](const std::string& path) { std::filesystem::create_directory(path); }, S_IFDIR,
        "Is a directory");
}

// Each name a link to a file of its own in another folder, which the game never writes.
TEST_P(GameFolderFilesTest, ALinkInPlaceOfEachFileIsPassedOverAndItsTargetUntouched) {
    ExpectLinkedFilesUntouched(false);
}

// Each name a second name of a file in another folder: the file is the game's own only under
// one name.
TEST_P(GameFolderFilesTest, AHardLinkInPlaceOfEachFileLeavesTheOtherNamesFileUntouched) {
    ExpectLinkedFilesUntouched(true);
}

TEST_P(GameFolderFilesTest, StartUpClearsTheTemporariesOfDeadGamesOnly) {
    // One process gone, one waiting until the test ends it.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const pid_t waiting = fork();
    if (waiting == 0) {
        pause();
        _exit(0);
    }
    const std::string dead = std::to_string(gone), live = std::to_string(waiting);
    for (const std::string& name : {"save.dat.tmp." + dead, "replay05.dat.tmp." + dead,
                                    "replay05.dat.tmp." + live})
        std::ofstream(Path(name)) << "torn";
    Start(1);
    EXPECT_FALSE(std::filesystem::exists(Path("save.dat.tmp." + dead)));
    EXPECT_FALSE(std::filesystem::exists(Path("replay05.dat.tmp." + dead)));
    EXPECT_TRUE(std::filesystem::exists(Path("replay05.dat.tmp." + live))) << "a running game's";
    kill(waiting, SIGKILL);
    waitpid(waiting, nullptr, 0);
    Escape();
    ExpectEnds();
}

// The running game's temporary name taken by a folder makes the save at the end fail even for
// root: the player is told in a box, the game still ends well, and the old save stays.
TEST_P(GameFolderFilesTest, ASaveThatCannotBeWrittenIsToldAndKeepsTheOldFile) {
    Start(1);
    const std::string old = BlockTheSave();
    Escape();
    const auto status = game_->Wait(kHangBound);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(ReadWholeFile(messages_),
              "Error\terror\tsave.dat could not be written: Is a directory.\n");
    EXPECT_EQ(Bytes(Path("save.dat")), old);
}

// A replay whose header and first track are good is listed; its positions (x 3e38 where no
// race goes) refuse it once it is chosen: the player is told which file and why, the main menu
// comes back as before and the file stays as it was.
TEST_P(GameFolderFilesTest, AListedReplayThatDoesNotLoadIsToldAndTheMenuComesBack) {
    SaveReplays();
    {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(work_.Path());
        auto store = std::make_unique<CReplayStore>();
        EXPECT_TRUE(store->LoadFile(1, false, kReplayPlayback)) << store->GetLoadError();
        std::filesystem::current_path(previous);
    }
    std::string far = Bytes(Path("replay01.dat"));
    const float x = 3e38f;
    std::memcpy(&far[sizeof(ReplayHeader) + offsetof(ReplayTrack, frames) +
                     offsetof(ReplayFrame, position)],
                &x, sizeof x);
    {
        std::ofstream(Path("replay01.dat"), std::ios::binary) << far;
    }
    Start(3);
    keyboard_->Run(120);  // the captions
    OpenReplayList();
    const Screenshot list = x_->GrabRoot();
    Keep(list, "screens", "21_replay_list_with_a_replay_far_off_the_course");
    EXPECT_TRUE(ReadRow(list, 1).machine) << "listed";
    Press("Down");
    Press("Return");
    ExpectScene(3, 120);
    EXPECT_EQ(ReadWholeFile(messages_),
              "Error\terror\treplay01.dat could not be loaded: positions far off the course.\n");
    Shot("3_main_menu_after_a_refused_replay");
    EXPECT_EQ(Bytes(Path("replay01.dat")), far);
    Escape();
    const auto status = game_->Wait(kHangBound);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 0);
}

// As shipped, without the message log: the box comes up on the desktop, and once it is closed
// as a desktop closes a window the game ends as it should, the old save kept.
TEST_P(GameFolderFilesTest, ASaveThatCannotBeWrittenShowsItsBoxOnTheDesktop) {
    messageLog_ = false;
    Start(1);
    const std::string old = BlockTheSave();
    x_->StopKeyRepeat();
    keyboard_->Hold("Escape");
    std::optional<Window> box;
    const auto end = std::chrono::steady_clock::now() + kHangBound;
    while (!box && game_->Running() && std::chrono::steady_clock::now() < end)
        box = x_->WaitForWindow("Error", 1s);
    keyboard_->Release("Escape");
    ASSERT_TRUE(box) << "no box came up: are the X core fonts (xfonts-base) installed?";
    // SDL's box is drawn in its own dark grey, on top of the game's picture.
    const auto boxPixels = [](const Screenshot& shot) {
        return Count(shot, 0, 0, shot.width, shot.height,
                     [](uint32_t rgb) { return rgb == 0x383635; });
    };
    const Screenshot shot =
        WaitForScreen([&](const Screenshot& s) { return boxPixels(s) > 20000; }, kHangBound);
    Keep(shot, "screens", "save_not_written_box");
    EXPECT_GT(boxPixels(shot), 20000);
    EXPECT_TRUE(game_->Running()) << "the box waits for the player";
    ASSERT_TRUE(x_->SendDeleteWindow(*box));
    const auto status = game_->Wait(kHangBound);
    ASSERT_TRUE(status) << "still running after the box was closed";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(Bytes(Path("save.dat")), old);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameFolderFilesTest, ::testing::Values(ScreenSize{640, 480, 0}),
                         ScreenSizeName);

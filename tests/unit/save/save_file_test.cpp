#include "save/save_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "base/little_endian.h"
#include "input/input_devices.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "save/save_record.h"
#include "support/deadline.h"
#include "support/working_folder.h"

namespace {

using Image = std::array<uint8_t, kOptionImageBytes>;

Image OptionImage() {
    Image image{};
    g_optionData->StoreImage(image.data());
    return image;
}

std::string Bytes(const SaveBlock& block) {
    return std::string(reinterpret_cast<const char*>(block.data()), block.size());
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_optionData = &g_optionRecord;
        InstallDefaults();
        setenv("VLMR_TEST_MESSAGE_LOG", kMessageLog, 1);
    }
    void TearDown() override { unsetenv("VLMR_TEST_MESSAGE_LOG"); }

    static constexpr char kMessageLog[] = "messages.log";

    static void InstallDefaults() {
        std::memcpy(g_gameState.allTimeRecords, kDefaultCourseRecords,
                    sizeof kDefaultCourseRecords);
        ResetWeeklyRecords();
        SetDefaultButtonMap();
        g_optionData->SetDefaults();
    }

    // A plain record of the current state, changed by the test and sealed again.
    static std::string SealedFile(const std::function<void(SaveBlock&)>& change) {
        SaveBlock plain;
        BuildSaveRecord(plain);
        change(plain);
        SealSaveRecord(plain);
        SaveBlock file;
        EncipherSaveRecord(plain, file);
        return Bytes(file);
    }

    WorkingFolder folder;
};

void SetDistinctState() {
    const int32_t map[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    std::memcpy(g_inputRecord.buttonMap, map, sizeof map);
    COptionData& o = *g_optionData;
    o.SetResolution(2);
    o.SetEffectLevel(3);
    o.SetBrightness(8);
    o.SetPlayerName("PILOT");
    o.SetRaceHostAddress("10.20.30.40");
    o.SetCourseBgm(4, 13);
    o.Unlock(14);
    o.MarkCourseCleared(6);
    g_gameState.allTimeRecords[3].raceFrames[0] = 20000;
    g_gameState.allTimeRecords[11].lapDate[14] = 1700000000;
    g_gameState.weekStamp = 1699800000;
    g_gameState.weekRecords[0].raceBoosts[5] = 9;
    g_gameState.previousWeekRecords[7].lapMachine[2] = 12;
    g_gameState.previousWeekRecords[7].lapMachine[12] = 1;
}

TEST_F(SaveFileTest, SaveThenLoadGivesBackMapOptionsAndRecords) {
    SetDistinctState();
    const Image options = OptionImage();
    const CGameState saved = g_gameState;
    const CInputRecord input = g_inputRecord;
    ASSERT_TRUE(SaveGame());

    const std::string file = WorkingFolder::Read(kSaveFileName);
    ASSERT_EQ(file.size(), 21896u);
    SaveBlock fileBlock, plain;
    std::memcpy(fileBlock.data(), file.data(), file.size());
    ASSERT_TRUE(DecipherSaveFile(fileBlock, plain));
    EXPECT_EQ(std::memcmp(plain.data(), "TRVX", 4), 0);
    EXPECT_EQ(LoadLe32(&plain[4]), 123u);
    EXPECT_EQ(LoadLe32(&plain[21892]), 0u);

    InstallDefaults();
    ASSERT_TRUE(LoadGame());
    EXPECT_EQ(std::memcmp(g_inputRecord.buttonMap, input.buttonMap, sizeof input.buttonMap), 0);
    EXPECT_EQ(OptionImage(), options);
    EXPECT_EQ(std::memcmp(g_gameState.allTimeRecords, saved.allTimeRecords,
                          sizeof saved.allTimeRecords), 0);
    EXPECT_EQ(g_gameState.weekStamp, saved.weekStamp);
    EXPECT_EQ(std::memcmp(g_gameState.weekRecords, saved.weekRecords, sizeof saved.weekRecords),
              0);
    EXPECT_EQ(std::memcmp(g_gameState.previousWeekRecords, saved.previousWeekRecords,
                          sizeof saved.previousWeekRecords), 0);
    EXPECT_FALSE(WorkingFolder::Exists("save.dat.bad"));
}

TEST_F(SaveFileTest, DamagedFilesAreRejectedAndKept) {
    ASSERT_TRUE(SaveGame());
    const std::string good = WorkingFolder::Read(kSaveFileName);
    const auto flip = [&](size_t at) {
        std::string bytes = good;
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string file;
        bool loads;
    };
    const Case cases[] = {
        {"21,895 bytes", good.substr(0, 21895), false},
        {"empty", "", false},
        {"first byte flipped", flip(0), false},
        {"middle byte flipped", flip(10000), false},
        {"last byte flipped", flip(21895), false},
        {"version 122", SealedFile([](SaveBlock& p) { StoreLe32(&p[4], 122); }), false},
        {"other magic", SealedFile([](SaveBlock& p) { std::memcpy(&p[0], "ABCD", 4); }), true},
        {"30,000 bytes", good + std::string(30000 - good.size(), '\x5A'), true},
    };
    SetDistinctState();
    const Image distinct = OptionImage();
    for (const Case& c : cases) {
        std::filesystem::remove("save.dat.bad");
        WorkingFolder::Write(kSaveFileName, c.file);
        SetDistinctState();
        EXPECT_EQ(LoadGame(), c.loads) << c.what;
        if (c.loads) {
            EXPECT_NE(OptionImage(), distinct) << c.what;
            EXPECT_FALSE(WorkingFolder::Exists("save.dat.bad")) << c.what;
            continue;
        }
        EXPECT_EQ(OptionImage(), distinct) << c.what << ": state left untouched";
        EXPECT_EQ(g_inputRecord.buttonMap[0], 9) << c.what;
        EXPECT_FALSE(WorkingFolder::Exists(kSaveFileName)) << c.what;
        EXPECT_EQ(WorkingFolder::Read("save.dat.bad"), c.file) << c.what;
    }
}

// Each damaged save is kept beside the ones before, under the first free name; with five kept
// the newest takes the last name. What the game says names where each went.
TEST_F(SaveFileTest, EveryDamagedSaveIsKeptBesideTheOnesBefore) {
    const struct {
        const char* removedBefore;  // a kept save the player took away, or nullptr
        const char* keptAs;
        const char* said;
    } damages[] = {
        {nullptr, "save.dat.bad", "save.dat cannot be read; kept as save.dat.bad\n"},
        {nullptr, "save.dat.bad.2", "save.dat cannot be read; kept as save.dat.bad.2\n"},
        {nullptr, "save.dat.bad.3", "save.dat cannot be read; kept as save.dat.bad.3\n"},
        {nullptr, "save.dat.bad.4", "save.dat cannot be read; kept as save.dat.bad.4\n"},
        {nullptr, "save.dat.bad.5", "save.dat cannot be read; kept as save.dat.bad.5\n"},
        {nullptr, "save.dat.bad.5",
         "save.dat cannot be read; kept as save.dat.bad.5, replacing the one kept there (at "
         "most 5 are kept)\n"},
        {"save.dat.bad.2", "save.dat.bad.2", "save.dat cannot be read; kept as save.dat.bad.2\n"},
    };
    std::map<std::string, std::string> kept;
    int n = 0;
    for (const auto& d : damages) {
        const std::string damage = "damage " + std::to_string(++n);
        if (d.removedBefore) {
            std::filesystem::remove(d.removedBefore);
            kept.erase(d.removedBefore);
        }
        WorkingFolder::Write(kSaveFileName, damage);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadGame()) << damage;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), d.said) << damage;
        kept[d.keptAs] = damage;
        EXPECT_FALSE(WorkingFolder::Exists(kSaveFileName)) << damage;
        for (const auto& [name, bytes] : kept) EXPECT_EQ(WorkingFolder::Read(name), bytes) << damage;
        // The game goes on and saves afresh; that save loads and keeps nothing.
        ASSERT_TRUE(SaveGame()) << damage;
        EXPECT_TRUE(LoadGame()) << damage;
        for (const auto& [name, bytes] : kept) EXPECT_EQ(WorkingFolder::Read(name), bytes) << damage;
    }
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        files += name.starts_with("save.dat.bad");
    }
    EXPECT_EQ(files, kept.size()) << "no other name taken";

    std::filesystem::remove(kSaveFileName);
    EXPECT_FALSE(LoadGame());
    EXPECT_EQ(WorkingFolder::Read("save.dat.bad"), "damage 1") << "a missing save keeps nothing";
}

TEST_F(SaveFileTest, FailedSaveLeavesNoTemporaryFile) {
    std::filesystem::create_directories("save.dat/inside");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveGame());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("save.dat"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().filename() != kMessageLog) {
            EXPECT_EQ(entry.path().filename(), "save.dat");
        }
    }
}

// The temporary's name taken by a folder fails the save as surely as a full disk, even for
// root: the player is told and the old file stays.
TEST_F(SaveFileTest, AFailedSaveIsToldInABoxAndKeepsTheOldFile) {
    ASSERT_TRUE(SaveGame());
    const std::string old = WorkingFolder::Read(kSaveFileName);
    SetDistinctState();
    std::filesystem::create_directories(std::string(kSaveFileName) + ".tmp." +
                                        std::to_string(getpid()) + "/inside");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveGame());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(WorkingFolder::Read(kMessageLog),
              "Error\terror\tsave.dat could not be written: Is a directory.\n");
    EXPECT_EQ(WorkingFolder::Read(kSaveFileName), old);
}

// The box said at a start that leaves the save where it is, for the reason given.
std::string HeldBackBox(const std::string& why) {
    return "Error\terror\tsave.dat " + why + ". Nothing is saved over it in this run.\n";
}

// Every name under the working folder but the ones each start writes anew, with its bytes
// ("folder" for a folder).
std::map<std::string, std::string> FolderContents() {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        const std::string name = entry.path().lexically_relative(".").string();
        if (name == "messages.log" || name == kEffectOptionsFileName) continue;
        contents[name] = entry.is_directory() ? "folder" : WorkingFolder::Read(name);
    }
    return contents;
}

// A start, a race's save and the exit's save, in a child process. Root opens every file
// whatever its mode, so as root the child first takes an account of no one's, for which the
// modes hold as they do for a player. The child's wait status.
int RunOnce() {
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNoOne = 65534;
        const bool player = geteuid() != 0 || (setgroups(0, nullptr) == 0 &&
                                               setgid(kNoOne) == 0 && setuid(kNoOne) == 0);
        if (player) {
            InitGameData();
            SaveGame();
            SaveAtExit();
        }
        _exit(player ? 0 : 2);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return status;
}

// A save the run could not read stays as it was: one the player may not open (another
// account's) is not damaged, and a damaged one that could not be kept has no other copy. The
// start says so once, and neither a race's save nor the exit's writes over it.
TEST_F(SaveFileTest, ASaveLeftUnreadIsToldOnceAndNeverSavedOver) {
    SetDistinctState();
    ASSERT_TRUE(SaveGame());
    const std::string good = WorkingFolder::Read(kSaveFileName);
    const struct {
        const char* what;
        std::function<void()> lay;
        bool locked;  // the save's mode lets no one but root open it
        const char* why;
    } cases[] = {
        {"a save the player may not open",
         [&] { WorkingFolder::Write(kSaveFileName, good); }, true,
         "could not be read: Permission denied"},
        {"a damaged save with every kept name taken",
         [] {
             WorkingFolder::Write(kSaveFileName, "damage");
             for (const char* name :
                  {"save.dat.bad", "save.dat.bad.2", "save.dat.bad.3", "save.dat.bad.4"})
                 WorkingFolder::Write(name, std::string("kept as ") + name);
             std::filesystem::create_directories("save.dat.bad.5/inside");
         },
         false, "is damaged and could not be kept as save.dat.bad.5: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder run;
        std::filesystem::permissions(".", std::filesystem::perms::all);
        c.lay();
        const auto before = FolderContents();
        if (c.locked) chmod(kSaveFileName, 0);
        const int status = RunOnce();
        if (c.locked) chmod(kSaveFileName, 0600);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the run did not end as a player's: " << status;
        const auto after = FolderContents();
        std::vector<std::string> names, namesAfter;
        for (const auto& [name, bytes] : before) names.push_back(name);
        for (const auto& [name, bytes] : after) namesAfter.push_back(name);
        EXPECT_EQ(namesAfter, names);
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.contains(name) && after.at(name) == bytes) << name << " changed";
        EXPECT_EQ(WorkingFolder::Read(kMessageLog), HeldBackBox(c.why));
    }
}

// A FIFO no one writes to or a folder under the save's name does not open, at once: it stays as
// it is, told like any save that does not open, until a start finds it gone.
TEST_F(SaveFileTest, WhatIsNotARegularFileIsNoSave) {
    const struct {
        const char* what;
        std::function<int()> make;
        mode_t kind;
        const char* why;
    } cases[] = {
        {"a FIFO", [] { return mkfifo(kSaveFileName, 0600); }, S_IFIFO,
         "could not be read: No such device or address"},
        {"a folder", [] { return mkdir(kSaveFileName, 0700); }, S_IFDIR,
         "could not be read: Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder run;
        ASSERT_EQ(c.make(), 0);
        bool loaded = true;
        // An open that waits on the FIFO is freed by a writer, so the case fails rather than
        // hangs.
        int writer = -1;
        EXPECT_TRUE(testing_support::ReturnsBy(
            testing_support::kReturnsAtOnce, [&] { loaded = LoadGame(); },
            [&] { writer = open(kSaveFileName, O_WRONLY | O_NONBLOCK); }))
            << "the open waited";
        if (writer >= 0) close(writer);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(WorkingFolder::Exists(kEffectOptionsFileName)) << "start-up went on";
        EXPECT_FALSE(SaveGame());
        struct stat info {};
        EXPECT_EQ(lstat(kSaveFileName, &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
        EXPECT_FALSE(WorkingFolder::Exists("save.dat.bad"));
        EXPECT_EQ(WorkingFolder::Read(kMessageLog), HeldBackBox(c.why));

        std::filesystem::remove(kSaveFileName);
        EXPECT_FALSE(LoadGame());
        EXPECT_TRUE(SaveGame()) << "the next start saves again";
    }
}

// Whatever a CRC-valid file holds, what the game reads afterwards stays in range.
TEST_F(SaveFileTest, HostileButValidFilesLoadSafeValues) {
    std::mt19937 random(20261216);
    for (int round = 0; round < 200; ++round) {
        WorkingFolder::Write(kSaveFileName, SealedFile([&](SaveBlock& p) {
                                 for (size_t i = 8; i < save_layout::kCrc; ++i)
                                     p[i] = uint8_t(random());
                                 // Small numbers, just outside the ranges, are the likely faults.
                                 for (size_t i = 8; i < 284; i += 4)
                                     if (random() % 2) StoreLe32(&p[i], random() % 24 - 2);
                             }));
        ASSERT_TRUE(LoadGame()) << round;
        for (int32_t button : g_inputRecord.buttonMap) {
            EXPECT_GE(button, 0);
            EXPECT_LE(button, 9);
        }
        const COptionData& o = *g_optionData;
        const struct {
            const char* what;
            int value, low, high;
        } ranges[] = {
            {"resolution", o.GetResolution(), 0, 4},   {"frame rate", o.GetFrameRate(), 0, 5},
            {"show fps", o.GetShowFps(), 0, 1},        {"effect", o.GetEffectLevel(), 0, 4},
            {"target", o.GetEffectTarget(), 0, 1},     {"brightness", o.GetBrightness(), 1, 9},
            {"capable", o.GetEffectsCapable(), 0, 1},  {"volume", o.GetBgmVolume(), 0, 10},
            {"device", o.GetInputDevice(), 0, 1},      {"difficulty", o.GetDifficulty(), 0, 3},
            {"round", o.GetRoundIndex(), 0, 5},        {"light", o.GetLightPower(), 1, 5},
            {"mode", o.GetExRenderMode(), 0, 1},       {"view", o.GetViewMode(), 3, 5},
            {"minimap", o.GetShowMinimap(), 0, 1},
            {"performance", o.GetPerformanceLevel(), 0, 2},
        };
        for (const auto& r : ranges) {
            EXPECT_GE(r.value, r.low) << r.what << " in round " << round;
            EXPECT_LE(r.value, r.high) << r.what << " in round " << round;
        }
        for (int slot = 0; slot < kCourseBgmSlots; ++slot) {
            EXPECT_GE(o.GetCourseBgm(slot), 0);
            EXPECT_LE(o.GetCourseBgm(slot), 21);
        }
        EXPECT_LE(std::strlen(o.GetPlayerName()), 8u);
        EXPECT_LE(std::strlen(g_optionData->GetRaceHostAddress()), 17u);
        const int port = g_optionData->GetRacePort();
        EXPECT_TRUE(port >= 1 && port <= 65535) << port;
        // The performance level and the effect flags follow "EFFECT" whatever was stored.
        COptionData preset{};
        preset.SetEffectLevel(o.GetEffectLevel());
        EXPECT_EQ(o.GetPerformanceLevel(), preset.GetPerformanceLevel());
        for (int flag = 0; flag < kEffectFlagCount; ++flag)
            EXPECT_EQ(o.HasEffect(EffectFlag(flag)), preset.HasEffect(EffectFlag(flag)));
        if (HasFailure()) break;
    }
}

// A record list of a loaded file that breaks its rules goes back to the defaults on its own:
// the other half, the other courses and the other tables keep what the file held.
TEST_F(SaveFileTest, DamagedRecordListsTakeTheirDefaults) {
    const struct {
        const char* what;
        std::function<void(CCourseRecord&)> damage;
        bool raceHalf;
    } cases[] = {
        {"machine twice", [](CCourseRecord& r) { r.raceMachine[3] = r.raceMachine[4]; }, true},
        {"machine 15", [](CCourseRecord& r) { r.lapMachine[14] = 15; }, false},
        {"machine -1", [](CCourseRecord& r) { r.raceMachine[0] = -1; }, true},
        {"frames -1", [](CCourseRecord& r) { r.lapFrames[7] = -1; }, false},
        {"frames 36,001", [](CCourseRecord& r) { r.raceFrames[14] = 36001; }, true},
        {"offset 1000", [](CCourseRecord& r) { r.raceMsOffset[2] = 1000; }, true},
        {"offset -1", [](CCourseRecord& r) { r.lapMsOffset[0] = -1; }, false},
    };
    for (const auto& c : cases) {
        InstallDefaults();
        // Kept values: an order the game's own insertion can leave, the limits of the ranges.
        CCourseRecord kept = kDefaultCourseRecords[0];
        kept.raceFrames[0] = 36000;
        kept.raceMsOffset[0] = 999;
        kept.lapFrames[3] = 0;
        kept.raceDate[1] = 4000000000u;
        for (CourseRecordTable* table : {&g_gameState.allTimeRecords, &g_gameState.weekRecords,
                                         &g_gameState.previousWeekRecords})
            for (CCourseRecord& record : *table) record = kept;
        CCourseRecord damaged = kept;
        c.damage(damaged);
        g_gameState.weekRecords[5] = damaged;
        WorkingFolder::Write(kSaveFileName, SealedFile([](SaveBlock&) {}));
        InstallDefaults();
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(LoadGame()) << c.what;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("save.dat"), std::string::npos)
            << c.what;
        CCourseRecord expected = kept;
        const CCourseRecord& defaults = kDefaultCourseRecords[0];
        const size_t raceBytes = offsetof(CCourseRecord, lapMachine);
        if (c.raceHalf)
            std::memcpy(&expected, &defaults, raceBytes);
        else
            std::memcpy(reinterpret_cast<char*>(&expected) + raceBytes,
                        reinterpret_cast<const char*>(&defaults) + raceBytes,
                        sizeof expected - raceBytes);
        EXPECT_EQ(std::memcmp(&g_gameState.weekRecords[5], &expected, sizeof expected), 0)
            << c.what;
        for (int course = 0; course < kCourseCount; ++course) {
            EXPECT_EQ(std::memcmp(&g_gameState.allTimeRecords[course], &kept, sizeof kept), 0);
            EXPECT_EQ(std::memcmp(&g_gameState.previousWeekRecords[course], &kept, sizeof kept),
                      0);
            if (course != 5) {
                EXPECT_EQ(std::memcmp(&g_gameState.weekRecords[course], &kept, sizeof kept), 0);
            }
        }
    }
}

// The file's refinements are in force only when the loaded "EFFECT" is "MAX-QUALITY".
TEST_F(SaveFileTest, EffectOptionsHoldOnlyUnderMaxQuality) {
    const std::string ini =
        "[SECTION]\nENABLE=1\nBOOSTTAIL=2\nGLARE=2\nBLUR=1\nSPARK=2\nSMOKE=2\nMODIFICATION=1\n"
        "FOG=1\n[/SECTION]\n";
    for (int level : {3, 4}) {
        WorkingFolder::Write(kEffectOptionsFileName, ini);
        g_optionData->SetEffectLevel(level);
        ASSERT_TRUE(SaveGame());
        ASSERT_TRUE(LoadGame());
        EXPECT_EQ(GetEffectOptionEx().glare, level == 4 ? 2 : 3) << level;
        EXPECT_EQ(GetEffectOptionEx().enable, level == 4 ? 1 : 0) << level;
    }
}

TEST_F(SaveFileTest, NoSaveFileLeavesTheStateAndCreatesTheEffectOptions) {
    SetDistinctState();
    const Image distinct = OptionImage();
    EXPECT_FALSE(LoadGame());
    EXPECT_EQ(OptionImage(), distinct);
    EXPECT_TRUE(WorkingFolder::Exists(kEffectOptionsFileName));
    EXPECT_FALSE(WorkingFolder::Exists("save.dat.bad"));
}

}  // namespace

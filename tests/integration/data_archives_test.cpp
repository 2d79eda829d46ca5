// The real program loads its start-up packs from the generated archives; a missing or
// damaged archive ends start-up with the model-load failure message, a missing streamed
// track with the sound's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "options/option_data.h"
#include "packs/pack_directory.h"
#include "platform/file/file_read.h"
#include "save/save_file.h"
#include "support/saved_game.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

namespace {

// "The models failed to load.", as the message log writes it.
constexpr char kModelLoadFailed[] =
    "VLMR\terror\t\u30e2\u30c7\u30eb\u306e\u30ed\u30fc\u30c9\u306b\u5931\u6557\u3057\u307e\u3057"
    "\u305f\u3002";

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing_support::GameProcess;
using testing_support::TempDir;
using testing_support::XvfbServer;

constexpr int kFirstStartupPack = 48;
constexpr auto kLongAgo = std::chrono::hours(24 * 365);

// The first model pack start-up loads: its archive's file name.
fs::path FirstStartupArchive() {
    return fs::path(platform::NativePath(FindModelPackDesc(kFirstStartupPack)->file)).filename();
}

// Every data file but one linked into the folder.
void LinkAllBut(const fs::path& data, const fs::path& left) {
    for (const auto& entry : fs::directory_iterator(testing_support::GameDataDir()))
        if (entry.path().filename() != left)
            fs::create_symlink(entry.path(), data / entry.path().filename());
}

void LinkOtherArchives(const fs::path& data) {
    LinkAllBut(data, FirstStartupArchive());
}

// Runs the game over a data folder made by prepare, and returns its message log; inspect
// looks at the game's folder after the run.
std::string RunWithData(void (*prepare)(const fs::path& data), int& status,
                        void (*inspect)(const fs::path& folder) = nullptr) {
    XvfbServer server(1024, 768, false);
    EXPECT_TRUE(server.Started());
    TempDir dir;
    const fs::path data = fs::path(dir.Path()) / "data";
    fs::create_directory(data);
    prepare(data);
    GameProcess game(dir.Path(), {{"DISPLAY", server.Display()},
                                  {"VLMR_TEST_MESSAGE_LOG", dir.Path() + "/messages.txt"}});
    const auto exit = game.Wait(testing_support::kHangBound);
    EXPECT_TRUE(exit);
    status = exit.value_or(0);
    if (inspect) inspect(dir.Path());
    return testing_support::ReadWholeFile(dir.Path() + "/messages.txt");
}

}  // namespace

TEST(DataArchives, AMissingArchiveEndsStartupWithTheModelLoadMessage) {
    int status = 0;
    const std::string messages = RunWithData(LinkOtherArchives, status);
    EXPECT_NE(status, 0);
    EXPECT_NE(messages.find(kModelLoadFailed), std::string::npos) << messages;
}

TEST(DataArchives, AMissingStreamedTrackEndsStartupWithTheSoundMessage) {
    int status = 0;
    const std::string messages =
        RunWithData([](const fs::path& data) { LinkAllBut(data, "data859.dat"); }, status);
    EXPECT_NE(status, 0);
    EXPECT_NE(messages.find("TRVX Sound Ctrl"), std::string::npos) << messages;
    EXPECT_NE(messages.find("File not found, sample will now quit"), std::string::npos) << messages;
}

TEST(DataArchives, ATruncatedArchiveEndsStartupWithTheModelLoadMessage) {
    int status = 0;
    const std::string messages = RunWithData(
        [](const fs::path& data) {
            LinkOtherArchives(data);
            const std::string bytes = testing_support::ReadWholeFile(
                (fs::path(testing_support::GameDataDir()) / FirstStartupArchive()).string());
            std::ofstream(data / FirstStartupArchive(), std::ios::binary)
                .write(bytes.data(), std::streamsize(bytes.size() / 2));
        },
        status);
    EXPECT_NE(status, 0);
    EXPECT_NE(messages.find(kModelLoadFailed), std::string::npos) << messages;
}

// The save is loaded before the packs; a start-up that fails after it still writes it, with
// what it loaded rather than the defaults.
TEST(DataArchives, AFailedStartupStillWritesTheSaveItLoaded) {
    int status = 0;
    const std::string messages = RunWithData(
        [](const fs::path& data) {
            LinkOtherArchives(data);
            const fs::path folder = data.parent_path();
            ASSERT_TRUE(testing_support::WriteSilentSave(folder.string()));
            fs::last_write_time(folder / "save.dat", fs::file_time_type::clock::now() - kLongAgo);
        },
        status,
        [](const fs::path& folder) {
            const fs::path save = folder / "save.dat";
            ASSERT_TRUE(fs::exists(save));
            EXPECT_GT(fs::last_write_time(save), fs::file_time_type::clock::now() - kLongAgo / 2)
                << "written again";
            EXPECT_EQ(fs::file_size(save), 21896u);
            g_optionRecord.SetDefaults();
            g_optionData = &g_optionRecord;
            const fs::path previous = fs::current_path();
            fs::current_path(folder);
            const bool loaded = LoadGame();
            fs::current_path(previous);
            ASSERT_TRUE(loaded);
            EXPECT_EQ(g_optionData->GetBgmVolume(), 0) << "the loaded options, not the defaults";
        });
    EXPECT_NE(status, 0);
    EXPECT_NE(messages.find(kModelLoadFailed), std::string::npos) << messages;
}

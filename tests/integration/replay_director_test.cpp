// The demonstration of the real program filmed by the television director: an eight-car race
// is recorded headless and saved by the game's own code in the working folder, the program
// starts at the demonstration, and the first frame of every director cut is dumped. The cuts
// follow the game's random numbers, so the program starts from a pinned seed and with the
// coarse glare, whose taps take no draws: only the steps draw, and every run films the same
// cuts however many frames a loaded machine shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "app/game_random.h"
#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "input/control_mapping.h"
#include "input/input_devices.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "platform/gfx/x/texture.h"
#include "race/scene/race_scene.h"
#include "race/scene/race_state.h"
#include "race/records/replay_store.h"
#include "support/game_on_screen.h"
#include "support/render_fixture.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr int kRecordedCourse = 9;
constexpr int kMostSteps = 4800;

// An eight-car race on autopilot, run without a window in `folder`, saved as replay 0.
bool RecordEightCarReplay(const std::string& folder) {
    // The recording renderer works in a folder of its own: enter ours after it.
    render_test::RecordingRenderer renderer;
    if (renderer.Init() != 0) return false;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    CFontGroupManager fonts;
    fonts.Init(16);
    CFontGroupManager* savedFonts = g_fontGroups;
    g_fontGroups = &fonts;
    COptionData options{};
    options.SetDefaults();
    COptionData* savedOptions = g_optionData;
    g_optionData = &options;
    CReplayStore* savedStore = g_replayStore;
    g_replayStore = &g_replayStoreRecord;
    SetDefaultButtonMap();
    g_screenWidth = 640;
    g_screenHeight = 480;
    ResetGameState();
    GameSrand(3);
    setenv("VLMR_TEST_AUTOPILOT", "1", 1);
    g_gameState.scene = kSceneRace;
    g_gameState.course = kRecordedCourse;
    g_gameState.raceKind = 0;
    g_gameState.raceMode = 1;
    g_gameState.scenePhase = kPhaseInit;
    RaceSceneInit();
    for (int step = 0; step < kMostSteps && g_racePhase.current < kRaceResults; ++step) {
        LatchInputState();
        MapGameControls();
        RaceSceneUpdate();
    }
    RaceSceneExit();
    const bool saved = g_replayStore->SaveFile(0);
    unsetenv("VLMR_TEST_AUTOPILOT");
    g_replayStore = savedStore;
    g_optionData = savedOptions;
    g_fontGroups = savedFonts;
    fonts.Destroy();
    std::filesystem::current_path(previous);
    return saved;
}

// The first cuts are checked; the one after them shows they are written whole.
constexpr int kCheckedCuts = 12;

// The dumped cuts by their numbers, "cutNNNN_rowRR.png" or "cutNNNN_modeMM.png".
std::map<int, std::string> DumpedCuts(const std::string& folder) {
    std::map<int, std::string> cuts;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        int number = -1;
        if (entry.path().extension() == ".png" &&
            std::sscanf(name.c_str(), "cut%4d_", &number) == 1)
            cuts[number] = name;
    }
    return cuts;
}

// The coarse glare: "effectOptionEx.ini" switched on with GLARE=2.
void WriteCoarseGlare(const std::string& folder) {
    CEffectOptionEx coarse;
    coarse.SetDefaults();
    coarse.enable = 1;
    coarse.glare = 2;
    std::ofstream(folder + "/" + kEffectOptionsFileName, std::ios::binary) << coarse.Format();
}

// The spread of brightness over the picture: a flat picture has next to none.
double BrightnessSpread(const platform::TextureLevel& image) {
    double sum = 0, squares = 0;
    const size_t pixels = size_t(image.width) * image.height;
    for (size_t i = 0; i < pixels; ++i) {
        const double b = image.rgba[i * 4] + image.rgba[i * 4 + 1] + image.rgba[i * 4 + 2];
        sum += b;
        squares += b * b;
    }
    const double mean = sum / double(pixels);
    return std::sqrt(std::max(0.0, squares / double(pixels) - mean * mean));
}

class ReplayDirectorTest : public GameOnScreen {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSilentSave(work_.Path()));
        ASSERT_TRUE(RecordEightCarReplay(work_.Path()));
        ASSERT_TRUE(std::filesystem::exists(work_.Path() + "/replay00.dat"));
        WriteCoarseGlare(work_.Path());
        frames_ = work_.Path() + "/frames";
        std::filesystem::create_directories(frames_);
        Launch({{"SDL_AUDIODRIVER", "dummy"},
                {"VLMR_TEST_START_SCENE", "24"},
                {"VLMR_TEST_SEED", "1"},
                {"VLMR_TEST_FRAME_DUMP", frames_}});
    }
    std::string frames_;
};

TEST_P(ReplayDirectorTest, TheDemonstrationCutsBetweenCourseCamerasAndTransitionShots) {
    // Cuts come with the replay's steps, however long a loaded machine takes for them.
    const auto deadline = std::chrono::steady_clock::now() + kHangBound;
    std::map<int, std::string> cuts;
    while (std::chrono::steady_clock::now() < deadline && game_->Running()) {
        cuts = DumpedCuts(frames_);
        if (!cuts.empty() && cuts.rbegin()->first >= kCheckedCuts) break;
        std::this_thread::sleep_for(1s);
    }
    EXPECT_TRUE(game_->Running()) << ReadWholeFile(messages_);
    cuts.erase(cuts.lower_bound(kCheckedCuts), cuts.end());
    const std::string kept = TestOutputDir() + "/replay_director";
    std::filesystem::remove_all(kept);  // only this run's cuts
    std::filesystem::create_directories(kept);
    int rows = 0, modes = 0;
    for (const auto& [number, name] : cuts) {
        rows += name.find("_row") != std::string::npos;
        modes += name.find("_mode") != std::string::npos;
        std::ifstream in(frames_ + "/" + name, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        platform::TextureLevel image;
        ASSERT_EQ(platform::DecodePng(bytes.data(), bytes.size(), image), 0) << name;
        EXPECT_GT(BrightnessSpread(image), 20.0) << name << " is flat";
        std::filesystem::copy_file(frames_ + "/" + name, kept + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_GE(rows, 4);
    EXPECT_GE(modes, 4);
    EXPECT_EQ(ReadWholeFile(messages_), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, ReplayDirectorTest, ::testing::Values(ScreenSize{640, 480, 0}),
                         ScreenSizeName);

}  // namespace

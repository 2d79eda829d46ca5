// The series ending in the real program: a series from the main menu started at its ninth race
// (VLMR_TEST_LAST_SERIES_RACE) with the player leading, that race driven by the CPU over one lap,
// its pages passed, and the ending that replays it. Effect 19, the fanfare of machine 9's
// unlock, is heard through SDL's disk audio driver over the ending's mute, once, at the step of
// the unlock; "save.dat" keeps the unlock and the series clear of the machine driven; the
// race's lap counter is gone from the ending's picture. Pictures of the ending's overlay are
// kept in the test output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "options/option_data.h"
#include "race/car/machine_specs.h"
#include "support/game_on_screen.h"
#include "support/saved_game.h"
#include "support/sound/effect_samples.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr int kFanfare = 19;
constexpr int kUnlockedBySeries = 9;
constexpr size_t kOutputFrameBytes = 4;  // stereo, 16 bits
// The disk driver writes each buffer of 1024 frames as soon as it is mixed, so an effect started
// in a step is in the output at most the buffer being mixed after what was written by then.
constexpr size_t kOutputLatencyFrames = 2 * 1024;
// Steps are counted from 0, as the scene log counts them; the input log's line n + 1 is written
// as step n begins. The scene log's step is the one that left the scene before: the next sets
// up the ending and the one after is its frame 0, so the unlock at frame 2580 runs 2582 steps
// after the logged one.
constexpr size_t kUnlockStepAfterEntry = 2 + 2580;
// The CPU's lap of course 3, the ninth race's, among the seven rivals: 52.748 seconds in every
// run, the race steps being the same whatever the frames.
constexpr size_t kLapOfCourse3 = 3165;

// The lines of a growing log, counted from where the last count stopped.
class LineCounter {
public:
    explicit LineCounter(std::string path) : path_(std::move(path)) {}
    size_t Count() {
        std::ifstream in(path_, std::ios::binary);
        in.seekg(std::streamoff(read_));
        char buffer[65536];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            read_ += size_t(in.gcount());
            lines_ += size_t(std::count(buffer, buffer + in.gcount(), '\n'));
        }
        return lines_;
    }

private:
    std::string path_;
    size_t read_ = 0, lines_ = 0;
};

size_t OutputFrames(const std::string& audio) {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(audio, ec);
    return ec ? 0 : size_t(bytes) / kOutputFrameBytes;
}

// Where in the output the effect started by a step must lie: after what had been written
// before the step began, and no later than what was written once it was over, with the
// driver's latency.
struct OutputSpan {
    size_t first = 0, last = 0;
};

class SeriesEndingTest : public GameOnScreen {
protected:
    std::string Path(const std::string& name) const { return work_.Path() + "/" + name; }
    // Waits until the scene log shows the scene after `from` of its lines; the step of that
    // change, and the line after it as the next `from`.
    size_t ExpectScene(int scene, size_t& from, std::chrono::seconds timeout = 120s) {
        const auto lines = WaitForLines(Path("scenes.log"), from, [&](const auto& changes) {
            for (const std::string& change : changes)
                if (std::atoi(change.c_str()) == scene) return true;
            return false;
        }, timeout);
        EXPECT_TRUE(lines) << "scene " << scene << " never came\n"
                           << ReadWholeFile(Path("scenes.log")) << ReadWholeFile(messages_);
        if (!lines) return 0;
        for (const std::string& change : *lines) {
            ++from;
            if (std::atoi(change.c_str()) == scene)
                return size_t(std::atol(change.c_str() + change.find(' ')));
        }
        return 0;
    }
    void RunTo(size_t step, std::chrono::seconds timeout = 600s) {
        ASSERT_TRUE(WaitForSteps(Path("steps.log"), step, timeout)) << ReadWholeFile(messages_);
    }
    // Watches the output while the step runs: what was written before it began, and what was
    // written once it was over.
    OutputSpan SpanOfStep(size_t step) {
        LineCounter steps(Path("steps.log"));
        const std::string audio = Path("audio.raw");
        OutputSpan span;
        for (const auto end = std::chrono::steady_clock::now() + 600s;
             std::chrono::steady_clock::now() < end;) {
            const size_t before = OutputFrames(audio);
            const size_t logged = steps.Count();
            if (logged <= step) span.first = before;
            if (logged >= step + 2) {
                span.last = OutputFrames(audio) + kOutputLatencyFrames;
                return span;
            }
            std::this_thread::sleep_for(2ms);
        }
        ADD_FAILURE() << "step " << step << " never ran";
        return span;
    }
};

TEST_P(SeriesEndingTest, TheUnlockFanfareIsHeardOverTheEndingsMuteAndTheUnlockIsSaved) {
    // A fresh save has machines 0 to 10 open; one from before the series was won, 9 locked.
    ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution,
                                [] { LockMachine(*g_optionData, kUnlockedBySeries); }));
    ASSERT_TRUE(ReadSave(work_.Path()));
    ASSERT_FALSE(g_optionData->IsUnlocked(kUnlockedBySeries));
    Launch({{"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", Path("audio.raw")},
            {"VLMR_TEST_SILENT_STREAMS", "1"},
            {"VLMR_TEST_START_SCENE", "3"},
            {"VLMR_TEST_SCENE_LOG", Path("scenes.log")},
            {"VLMR_TEST_LAST_SERIES_RACE", "1"},
            {"VLMR_TEST_AUTOPILOT", "1,3,1"}});
    size_t scenes = 0;
    ExpectScene(3, scenes);
    keyboard_->Run(120);
    Press("Return");  // SERIES
    ExpectScene(16, scenes);
    keyboard_->Run(160);
    Press("Return");
    keyboard_->Run(30);
    Press("Return");
    const size_t race = ExpectScene(18, scenes);
    ASSERT_FALSE(HasFailure());

    // The countdown, the lap, the goal and the results run out by themselves; the race result
    // page after them waits for a press, which comes with three seconds to spare. (A press in
    // the race or at the goal would pause it.)
    RunTo(race + 2 + 240 + kLapOfCourse3 + 181 + 481 + 180);
    Keep(x_->GrabRoot(), "series_ending", "race_result_page");
    Press("Return");
    keyboard_->Run(120);
    Keep(x_->GrabRoot(), "series_ending", "standings_page");
    Press("Return");
    keyboard_->Run(120);
    Press("Return");  // NO SAVE
    const size_t ending = ExpectScene(23, scenes);
    ASSERT_FALSE(HasFailure());

    // By then the decide sound of "NO SAVE" has played out: the ending itself is silent, its
    // effects muted, its music a silent stream.
    RunTo(ending + 400);
    const size_t quietFrom = OutputFrames(Path("audio.raw"));
    const Screenshot credit = x_->GrabRoot();
    Keep(credit, "series_ending", "ending_credit");
    // The race's "01/01" stood at the top right, grey over the night sky; the ending counts no
    // laps.
    const auto greyText = [](uint32_t rgb) {
        const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
        return std::max({r, g, b}) - std::min({r, g, b}) < 24 && Brightness(rgb) > 180;
    };
    EXPECT_EQ(Count(credit, credit.width - 80, 100, 64, 30, greyText), 0)
        << "a lap counter under the title";
    const OutputSpan unlock = SpanOfStep(ending + kUnlockStepAfterEntry);
    RunTo(ending + kUnlockStepAfterEntry + 60);
    Keep(x_->GrabRoot(), "series_ending", "ending_fade");
    ExpectScene(1, scenes);
    keyboard_->Run(60);
    game_->Signal(SIGTERM);
    ASSERT_EQ(game_->Wait(90s), std::optional<int>(0));
    EXPECT_EQ(ReadWholeFile(messages_), "");

    const std::string raw = ReadWholeFile(Path("audio.raw"));
    std::vector<int16_t> out(raw.size() / sizeof(int16_t));
    std::memcpy(out.data(), raw.data(), out.size() * sizeof(int16_t));
    const std::optional<size_t> fanfare = FindEffectAlone(out, quietFrom, kFanfare);
    ASSERT_TRUE(fanfare) << "the fanfare alone, once, from the ending's credit to the title";
    RecordProperty("fanfare_frame", std::to_string(*fanfare));
    EXPECT_GE(*fanfare, unlock.first) << "not before the unlock's step";
    EXPECT_LE(*fanfare, unlock.last) << "as the unlock's step ran";

    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_TRUE(g_optionData->IsUnlocked(kUnlockedBySeries));
    EXPECT_TRUE(g_optionData->IsCourseCleared(g_machineDisplayOrder[0]))
        << "the series cleared in the machine driven, the first of the select";
}

INSTANTIATE_TEST_SUITE_P(Screens, SeriesEndingTest, ::testing::Values(ScreenSize{640, 480, 0}),
                         ScreenSizeName);

}  // namespace

// The real program, started with SDL's disk audio driver, plays an effect from its sound bank
// into the written audio, sample for sample, the title music from the logo on, and a race of
// eight machines without clipping.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/sound/effect_samples.h"
#include "support/game_on_screen.h"
#include "support/saved_game.h"
#include "support/sound/streamed_tracks.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

using namespace testing_support;

namespace {

constexpr int kCursorBeep = 33;
constexpr size_t kRate = 44100;

// Interleaved stereo 16-bit frames the real program wrote once it has written frames of them.
// The output from start-up until the music has played `frames` frames: the output runs from
// the start, and the logo with its music comes after a loading time a loaded machine stretches.
std::vector<int16_t> HearMusic(size_t frames) {
    XvfbServer server(640, 480, false);
    EXPECT_TRUE(server.Started());
    TempDir work;
    const std::string audio = work.Path() + "/audio.raw";
    GameProcess game(work.Path(), {{"DISPLAY", server.Display()},
                                   {"SDL_AUDIODRIVER", "disk"},
                                   {"SDL_DISKAUDIOFILE", audio},
                                   {"VLMR_TEST_MESSAGE_LOG", work.Path() + "/messages.txt"}});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    std::vector<int16_t> out;
    for (;;) {
        const std::string raw = testing_support::ReadWholeFile(audio);
        out.assign(raw.size() / 2, 0);
        std::memcpy(out.data(), raw.data(), out.size() * 2);
        const size_t start = FirstSound(out);
        if (start < out.size() && out.size() - start >= 2 * frames) {
            out.resize(start + 2 * frames);
            break;
        }
        if (!game.Running() || std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << testing_support::ReadWholeFile(work.Path() + "/messages.txt");
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(kHangBound), std::optional<int>(0));
    return out;
}

}  // namespace

TEST(SoundOutput, TheGamePlaysAnEffectThroughTheDiskDriver) {
    XvfbServer server(640, 480, false);
    ASSERT_TRUE(server.Started());
    TempDir work;
    const std::string audio = work.Path() + "/audio.raw";
    GameProcess game(work.Path(), {{"DISPLAY", server.Display()},
                                   {"SDL_AUDIODRIVER", "disk"},
                                   {"SDL_DISKAUDIOFILE", audio},
                                   {"VLMR_TEST_SILENT_STREAMS", "1"},
                                   {"VLMR_TEST_PLAY_SOUND", std::to_string(kCursorBeep)},
                                   {"VLMR_TEST_MESSAGE_LOG", work.Path() + "/messages.txt"}});
    // Two seconds of stereo 16-bit output, written in real time.
    const auto deadline = std::chrono::steady_clock::now() + testing_support::kHangBound;
    std::error_code ec;
    while (std::filesystem::file_size(audio, ec) < 2 * 44100 * 4 || ec) {
        ASSERT_TRUE(game.Running())
            << testing_support::ReadWholeFile(work.Path() + "/messages.txt");
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    game.Signal(SIGTERM);
    ASSERT_EQ(game.Wait(kHangBound), std::optional<int>(0));

    const std::string raw = testing_support::ReadWholeFile(audio);
    std::vector<int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    EXPECT_TRUE(FindEffectAlone(out, 0, kCursorBeep)) << "only the one effect plays, once";
}

TEST(SoundOutput, WithoutAnyAudioDeviceTheGameRunsSilently) {
    XvfbServer server(640, 480, false);
    ASSERT_TRUE(server.Started());
    TempDir work;
    const std::string messages = work.Path() + "/messages.txt";
    GameProcess game(work.Path(), {{"DISPLAY", server.Display()},
                                   {"SDL_AUDIODRIVER", "no-such-driver"},
                                   {"VLMR_TEST_PLAY_SOUND", std::to_string(kCursorBeep)},
                                   {"VLMR_TEST_INPUT_LOG", work.Path() + "/steps.log"},
                                   {"VLMR_TEST_MESSAGE_LOG", messages}});
    XConnection x(server.Display());
    ASSERT_TRUE(x.Open());
    ASSERT_TRUE(x.WaitForWindow("Velmorant Ver 2.10QX-A", kHangBound))
        << testing_support::ReadWholeFile(messages);
    // Into its loop: the sound and the effect were started before the first step.
    ASSERT_TRUE(WaitForLines(work.Path() + "/steps.log", 0,
                             [](const auto& steps) { return !steps.empty(); },
                             kHangBound));
    ASSERT_TRUE(game.Running());
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(kHangBound), std::optional<int>(0));
    EXPECT_EQ(testing_support::ReadWholeFile(messages), "") << "no message box";
}

TEST(SoundOutput, TheTitleMusicPlaysFromTheLogoOnAsItDoesOffline) {
    const std::vector<int16_t> heard = HearMusic(8 * kRate);
    ASSERT_FALSE(heard.empty());
    const size_t start = FirstSound(heard);
    const size_t span = heard.size() - start;
    const std::vector<int16_t> track = RenderStreamedTrack(0, span / 2 + kRate);
    const size_t trackStart = FirstSound(track);
    ASSERT_LE(trackStart + span, track.size());
    int peak = 0;
    for (size_t i = 0; i < span; ++i) {
        ASSERT_NEAR(heard[start + i], track[trackStart + i], 2) << "sample " << i;
        ASSERT_NE(std::abs(int(heard[start + i])), 32768) << "unclipped";
        peak = std::max(peak, std::abs(int(heard[start + i])));
    }
    EXPECT_GT(peak, 2000) << "heard at the track's own level";
}

// A free race of eight machines on autopilot, course music and all: the engines, the boosts and
// the crashes of the whole field at once are the loudest the game gets. The mix bends under
// full scale there instead of clipping, and its loudest second is as loud as the clipped mix
// was (-8.4 dBFS, with 1835 samples at full scale, measured over the same race before the mix had
// headroom).
TEST(SoundOutput, ARaceOfEightMachinesBoostingNeverClips) {
    using namespace std::chrono_literals;
    // At 1024x768 a software renderer draws about 25 frames a second, and the effects of the
    // steps that one frame runs start together.
    XvfbServer server(1024, 768, true);
    TempDir work;
    ASSERT_TRUE(WriteSilentSave(work.Path(), 2));
    const std::string audio = work.Path() + "/audio.raw";
    const std::string steps = work.Path() + "/steps.log";
    LaunchedGame game;
    LaunchGame(server, work.Path(),
               {{"SDL_AUDIODRIVER", "disk"},
                {"SDL_DISKAUDIOFILE", audio},
                {"VLMR_TEST_FREE_RACE", "1"},
                {"VLMR_TEST_AUTOPILOT", "1,9,1"}},
               game);
    ASSERT_FALSE(HasFatalFailure());
    // The title, "Time Attack" (a free race under the switch), and the race.
    for (size_t step : {60, 220, 280}) {
        ASSERT_TRUE(WaitForSteps(steps, step, kHangBound)) << ReadWholeFile(game.messages);
        game.keyboard->Press("Return");
    }
    // The countdown's 240 steps, the lap's 2020 or so and the goal's 180.
    ASSERT_TRUE(WaitForSteps(steps, ReadLines(steps).size() + 240 + 2020 + 180, 300s))
        << ReadWholeFile(game.messages);
    game.game->Signal(SIGTERM);
    ASSERT_EQ(game.game->Wait(kHangBound), std::optional<int>(0));

    const std::string raw = ReadWholeFile(audio);
    std::vector<int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    int peak = 0;
    size_t fullScale = 0;
    for (int16_t v : out) {
        peak = std::max(peak, std::abs(int(v)));
        fullScale += std::abs(int(v)) >= 32767;
    }
    // The loudest second, in steps of a tenth.
    const size_t second = 2 * kRate;
    double sum = 0, loudest = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        sum += double(out[i]) * out[i];
        if (i >= second) sum -= double(out[i - second]) * out[i - second];
        if (i + 1 >= second && (i + 1) % (second / 10) == 0) loudest = std::max(loudest, sum);
    }
    const double loudestDb = 20 * std::log10(std::sqrt(loudest / double(second)) / 32767);
    RecordProperty("peak", peak);
    RecordProperty("loudest_second_dbfs", std::to_string(loudestDb));
    ASSERT_GT(out.size(), 40 * second) << "the whole race was heard";
    EXPECT_EQ(fullScale, 0u) << "samples at full scale; the peak was " << peak;
    EXPECT_GT(loudestDb, -8.4 - 3) << "as loud as it was";
}

// The real program from the title's "Time Attack" into a race: the countdown seen and heard,
// driving with Z, the three views, the pause menu's retry and exit, and with the CPU at the
// wheel one lap of the shortest course to the goal, the results, the replay-save menu and the
// retry prompt, saving the replay once; what the race leaves in the game's folder ("record.txt"
// and the replay file) is read back with the game's own code. Screenshots are kept in the test
// output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "app/game_state.h"
#include "options/option_data.h"
#include "race/records/record_code.h"
#include "race/records/replay_store.h"
#include "save/crc32.h"
#include "save/save_file.h"
#include "support/sound/effect_samples.h"
#include "support/saved_game.h"
#include "support/screen_checks.h"
#include "support/sound/streamed_tracks.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr char kTitle[] = "Velmorant Ver 2.10QX-A";
constexpr int kCountSound = 72, kStartSound = 71, kPauseSound = 3;
constexpr int kCourseTrack = 1, kGoalTrack = 2;  // rows of the streamed track table
constexpr int kRate = 44100;

// The program with the disk audio driver and a step log, driven through xdotool.
class RaceRun {
public:
    // resolution: the option's index (0 640×480, 2 1024×768), the screen made to match.
    explicit RaceRun(const std::string& autopilot = "", int resolution = 0)
        : server_(resolution == 2 ? 1024 : 640, resolution == 2 ? 768 : 480, true),
          audio_(work_.Path() + "/audio.raw"), steps_(work_.Path() + "/steps.log"),
          messages_(work_.Path() + "/messages.txt") {
        EXPECT_TRUE(server_.Started());
        EXPECT_TRUE(WriteSilentSave(work_.Path(), resolution));
        std::map<std::string, std::string> env = {{"DISPLAY", server_.Display()},
                                                  {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                                  {"SDL_AUDIODRIVER", "disk"},
                                                  {"SDL_DISKAUDIOFILE", audio_},
                                                  {"VLMR_TEST_INPUT_LOG", steps_},
                                                  {"VLMR_TEST_MESSAGE_LOG", messages_}};
        if (!autopilot.empty()) env["VLMR_TEST_AUTOPILOT"] = autopilot;
        game_ = std::make_unique<GameProcess>(work_.Path(), env);
        x_ = std::make_unique<XConnection>(server_.Display());
        keyboard_ = std::make_unique<Keyboard>(server_.Display(), steps_);
    }

    // Up to the title menu with "Time Attack" chosen, then into the race.
    void StartTimeAttack() {
        ASSERT_TRUE(x_->Open());
        const auto window = x_->WaitForWindow(kTitle, kHangBound);
        ASSERT_TRUE(window) << ReadWholeFile(messages_);
        ASSERT_TRUE(Focus(server_.Display(), *window));
        At(60, "Return");
        At(220, "Return");
        At(280, "Return");
    }
    // From the title picture: its items, "EXIT", and the program ends well.
    void ExitFromTheTitle() {
        After(10, "Return");
        After(40, "Up");
        After(20, "");
        // "EXIT" ends the program, which logs no step after it to show the press: held until then.
        Hold("Return");
        const auto status = game_->Wait(kHangBound);
        Release("Return");
        ASSERT_TRUE(status) << "still running after \"EXIT\"";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(Messages(), "");
    }
    // Waits until the program has logged this many fixed steps.
    bool WaitForSteps(size_t count) const {
        const auto end = std::chrono::steady_clock::now() + kHangBound;
        while (std::chrono::steady_clock::now() < end) {
            if (Steps() >= count) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    size_t Steps() const {
        std::ifstream in(steps_);
        size_t lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }
    void At(size_t step, const std::string& key) {
        ASSERT_TRUE(WaitForSteps(step)) << ReadWholeFile(messages_);
        if (!key.empty()) Tap(key);
    }
    // Waits the steps, then taps the key (none for an empty name).
    void After(size_t steps, const std::string& key) { At(Steps() + steps, key); }
    // A press the program has read, however slowly it runs: a key of the input record until a
    // logged step shows it, briefly enough that a menu's cursor moves once; another key for the
    // steps of a frame.
    void Tap(const std::string& key) {
        if (kKeyEvents.contains(key))
            keyboard_->PressBriefly(key);
        else
            keyboard_->Tap(key);
    }
    void Hold(const std::string& key) { keyboard_->Hold(key); }
    void Release(const std::string& key) { keyboard_->Release(key); }
    Screenshot Shot(const std::string& name) const {
        const Screenshot shot = x_->GrabRoot();
        const std::string folder = TestOutputDir() + "/race_flow";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(WritePng(shot, folder + "/" + name + ".png"));
        return shot;
    }
    std::string Messages() const { return ReadWholeFile(messages_); }
    const std::string& Folder() const { return work_.Path(); }
    // The output as written: interleaved stereo frames.
    std::vector<int16_t> Stereo() const {
        const std::string raw = ReadWholeFile(audio_);
        std::vector<int16_t> stereo(raw.size() / 4 * 2);
        std::memcpy(stereo.data(), raw.data(), stereo.size() * 2);
        return stereo;
    }
    // The left channel of the output.
    std::vector<float> Audio() const {
        const std::vector<int16_t> stereo = Stereo();
        std::vector<float> left(stereo.size() / 2);
        for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
        return left;
    }

private:
    XvfbServer server_;
    TempDir work_;
    std::string audio_, steps_, messages_;
    std::unique_ptr<GameProcess> game_;
    std::unique_ptr<XConnection> x_;
    std::unique_ptr<Keyboard> keyboard_;
};

// Where a streamed track begins in the output, searched from one second to another: the best
// normalised cross-correlation of its opening (left channel); -1 when nothing matches.
struct TrackHeard {
    long at = -1;
    double match = 0;
};
TrackHeard FindTrack(const std::vector<float>& out, const std::vector<float>& opening,
                     double from, double to) {
    const size_t n = opening.size();
    double ee = 0;
    for (float v : opening) ee += double(v) * v;
    TrackHeard best;
    const size_t first = size_t(std::max(0.0, from) * kRate);
    const size_t last = std::min(size_t(to * kRate), out.size() > n ? out.size() - n : 0);
    for (size_t at = first; at < last; ++at) {
        double eo = 0, oo = 0;
        for (size_t i = 0; i < n; ++i) {
            eo += double(opening[i]) * out[at + i];
            oo += double(out[at + i]) * out[at + i];
        }
        const double r = oo > 0 ? eo / std::sqrt(ee * oo) : 0;
        if (r > best.match) best = {long(at), r};
    }
    return best;
}

// The frame of the output at which a streamed track, rendered offline, starts when the output
// holds its stretch from `skip` frames in sample for sample (both channels), searched from one
// second to another; -1 when it does not. A stretch past the track's opening, so the effects that
// ring on where it starts do not hide it, and long enough that a repeated beat cannot stand in.
long FindTrackExactly(const std::vector<int16_t>& out, const std::vector<int16_t>& track,
                      size_t skip, size_t frames, double from, double to) {
    const size_t start = FirstSound(track) / 2 + skip;
    if (2 * (start + frames) > track.size()) return -1;
    const int16_t* stretch = track.data() + 2 * start;
    const size_t first = size_t(std::max(0.0, from) * kRate) + skip;
    const size_t last = std::min(size_t(to * kRate) + skip,
                                 out.size() / 2 > frames ? out.size() / 2 - frames : 0);
    for (size_t at = first; at < last; ++at) {
        size_t i = 0;
        while (i < 2 * frames && std::abs(int(out[2 * at + i]) - int(stretch[i])) <= 2) ++i;
        if (i == 2 * frames) return long(at - skip);
    }
    return -1;
}

// The opening of a track's left channel as the stream player plays it offline.
std::vector<float> TrackOpening(int row) {
    constexpr size_t kOpening = 4096;
    const std::vector<int16_t> stereo = RenderStreamedTrack(row, kRate);
    const size_t start = FirstSound(stereo) / 2;
    std::vector<float> left(kOpening);
    for (size_t i = 0; i < kOpening && 2 * (start + i) < stereo.size(); ++i)
        left[i] = stereo[2 * (start + i)];
    return left;
}

// The share of pixels that differ clearly between two pictures.
double Difference(const Screenshot& a, const Screenshot& b) {
    if (a.width != b.width || a.height != b.height) return 1;
    size_t differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            int d = 0;
            for (int shift : {0, 8, 16}) d += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF));
            differ += d > 60;
        }
    return double(differ) / (double(a.width) * a.height);
}

TEST(RaceFlow, TimeAttackCountdownDrivingViewsPauseRetryAndExit) {
    RaceRun run;
    run.StartTimeAttack();
    // The race logs steps from its first one: the countdown runs 240 of them.
    ASSERT_TRUE(run.WaitForSteps(run.Steps() + 100));
    const Screenshot countdown = run.Shot("countdown");
    ASSERT_TRUE(run.WaitForSteps(run.Steps() + 180));
    run.Hold("z");
    ASSERT_TRUE(run.WaitForSteps(run.Steps() + 300));
    const Screenshot driving = run.Shot("driving");
    EXPECT_GT(Difference(countdown, driving), 0.05) << "the car has moved on";
    Screenshot last = driving;
    for (const char* view : {"view_chase", "view_cockpit", "view_speed_chase"}) {
        run.Tap("w");
        ASSERT_TRUE(run.WaitForSteps(run.Steps() + 40));
        const Screenshot shot = run.Shot(view);
        EXPECT_GT(Difference(last, shot), 0.05) << view;
        last = shot;
    }
    run.Release("z");
    run.After(30, "Escape");
    run.After(30, "Down");
    run.After(10, "Return");  // retry: the countdown again
    ASSERT_TRUE(run.WaitForSteps(run.Steps() + 300));
    run.After(30, "Escape");
    run.After(30, "Down");
    run.After(10, "Down");
    run.After(10, "Return");  // exit to the title
    run.After(120, "");
    run.ExitFromTheTitle();

    // Both countdowns and both pauses, heard in their order. The steps they play at are the race
    // scene's own (its unit test); the output's clock is the audio thread's, which a loaded
    // machine lets drift from the game's steps either way, so the gaps between them are not
    // weighed here.
    const std::vector<float> out = run.Audio();
    std::vector<std::pair<double, char>> heard;
    for (const auto& [id, mark, threshold] :
         {std::tuple{kCountSound, 'c', 0.8}, {kStartSound, 's', 0.8}, {kPauseSound, 'p', 0.3}})
        for (double t : FindEffect(out, id, threshold)) heard.push_back({t, mark});
    std::sort(heard.begin(), heard.end());
    std::string order;
    for (const auto& sound : heard) order += sound.second;
    // The first pause rings over the fading engine of a car at full throttle.
    EXPECT_EQ(order, "cccspcccsp") << "3, 2, 1, start and pause, in the race and its retry";
}

// Works in a folder for the lifetime of the object, as the game does in its own.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

TEST(RaceFlow, OneLapOnAutopilotToTheGoalResultsAndBackToTheTitle) {
    RaceRun run("1,9,1");
    run.StartTimeAttack();
    // One lap of course 9 takes the CPU about 2000 steps after the 240 of the countdown; the
    // goal holds for 180 steps and the results for 480 more.
    const size_t race = run.Steps();
    ASSERT_TRUE(run.WaitForSteps(race + 100));
    const Screenshot start = run.Shot("autopilot_countdown");
    constexpr size_t kGoal = 240 + 2020;
    ASSERT_TRUE(run.WaitForSteps(race + kGoal + 90));
    const Screenshot goal = run.Shot("goal");
    EXPECT_GT(Difference(start, goal), 0.05);
    run.At(race + kGoal + 180 + 200, "Return");  // skips the results
    run.After(30, "");
    run.Shot("replay_save");
    run.After(10, "Down");
    run.After(10, "Return");  // "DATA00"
    run.After(70, "");
    run.Shot("retry_prompt");
    run.After(10, "Return");  // "NO"
    run.After(150, "");
    run.Shot("title");
    run.ExitFromTheTitle();

    // "record.txt" holds the code of the records the game saved at its exit.
    InFolder folder(run.Folder());
    COptionData options{};
    options.SetDefaults();
    COptionData* const savedOptions = g_optionData;
    g_optionData = &options;
    ASSERT_TRUE(LoadGame());
    const std::string binary = ReadWholeFile(GameBinary());
    EXPECT_EQ(ReadWholeFile(kRecordFileName),
              BuildRecordCode(options.GetPlayerName(), Crc32(binary.data(), binary.size())));
    g_optionData = savedOptions;

    // The replay loads whole and shows in the list, as the race left it.
    auto replays = std::make_unique<CReplayStore>();
    replays->BuildList();
    const CReplayListEntry& entry = replays->GetListEntry(0);
    EXPECT_EQ(entry.course, 9);
    EXPECT_EQ(entry.raceKind, 1);
    EXPECT_STREQ(entry.name, options.GetPlayerName());
    EXPECT_GT(entry.raceFrames, 1500);
    EXPECT_EQ(replays->GetListEntry(1).machine, -1);
    ASSERT_TRUE(replays->LoadFile(0, false, kReplayPlayback)) << replays->GetLoadError();
    EXPECT_TRUE(replays->IsLoaded());
    EXPECT_GT(replays->GetFrameCount(), int32_t(kGoal));
    EXPECT_EQ(std::filesystem::file_size("replay00.dat"), 3200344u);

    // The course music from the end of the countdown, the goal music from the goal. The last
    // beep of the countdown marks the start: the start sound itself rings under the CPU's engine
    // at full throttle, which can drown it when a loaded machine bunches the steps. The output's
    // clock is the audio thread's, which a loaded machine lets drift from the game's steps, so
    // each is searched for from that beep on rather than at the time the steps would take.
    const std::vector<float> out = run.Audio();
    const std::vector<double> counts = FindEffect(out, kCountSound);
    ASSERT_EQ(counts.size(), 3u) << "3, 2, 1";
    const double lastBeep = counts[2], end = double(out.size()) / kRate;
    const TrackHeard courseMusic = FindTrack(out, TrackOpening(kCourseTrack), lastBeep, lastBeep + 6);
    EXPECT_GT(courseMusic.match, 0.5) << "course music after the countdown";
    // The goal's effects ring on over the first of the goal music; after them it plays alone,
    // exactly as it does offline.
    const std::vector<int16_t> goalTrack = RenderStreamedTrack(kGoalTrack, 5 * kRate);
    const long goalMusic =
        FindTrackExactly(run.Stereo(), goalTrack, 3 * kRate / 2, 2 * kRate, lastBeep, end);
    EXPECT_GE(goalMusic, 0) << "goal music at the goal, sample for sample";
}

// The HUD in the game's art at both screen sizes: the countdown numeral, the times and laps
// while racing, the minimap twice a few seconds apart (its markers move with the cars), the
// goal banner and the results page. Each picture is kept to be looked at. A test for each
// screen size, by its "RESOLUTION" option.
class RaceFlowHud : public testing::TestWithParam<int> {};

TEST_P(RaceFlowHud, CountdownRacingMinimapGoalAndResults) {
    const int resolution = GetParam();
    RaceRun run("1,9,1", resolution);
    run.StartTimeAttack();
    const std::string size = resolution == 2 ? "1024" : "640";
    const size_t race = run.Steps();
    ASSERT_TRUE(run.WaitForSteps(race + 90));
    const Screenshot countdown = run.Shot("hud_countdown_" + size);
    ASSERT_TRUE(run.WaitForSteps(race + 240 + 600));
    const Screenshot early = run.Shot("hud_racing_" + size);
    ASSERT_TRUE(run.WaitForSteps(race + 240 + 840));
    const Screenshot later = run.Shot("hud_minimap_later_" + size);
    // The map's corner of the screen changes as the markers move.
    const int w = early.width, h = early.height;
    double changed = 0;
    int pixels = 0;
    for (int y = h / 2; y < h; ++y)
        for (int x = w * 5 / 8; x < w; ++x, ++pixels)
            changed += std::abs(int((early.At(x, y) >> 8) & 0xFF) - int((later.At(x, y) >> 8) & 0xFF)) > 40;
    EXPECT_GT(changed / pixels, 0.0005);
    EXPECT_GT(Difference(countdown, early), 0.05);
    constexpr size_t kGoal = 240 + 2020;
    ASSERT_TRUE(run.WaitForSteps(race + kGoal + 90));
    run.Shot("hud_goal_" + size);
    ASSERT_TRUE(run.WaitForSteps(race + kGoal + 180 + 120));
    run.Shot("hud_results_" + size);
    run.At(race + kGoal + 180 + 200, "Return");
    run.After(30, "");
    run.Shot("hud_replay_save_" + size);
}

INSTANTIATE_TEST_SUITE_P(BothScreenSizes, RaceFlowHud, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? "1024x768" : "640x480";
                         });

}  // namespace

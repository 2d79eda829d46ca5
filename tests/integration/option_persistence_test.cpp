// What the option screens store reaches "save.dat" and the next start of the real program:
// the resolution changes the back buffer only at the restart while SHOW FPS shows at once, HARD
// and "5 ROUND" come back on the game options, a pad button given to ACCELERATOR on the virtual
// pad survives Escape and accelerates after the restart, Escape on the video options keeps the old
// resolution, and the music volume and a course's BGM file are heard in the next race. The menus'
// effects are found in the disk driver's output, the streamed tracks silenced.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "input/control_mapping.h"
#include "options/option_data.h"
#include "support/sound/effect_samples.h"
#include "support/game_on_screen.h"
#include "support/saved_game.h"
#include "support/sound/wave_images.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

constexpr int kRate = 44100;
constexpr int kCursorBeep = 33, kDecide = 20, kBack = 78, kValueChange = 3, kAssign = 23;

class OptionPersistenceTest : public GameOnScreen {
protected:
    // listen: the disk audio driver writes the output, the streamed tracks silenced, and the
    // virtual pad is attached; more holds further switches.
    void Start(const std::string& scene, bool listen = false,
               std::map<std::string, std::string> more = {}) {
        frames_ = work_.Path() + "/frames" + std::to_string(++starts_);
        audio_ = work_.Path() + "/audio" + std::to_string(starts_) + ".raw";
        pad_ = work_.Path() + "/pad.txt";
        std::filesystem::create_directories(frames_);
        std::ofstream(pad_, std::ios::trunc).flush();
        std::map<std::string, std::string> env = std::move(more);
        env["VLMR_TEST_FRAME_DUMP"] = frames_;
        env["SDL_AUDIODRIVER"] = "dummy";
        if (listen) {
            env["SDL_AUDIODRIVER"] = "disk";
            env["SDL_DISKAUDIOFILE"] = audio_;
            env["VLMR_TEST_SILENT_STREAMS"] = "1";
            env["VLMR_TEST_PAD"] = pad_;
        }
        if (!scene.empty()) env["VLMR_TEST_START_SCENE"] = scene;
        Launch(env);
        WaitForScreen([](const Screenshot& s) { return LogoShown(s); }, kHangBound);
        Press("Return");  // past the logo
        keyboard_->Run(120);
    }
    // The studio logo on black, after the loading screens.
    static bool LogoShown(const Screenshot& s) {
        return Lit(s) > 1000 &&
               Count(s, 0, 0, s.width, 40, [](uint32_t rgb) { return rgb != 0; }) == 0;
    }
    static int Lit(const Screenshot& s) {
        return Count(s, 0, 0, s.width, s.height, [](uint32_t rgb) { return Brightness(rgb) > 90; });
    }
    void Presses(std::initializer_list<const char*> keys) {
        for (const char* key : keys) Press(key);
    }
    // A line for the virtual pad, then the steps for the program to read it.
    void Pad(const std::string& line, size_t steps = 20) {
        std::ofstream(pad_, std::ios::app) << line << "\n";
        keyboard_->Run(steps);
    }
    // The left channel of what the last start wrote.
    std::vector<float> Heard() const {
        const std::string raw = ReadWholeFile(audio_);
        std::vector<int16_t> stereo(raw.size() / 2);
        std::memcpy(stereo.data(), raw.data(), stereo.size() * 2);
        std::vector<float> left(stereo.size() / 2);
        for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
        return left;
    }
    // When each effect was heard, sample for sample, in the order given: the first start of each
    // after the one before.
    static void ExpectEffectsInOrder(const std::vector<float>& out,
                                     std::initializer_list<int> ids) {
        double last = -1;
        for (int id : ids) {
            const std::vector<double> found = FindEffect(out, id, 0.95);
            const auto next =
                std::find_if(found.begin(), found.end(), [&](double t) { return t > last; });
            ASSERT_NE(next, found.end()) << "effect " << id << " after " << last << " s";
            last = *next;
        }
    }
    // The number of steps logged from line `from` on that hold the field.
    int StepsWith(size_t from, const std::string& field) const {
        const std::vector<std::string> steps = ReadLines(work_.Path() + "/steps.log");
        int n = 0;
        for (size_t i = from; i < steps.size(); ++i) n += steps[i].find(field) != std::string::npos;
        return n;
    }
    size_t StepsSoFar() const { return ReadLines(work_.Path() + "/steps.log").size(); }
    // The back buffer's size, as the first start-up picture was dumped.
    std::pair<int, int> BackBufferSize() const {
        const std::string png = ReadWholeFile(frames_ + "/frame0000.png");
        if (png.size() < 24) return {0, 0};
        const auto word = [&](size_t at) {
            return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 |
                   int(uint8_t(png[at + 2])) << 8 | int(uint8_t(png[at + 3]));
        };
        return {word(16), word(20)};
    }
    XConnection::Geometry WindowGeometry() {
        const auto geometry = x_->GetGeometry(window_);
        EXPECT_TRUE(geometry);
        return geometry.value_or(XConnection::Geometry{});
    }
    void ExpectQuitsCleanly() {
        const auto status = game_->Wait(kHangBound);
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(ReadWholeFile(messages_), "");
    }

    std::string frames_, audio_, pad_;
    int starts_ = 0;
};

TEST_P(OptionPersistenceTest, APadButtonForTheAcceleratorSurvivesEscapeAndDrivesAfterTheRestart) {
    ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution));
    Start("5", true);  // the option menu
    Press("Return");   // its controller item
    keyboard_->Run(60);
    Pad("button 4 1", 60);  // on DEVICE: the cursor moves to ACCELERATOR, the device kept
    Press("Return");    // with button 4 held: ACCELERATOR takes it, the cursor moves on
    Pad("button 4 0");
    Press("Up");  // back on ACCELERATOR
    keyboard_->Run(20);
    Keep(x_->GrabRoot(), "option_persistence", "accelerator_on_button_5");
    Press("Escape");
    ExpectQuitsCleanly();
    ExpectEffectsInOrder(Heard(), {kDecide, kAssign, kAssign, kCursorBeep});
    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_EQ(g_inputRecord.buttonMap[kButtonAccelerator], 4);
    EXPECT_EQ(g_inputRecord.buttonMap[kButtonBrake], 3) << "one row assigned";
    EXPECT_EQ(g_optionData->GetInputDevice(), 0);

    // The classic screen shows the same map; its device toggles there and back.
    Start("6", true);
    Keep(x_->GrabRoot(), "option_persistence", "classic_controller_after_restart");
    // HANDLE, then JOYPAD again, their sounds far enough apart to be heard as two; then EXIT.
    Press("Right");
    keyboard_->Run(40);
    Presses({"Left", "Up", "Return"});
    keyboard_->Run(100);
    Presses({"Up", "Return"});  // the classic main menu's quit item
    ExpectQuitsCleanly();
    ExpectEffectsInOrder(Heard(), {kValueChange, kValueChange, kCursorBeep});
    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_EQ(g_optionData->GetInputDevice(), 0);
    EXPECT_EQ(g_inputRecord.buttonMap[kButtonAccelerator], 4);

    // From the title: the controller options show "BUTTON  5", their EXIT leads back, and in the
    // race button 4 accelerates while the old button 2 no longer does.
    Start("", true);
    Press("Return");
    keyboard_->Run(30);
    Presses({"Down", "Return"});  // "Controller Option"
    keyboard_->Run(60);
    Keep(x_->GrabRoot(), "option_persistence", "controller_options_after_restart");
    Presses({"Up", "Return"});  // EXIT, the list wrapping
    keyboard_->Run(120);
    Press("Return");
    keyboard_->Run(30);
    Press("Return");  // "Time Attack"
    keyboard_->Run(300);
    size_t from = StepsSoFar();
    Pad("button 2 1", 30);
    EXPECT_EQ(StepsWith(from, "throttle=1.0000"), 0) << "the old accelerator button";
    Pad("button 2 0");
    from = StepsSoFar();
    Pad("button 4 1", 30);
    EXPECT_GT(StepsWith(from, "throttle=1.0000"), 20);
    Keep(x_->GrabRoot(), "option_persistence", "accelerating_on_button_5");
    Pad("button 4 0");

    // Out of the race to the video options, where Escape leaves without storing the change.
    Press("Escape");
    keyboard_->Run(30);
    Presses({"Down", "Down", "Return"});  // the pause menu's exit to the title
    keyboard_->Run(120);
    Press("Return");
    keyboard_->Run(30);
    Presses({"Down", "Down", "Return"});  // "Video Option"
    keyboard_->Run(60);
    Press("Right");
    keyboard_->Run(20);
    Keep(x_->GrabRoot(), "option_persistence", "video_options_before_escape");
    Press("Escape");
    ExpectQuitsCleanly();
    ExpectEffectsInOrder(Heard(), {kBack, kCursorBeep});
    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_EQ(g_optionData->GetResolution(), GetParam().resolution);
    EXPECT_EQ(g_inputRecord.buttonMap[kButtonAccelerator], 4);
}

// The level of one frequency in the output over a second from `from`: the amplitude of its
// sine, whatever plays at other frequencies.
double LevelAt(const std::vector<float>& out, size_t from, double hz) {
    double c = 0, s = 0;
    const size_t end = std::min(out.size(), from + kRate);
    for (size_t i = from; i < end; ++i) {
        const double phase = 6.283185307179586 * hz * double(i) / kRate;
        c += out[i] * std::cos(phase);
        s += out[i] * std::sin(phase);
    }
    return 2 * std::hypot(c, s) / double(std::max<size_t>(1, end - from));
}

TEST_P(OptionPersistenceTest, VolumeFourAndTheFirstBgmFileAreHeardInTheNextRace) {
    ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution));
    Start("11");                                              // the sound options
    Presses({"Right", "Right", "Right", "Right", "Return"});  // BGM VOLUME 4, applied
    Presses({"Down", "Down", "Right", "Right"});              // "noon park": "BGM  1"
    keyboard_->Run(20);
    Keep(x_->GrabRoot(), "option_persistence", "sound_options_changed");
    Presses({"Up", "Up", "Up", "Return"});  // EXIT, the list wrapping
    keyboard_->Run(100);
    Press("Escape");
    ExpectQuitsCleanly();
    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_EQ(g_optionData->GetBgmVolume(), 4);
    EXPECT_EQ(g_optionData->GetCourseBgm(1), 2) << "noon park is second in the course select";

    // A test tone as the player's first BGM file: two seconds of whole periods, so it loops clean.
    constexpr double kTone = 2757;
    constexpr double kToneLevel = 0.5 * 32767;
    const std::vector<int16_t> mono = sound_test::Sine(kTone, kRate, 2 * kRate, 0.5);
    std::vector<int16_t> stereo;
    for (int16_t v : mono) stereo.insert(stereo.end(), {v, v});
    const sound_test::Bytes wave = sound_test::Wave16(2, kRate, stereo);
    std::ofstream(work_.Path() + "/BGM01.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()), std::streamsize(wave.size()));

    Start("", true, {{"VLMR_TEST_AUTOPILOT", "1,9,1"}});
    Press("Return");
    keyboard_->Run(30);
    Press("Return");  // "Time Attack", on course 9 with the CPU driving
    keyboard_->Run(240 + 360);
    Keep(x_->GrabRoot(), "option_persistence", "race_with_bgm_file");
    ASSERT_TRUE(x_->SendDeleteWindow(window_));
    ExpectQuitsCleanly();

    const std::vector<float> out = Heard();
    ASSERT_GT(out.size(), size_t(8 * kRate));
    double loudest = 0;
    for (size_t at = 0; at + kRate <= out.size(); at += kRate / 2)
        loudest = std::max(loudest, LevelAt(out, at, kTone));
    const double expected = kToneLevel * std::pow(10.0, -9.0 / 20);
    EXPECT_NEAR(20 * std::log10(loudest / kToneLevel), -9.0, 0.5)
        << "the tone at " << loudest << ", " << expected << " expected";
    EXPECT_LT(LevelAt(out, 0, kTone), expected / 20) << "not before the race";
}

TEST_P(OptionPersistenceTest, ResolutionAtTheRestartAndTheFrameRateShownAtOnce) {
    ASSERT_TRUE(WriteSilentSave(work_.Path(), 0));
    Start("");
    EXPECT_EQ(BackBufferSize(), std::make_pair(640, 480));
    const XConnection::Geometry window = WindowGeometry();
    // The foot of the picture, where the frame rate shows.
    const int foot = window.height * 24 / 480;
    const auto bottom = [&](const Screenshot& s, int x, int y) {
        return s.At(window.x + x, window.y + window.height - foot + y);
    };
    const Screenshot before = x_->GrabRoot();

    Press("Return");
    keyboard_->Run(30);
    Presses({"Down", "Down", "Return"});  // "Video Option"
    keyboard_->Run(60);
    Presses({"Right", "Right"});                                         // "1024-768"
    Presses({"Down", "Down", "Down", "Down", "Down", "Down", "Right"});  // SHOW FPS ON
    keyboard_->Run(20);
    Keep(x_->GrabRoot(), "option_persistence", "video_options_changed");
    Presses({"Down", "Return"});  // EXIT
    keyboard_->Run(120);
    const Screenshot after = x_->GrabRoot();
    Keep(after, "option_persistence", "title_with_frame_rate");
    int changed = 0;
    for (int y = 0; y < foot; ++y)
        for (int x = 0; x < window.width; ++x)
            changed +=
                std::abs(Brightness(bottom(after, x, y)) - Brightness(bottom(before, x, y))) > 150;
    EXPECT_GT(changed, 40) << "the frame rate's digits at the foot of the screen";

    Press("Return");
    keyboard_->Run(30);
    Presses({"Up", "Return"});  // "EXIT"
    ExpectQuitsCleanly();
    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_EQ(g_optionData->GetResolution(), 2);
    EXPECT_EQ(g_optionData->GetShowFps(), 1);

    Start("");
    EXPECT_EQ(BackBufferSize(), std::make_pair(1024, 768));
    Keep(x_->GrabRoot(), "option_persistence", "title_after_restart");
    ASSERT_TRUE(x_->SendDeleteWindow(window_));
    ExpectQuitsCleanly();
}

TEST_P(OptionPersistenceTest, HardAndFiveRoundsAreStoredAndShownAgain) {
    ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution));
    Start("13");
    Presses({"Right", "Right", "Down", "Right", "Down", "Return"});  // HARD, "5 ROUND", EXIT
    keyboard_->Run(80);
    Presses({"Up", "Return"});  // the option menu's back item
    keyboard_->Run(100);
    Presses({"Up", "Return"});  // the main menu's quit item
    ExpectQuitsCleanly();
    ASSERT_TRUE(ReadSave(work_.Path()));
    EXPECT_EQ(g_optionData->GetDifficulty(), 2);
    EXPECT_EQ(g_optionData->GetRoundIndex(), 1);

    Start("13");
    Keep(x_->GrabRoot(), "option_persistence", "game_options_after_restart");
    ASSERT_TRUE(x_->SendDeleteWindow(window_));
    ExpectQuitsCleanly();
}

INSTANTIATE_TEST_SUITE_P(Screens, OptionPersistenceTest,
                         ::testing::Values(ScreenSize{1024, 768, 0}), ScreenSizeName);

}  // namespace

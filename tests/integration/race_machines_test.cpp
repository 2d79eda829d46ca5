// Eight machines in the real program: a free race on two courses with the CPU at the player's
// wheel, or on course 2 with the test at the wheel and boosting; seen on the grid, racing and
// boosting, and in the cockpit view with its instruments, at both screen sizes. Screenshots
// are kept in race_machines/.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {


// Pixels that differ clearly between two pictures of the same size.
int Changed(const Screenshot& a, const Screenshot& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(int(a.pixels[i] >> shift & 0xFF) - int(b.pixels[i] >> shift & 0xFF));
        n += d > 60;
    }
    return n;
}

class RaceMachinesTest : public GameOnScreen {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution));
        steps_ = work_.Path() + "/steps.log";
        std::map<std::string, std::string> env = {{"SDL_AUDIODRIVER", "dummy"},
                                                  {"VLMR_TEST_FREE_RACE", "1," + std::to_string(Machine())}};
        // On autopilot the CPU drives the player's car on the chosen course; otherwise the
        // test drives it on course 2.
        if (Autopilot()) env["VLMR_TEST_AUTOPILOT"] = "1," + std::to_string(Course()) + ",3";
        Launch(env);
    }
    virtual int Course() const = 0;
    virtual int Machine() const = 0;
    virtual bool Autopilot() const = 0;

    size_t Steps() const { return ReadLines(steps_).size(); }
    void Wait(size_t steps) { ASSERT_TRUE(WaitForSteps(steps_, Steps() + steps, kHangBound)) << ReadWholeFile(messages_); }
    // A tap seen by the program's key state in at least one step.
    void Tap(const std::string& key) {
        const std::string prefix = "DISPLAY=" + server_.Display() + " xdotool ";
        ASSERT_EQ(std::system((prefix + "keydown " + key).c_str()), 0);
        Wait(3);
        ASSERT_EQ(std::system((prefix + "keyup " + key).c_str()), 0);
        Wait(3);
    }
    void IntoTheRace() {
        ASSERT_TRUE(WaitForSteps(steps_, 60, kHangBound));
        Tap("Return");
        ASSERT_TRUE(WaitForSteps(steps_, 220, kHangBound));
        Tap("Return");
        ASSERT_TRUE(WaitForSteps(steps_, 280, kHangBound));
        Tap("Return");
    }
    Screenshot Shot(const std::string& stage) {
        const Screenshot shot = x_->GrabRoot();
        Keep(shot, "race_machines", "course" + std::to_string(Course()) + "_" + stage);
        return shot;
    }
    void RaceAndLook() {
        IntoTheRace();
        // The field held on the grid through the countdown.
        Wait(80);
        const Screenshot grid = Shot("grid");
        const std::string keys = "DISPLAY=" + server_.Display() + " xdotool ";
        if (!Autopilot()) {
            ASSERT_EQ(std::system((keys + "keydown z").c_str()), 0);
        }
        Wait(400);
        const Screenshot racing = Shot("racing");
        EXPECT_GT(Changed(grid, racing), int(grid.pixels.size() / 20)) << "the field has moved off";
        if (!Autopilot()) {
            // Type 0 boosts from its second form: transform, then boost; flames, and exhaust
            // puffs past the boost's twentieth step.
            Tap("x");
            Wait(20);
            Shot("transformed");
            Tap("s");
            Wait(10);
            Shot("boost_start");
            Wait(30);
            Shot("boosting");
            Wait(40);
            Shot("boosting_later");
        }
        Wait(200);
        Shot("racing_later");
        // Speed chase, chase, cockpit.
        Tap("w");
        Tap("w");
        Wait(30);
        const Screenshot cockpit = Shot("cockpit");
        // The instruments sit in the lower corners of the screen.
        const int w = cockpit.width, h = cockpit.height;
        const int lit = Count(cockpit, 0, h * 3 / 4, w / 2, h / 4, [](uint32_t rgb) {
            return (rgb >> 8 & 0xFF) > 180 && (rgb & 0xFF) < 170;
        });
        EXPECT_GT(lit, 20) << "rev segments and read-outs on the cluster";
        Wait(240);
        Shot("cockpit_later");
        if (!Autopilot()) {
            ASSERT_EQ(std::system((keys + "keyup z").c_str()), 0);
        }
        EXPECT_TRUE(game_->Running());
        EXPECT_EQ(ReadWholeFile(messages_), "");
    }

    std::string steps_;
};

class Course2Type0 : public RaceMachinesTest {
    int Course() const override { return 2; }
    int Machine() const override { return 0; }
    bool Autopilot() const override { return false; }
};

class Course9Type9 : public RaceMachinesTest {
    int Course() const override { return 9; }
    int Machine() const override { return 9; }
    bool Autopilot() const override { return true; }
};

TEST_P(Course2Type0, GridRacingCockpitAndLabels) { RaceAndLook(); }
TEST_P(Course9Type9, GridRacingCockpitAndLabels) { RaceAndLook(); }

INSTANTIATE_TEST_SUITE_P(Screens, Course2Type0, AllScreenSizes(), ScreenSizeName);
INSTANTIATE_TEST_SUITE_P(Screens, Course9Type9, AllScreenSizes(), ScreenSizeName);

}  // namespace

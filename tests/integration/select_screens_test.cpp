// The machine select, the course select and the car showcase in the real program, reached
// with VLMR_TEST_START_SCENE: the intro letters, the carousel before and after a move, the
// transmission choice, the way on to the next screen, and the showcase's ring under its three
// camera views and in a form change; screenshots at 640x480 and 1024x768.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

class SelectScreensTest : public GameOnScreen {
protected:
    void Start(const char* scene) {
        ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution));
        Launch({{"SDL_AUDIODRIVER", "dummy"},
                {"VLMR_TEST_SILENT_STREAMS", "1"},
                {"VLMR_TEST_START_SCENE", scene}});
    }
    // Only the title's chrome letters, their sky-blue tops lit, in a band across the middle of a
    // black screen: not the loading screen nor the studio logo, whose name lies lower.
    bool IntroShown(const Screenshot& s, float left) const {
        const int chromeSky = Count(s, 0, 0, s.width, s.height, [](uint32_t rgb) {
            return (rgb & 0xFF) > 180 && int(rgb & 0xFF) > int(rgb >> 16 & 0xFF) + 40;
        });
        return chromeSky > 20 && Lit(s, left, 0.4f, 1 - 2 * left, 0.1f) > 300 &&
               Lit(s, 0, 0, 1, 0.38f) == 0 && Lit(s, 0, 0.51f, 1, 0.49f) == 0;
    }
    Screenshot Shot() {
        return WaitForScreen([](const Screenshot&) { return true; }, kHangBound);
    }
    // Pixels with some colour in a band of the screen, in screen fractions.
    int Lit(const Screenshot& s, float x, float y, float w, float h) const {
        return Count(s, int(x * float(s.width)), int(y * float(s.height)), int(w * float(s.width)),
                     int(h * float(s.height)), [](uint32_t rgb) { return Brightness(rgb) > 300; });
    }
    int CourseRule(const Screenshot& s) const {
        return Count(s, 0, 62, s.width, 5, [](uint32_t rgb) {
            return (rgb >> 16 & 0xFF) < 140 && (rgb >> 8 & 0xFF) > 170 && (rgb & 0xFF) > 200;
        });
    }
    int Differing(const Screenshot& a, const Screenshot& b, float y0, float y1) const {
        int n = 0;
        for (int y = int(y0 * float(a.height)); y < int(y1 * float(a.height)); ++y)
            for (int x = 0; x < a.width; ++x) n += a.At(x, y) != b.At(x, y);
        return n;
    }
};

class MachineSelectScreenTest : public SelectScreensTest {};
class CourseSelectScreenTest : public SelectScreensTest {
protected:
    struct ColumnRun {
        int first, last;
    };
    // The miniatures are lit in the course colours lifted to light greys, above the dark grid
    // and between the title bar and the course name; a road loop's picture covers every
    // column between its ends, so each miniature in view is one run of columns.
    static std::vector<ColumnRun> MiniatureColumns(const Screenshot& s) {
        const auto miniature = [](uint32_t rgb) {
            return (rgb >> 16 & 0xFF) >= 90 && (rgb >> 8 & 0xFF) >= 90 && (rgb & 0xFF) >= 90;
        };
        const int top = s.height * 3 / 20, height = s.height * 3 / 5;
        std::vector<ColumnRun> runs;
        for (int x = 0; x < s.width; ++x) {
            if (Count(s, x, top, 1, height, miniature) == 0) continue;
            if (!runs.empty() && x - runs.back().last <= 3)
                runs.back().last = x;
            else
                runs.push_back({x, x});
        }
        return runs;
    }
};
class CarShowcaseScreenTest : public SelectScreensTest {
protected:
    static bool Orange(uint32_t rgb) {
        return (rgb >> 16 & 0xFF) > 180 && (rgb >> 8 & 0xFF) > 90 && (rgb >> 8 & 0xFF) < 190 &&
               (rgb & 0xFF) < 90;
    }
    // The list's orange "CAR SELECT" in its row at the left under a black top: not the loading
    // screen.
    int ListText(const Screenshot& s) const {
        if (Lit(s, 0, 0, 1, 1.0f / 7) > 0) return 0;
        return Count(s, 0, s.height / 7, s.width / 4, s.height / 10, Orange);
    }
    // Holding Z, one press of Left moves the camera to the next view over 40 steps.
    void NextView() {
        keyboard_->Hold("z");
        keyboard_->Run(5);
        Press("Left");
        keyboard_->Release("z");
    }
};

TEST_P(MachineSelectScreenTest, IntroCarouselVariantThenTheCourseSelect) {
    Start("16");
    // The title letters grow in at the middle of a black screen.
    const Screenshot intro =
        WaitForScreen([&](const Screenshot& s) { return IntroShown(s, 0.3f); }, kHangBound);
    Keep(intro, "screens", "machine_select_intro");
    ASSERT_TRUE(IntroShown(intro, 0.3f));

    keyboard_->Run(160);
    const Screenshot carousel = Shot();
    Keep(carousel, "screens", "machine_select_carousel");
    // A machine in its pit bay above the name plate.
    EXPECT_GT(Lit(carousel, 0.3f, 0.3f, 0.4f, 0.4f), 2000);
    EXPECT_GT(Lit(carousel, 0.25f, 0.75f, 0.5f, 0.13f), 500);

    Press("Right");
    keyboard_->Run(120);
    const Screenshot moved = Shot();
    Keep(moved, "screens", "machine_select_moved");
    // Another machine and another name.
    EXPECT_GT(Differing(carousel, moved, 0.2f, 0.7f), 5000);
    EXPECT_GT(Differing(carousel, moved, 0.75f, 0.88f), 500);

    Press("Return");
    keyboard_->Run(60);
    const Screenshot variant = Shot();
    Keep(variant, "screens", "machine_select_variant");
    // The MT and AT plates side by side where the name was; the unchosen AT plate is dimmed, so
    // fewer of its pixels are bright.
    EXPECT_GT(Lit(variant, 0.3f, 0.75f, 0.15f, 0.13f), 300);
    EXPECT_GT(Lit(variant, 0.55f, 0.75f, 0.15f, 0.13f), 150);

    // A single race goes on to the course select, under its cyan title rule.
    Press("Return");
    const Screenshot next =
        WaitForScreen([&](const Screenshot& s) { return CourseRule(s) > s.width / 2; }, kHangBound);
    Keep(next, "screens", "machine_select_then_course_select");
    EXPECT_GT(CourseRule(next), next.width / 2);
    EXPECT_TRUE(game_->Running());
    EXPECT_EQ(ReadWholeFile(messages_), "");
}

TEST_P(CourseSelectScreenTest, IntroCarouselAndAMove) {
    Start("17");
    const Screenshot intro =
        WaitForScreen([&](const Screenshot& s) { return IntroShown(s, 0.25f); }, kHangBound);
    Keep(intro, "screens", "course_select_intro");
    ASSERT_TRUE(IntroShown(intro, 0.25f));

    keyboard_->Run(200);
    const Screenshot carousel = Shot();
    Keep(carousel, "screens", "course_select_carousel");
    // The middle miniature and the course's name.
    EXPECT_GT(Lit(carousel, 0.35f, 0.3f, 0.3f, 0.4f), 1000);
    EXPECT_GT(Lit(carousel, 0.25f, 0.75f, 0.5f, 0.13f), 500);

    Press("Left");
    keyboard_->Run(150);
    const Screenshot moved = Shot();
    Keep(moved, "screens", "course_select_moved");
    EXPECT_GT(Differing(carousel, moved, 0.75f, 0.88f), 500);

    Press("Return");
    const Screenshot race =
        WaitForScreen([&](const Screenshot& s) { return Lit(s, 0, 0.5f, 1, 0.5f) > 20000; }, kHangBound);
    Keep(race, "screens", "course_select_race");
    EXPECT_TRUE(game_->Running());
    EXPECT_EQ(ReadWholeFile(messages_), "");
}

// The camera looks from (0, 300, 750) at the middle slot with a 45 degree view: the middle
// miniature fills most of the screen's width, and the slots 800 to either side lie at its
// edges, so a move shows the leaving miniature and the coming one at once.
TEST_P(CourseSelectScreenTest, TheMiddleMiniatureFillsTheScreenAndAMoveShowsTwo) {
    Start("17");
    ASSERT_TRUE(IntroShown(
        WaitForScreen([&](const Screenshot& s) { return IntroShown(s, 0.25f); }, kHangBound), 0.25f));
    keyboard_->Run(200);
    const Screenshot settled = Shot();
    Keep(settled, "screens", "course_select_framed");
    const std::vector<ColumnRun> runs = MiniatureColumns(settled);
    const int middle = settled.width / 2;
    const auto centre = std::find_if(runs.begin(), runs.end(), [&](const ColumnRun& r) {
        return r.first <= middle && r.last >= middle;
    });
    ASSERT_NE(centre, runs.end()) << "no miniature in the middle";
    EXPECT_GT(centre->last - centre->first, settled.width * 2 / 5);
    EXPECT_GT(centre->first, 0) << "the middle miniature stays inside the screen";
    EXPECT_LT(centre->last, settled.width - 1);

    Press("Right");
    keyboard_->Run(20);
    const Screenshot moving = Shot();
    Keep(moving, "screens", "course_select_two_in_view");
    EXPECT_GE(MiniatureColumns(moving).size(), 2u);
}

TEST_P(CarShowcaseScreenTest, TheRingUnderEachViewAndAFormChange) {
    Start("36");
    // The machines on their floor spots, the list above and the front machine's name below.
    const auto shown = [&](const Screenshot& s) {
        return ListText(s) > 50 && Lit(s, 0.3f, 0.3f, 0.4f, 0.4f) > 2000 &&
               Lit(s, 0, 0.7f, 0.5f, 0.16f) > 500;
    };
    const Screenshot front = WaitForScreen(shown, kHangBound);
    ASSERT_GT(ListText(front), 50);
    // The machines sliding in can pass for the name; the name fades in by drawn frames, which
    // a loaded machine draws fewer of in the steps.
    keyboard_->Run(120);
    const Screenshot view0 = WaitForScreen(shown, kHangBound);
    Keep(view0, "screens", "car_showcase_view0");
    EXPECT_GT(ListText(view0), 50);
    EXPECT_GT(Lit(view0, 0.3f, 0.3f, 0.4f, 0.4f), 2000);
    EXPECT_GT(Lit(view0, 0, 0.7f, 0.5f, 0.16f), 500);

    // The front machine folds out of its road form; the picture right after the press catches
    // it on the way.
    Press("x");
    const Screenshot changing = Shot();
    Keep(changing, "screens", "car_showcase_mid_transform");
    keyboard_->Run(60);
    const Screenshot transformed = Shot();
    Keep(transformed, "screens", "car_showcase_transformed");
    EXPECT_GT(Differing(view0, transformed, 0.2f, 0.7f), 500);

    // Views 1 and 2, the first also caught on its way.
    Screenshot last = transformed;
    for (const std::string view : {"1", "2"}) {
        NextView();
        if (view == "1") Keep(Shot(), "screens", "car_showcase_camera_moving");
        keyboard_->Run(80);
        const Screenshot shot = Shot();
        Keep(shot, "screens", "car_showcase_view" + view);
        EXPECT_GT(Differing(last, shot, 0.2f, 0.7f), 5000) << view;
        last = shot;
    }

    // Back to the front view, then the ring turns to the next machine.
    NextView();
    keyboard_->Run(80);
    Press("Right");
    keyboard_->Run(150);
    const Screenshot turned = Shot();
    Keep(turned, "screens", "car_showcase_turned");
    EXPECT_GT(Differing(last, turned, 0.2f, 0.7f), 5000);
    EXPECT_GT(Differing(view0, turned, 0.7f, 0.86f), 300);  // another name

    // EXIT leads to the main menu.
    Press("Down");
    keyboard_->Run(30);
    Press("Return");
    const Screenshot menu =
        WaitForScreen([&](const Screenshot& s) { return ListText(s) == 0; }, kHangBound);
    EXPECT_EQ(ListText(menu), 0);
    EXPECT_TRUE(game_->Running());
    EXPECT_EQ(ReadWholeFile(messages_), "");
}

// The first view looks from 55 units in front of the front machine with a 45 degree view: it
// sees a strip 61 units wide there, less than the machine's 65-unit length, and the nose of a
// machine turned to the camera comes within 20 units of it: whichever way the front machine
// has turned, it spans most of the screen's width.
TEST_P(CarShowcaseScreenTest, TheFrontMachineFillsTheFirstView) {
    Start("36");
    ASSERT_GT(ListText(WaitForScreen([&](const Screenshot& s) { return ListText(s) > 50; }, kHangBound)),
              50);
    for (const char* stage : {"first", "turned_a", "turned_b"}) {
        const Screenshot shot = Shot();
        Keep(shot, "screens", std::string("car_showcase_framed_") + stage);
        // Between the far machines on the horizon and the front machine's name.
        const int span = PassingSpan(shot, shot.height * 3 / 10, shot.height * 2 / 5,
                                     [](uint32_t rgb) { return Brightness(rgb) > 138; });
        EXPECT_GT(span, shot.width * 4 / 5) << stage;
        keyboard_->Run(100);  // half a radian of its turn
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MachineSelectScreenTest, AllScreenSizes(), ScreenSizeName);
INSTANTIATE_TEST_SUITE_P(Screens, CourseSelectScreenTest, AllScreenSizes(), ScreenSizeName);
INSTANTIATE_TEST_SUITE_P(Screens, CarShowcaseScreenTest, AllScreenSizes(), ScreenSizeName);

}  // namespace

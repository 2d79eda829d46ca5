// The records viewer in the real program, reached with VLMR_TEST_START_SCENE=15 from a
// "save.dat" written by the game's save code: its six pages one after the other, each kept
// as a screenshot at 640x480 and 1024x768.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/game_state.h"
#include "race/records/course_records.h"
#include "support/game_on_screen.h"
#include "support/saved_game.h"

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

class RecordsViewerTest : public GameOnScreen {
protected:
    void SetUp() override {
        // Records of the first page's course (4) by machines 9 and 3, a lap by machine 12.
        ASSERT_TRUE(WriteSilentSave(work_.Path(), GetParam().resolution, [] {
            g_gameState.course = 4;
            g_gameState.machine = 9;
            AddRaceRecord(7407, 5, 3, 3);
            g_gameState.machine = 3;
            AddRaceRecord(8000, 0, 2, 3);
            g_gameState.machine = 12;
            AddLapRecord(2345, 0);
        }));
        Launch({{"SDL_AUDIODRIVER", "dummy"}, {"VLMR_TEST_START_SCENE", "15"}});
    }

    int X(float x) const { return int(x * float(size_.width) / 640); }
    int Y(float y) const { return int(y * float(size_.height) / 480); }
    // White text and names at full strength in one part of the page.
    int Lit(const Screenshot& s, float x, float y, float w, float h) const {
        return Count(s, X(x), Y(y), X(w), Y(h), [](uint32_t rgb) { return Brightness(rgb) > 720; });
    }
    int Title(const Screenshot& s) const { return Lit(s, 24, 44, 400, 44); }
    int Names(const Screenshot& s) const { return Lit(s, 160, 100, 200, 280); }
    int Times(const Screenshot& s) const { return Lit(s, 356, 100, 200, 280); }
    bool PageShown(const Screenshot& s) const {
        return Title(s) > 40 && Names(s) > 400 && Times(s) > 400;
    }
};

TEST_P(RecordsViewerTest, SixPagesOneAfterTheOther) {
    for (int page = 0; page < 6; ++page) {
        const Screenshot shot =
            WaitForScreen([&](const Screenshot& s) { return PageShown(s); }, kHangBound);
        Keep(shot, "records_viewer", "page" + std::to_string(page));
        ASSERT_TRUE(PageShown(shot)) << "page " << page << ReadWholeFile(messages_);
        Press("Return");
        // The page fades to black before the next one comes up.
        const Screenshot gone =
            WaitForScreen([&](const Screenshot& s) { return Title(s) == 0 && Names(s) == 0; }, kHangBound);
        ASSERT_EQ(Title(gone), 0) << "page " << page;
    }
    // After the last page the main menu's stand-in: an empty screen, the program still running.
    EXPECT_TRUE(game_->Running());
    EXPECT_EQ(ReadWholeFile(messages_), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, RecordsViewerTest, AllScreenSizes(), ScreenSizeName);

}  // namespace

// The records viewer driven step by step: its six pages, their fades, what each page prints and
// where the scene leads.
#include "race/records/records_scene.h"

#include <cstring>
#include <string>
#include <vector>

#include "frontend/course_select.h"
#include "frontend/widgets/menu_style.h"
#include "race/course/course_description.h"
#include "race/records/course_records.h"
#include "support/menu_fixture.h"

namespace {

// Each test starts inside the scene, because SetUp fills the records and then enters it. The first
// test also leaves the scene itself, so RecordSceneExit runs a second time in its TearDown.
class RecordsSceneTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        std::memcpy(g_gameState.allTimeRecords, kDefaultCourseRecords,
                    sizeof kDefaultCourseRecords);
        // Course 9 (page 1): machine 7 holds the course record, 2'03"450 less 5 ms.
        g_gameState.course = 9;
        g_gameState.machine = 7;
        // 7407 frames at 60 a second are 123.450 s. Course and machine are not arguments, so they
        // are set before the call.
        AddRaceRecord(7407, 5, 3, 3);
        g_gameState.scenePhase = kPhaseInit;
        RecordSceneInit();
    }
    void TearDown() override {
        RecordSceneExit();
        g_spriteCount = 0;
        MenuFixture::TearDown();
    }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            // Releasing the keys before each update keeps an earlier Return from acting again.
            Hold({});
            RecordSceneUpdate();
        }
    }
    static void Confirm() {
        // The press gets one update of its own, which starts the fade-out; the steps counted
        // afterwards do not include it.
        Press({kKeyReturn});
        RecordSceneUpdate();
    }
    std::vector<PrintedString> Draw() {
        g_spriteCount = 0;
        RecordSceneDraw();
        std::vector<PrintedString> all;
        // The strings come out group by group, not in drawing order: the title first, then five
        // race times and five lap times.
        for (int group : g_recordsScene.fontGroups)
            for (const PrintedString& p : Prints(group)) all.push_back(p);
        return all;
    }
};

TEST_F(RecordsSceneTest, SixPagesEachFadeInAndOutThenTheMainMenu) {
    EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    for (int page = 0; page < kRecordsPages; ++page) {
        Steps(64);
        EXPECT_EQ(Alpha(g_recordsScene.pageColour), 0xFFu) << page;
        const std::vector<PrintedString> prints = Draw();
        ASSERT_EQ(prints.size(), 11u) << page;
        std::string title = GetCourseDescription(g_courseList[page]).name;
        std::erase(title, ' ');
        EXPECT_EQ(prints[0].text, title);
        EXPECT_EQ(g_spriteCount, 10);
        Confirm();
        EXPECT_TRUE(Played(33));
        // An even pageStep shows a page and the odd one after it fades that page out: page 2 is
        // shown at 4, leaves at 5 and gives way at 6.
        EXPECT_EQ(g_recordsScene.pageStep, 2 * page + 1);
        // Every fade-out runs its 33 steps, not only the first.
        Steps(32);
        EXPECT_EQ(g_recordsScene.pageStep, 2 * page + 1) << page;
        Steps(1);
        EXPECT_EQ(g_recordsScene.pageStep, 2 * page + 2) << page;
        EXPECT_EQ(g_gameState.scenePhase, kPhaseUpdate);
    }
    // After the sixth page pageStep is 12 and the scene still updates; one more step moves it to
    // the exit phase.
    Steps(1);
    EXPECT_EQ(g_gameState.scenePhase, kPhaseExit);
    RecordSceneExit();
    EXPECT_EQ(g_gameState.nextScene, kSceneMainMenu);
    for (int group : g_recordsScene.fontGroups) EXPECT_FALSE(GroupInUse(group));
}

TEST_F(RecordsSceneTest, APageShowsItsCourseRecordsFirst) {
    Steps(64);
    Confirm();
    // 33 steps end the fade-out of page 0, and 64 bring page 1, the page of course 9, to full.
    Steps(33 + 64);
    const std::vector<PrintedString> prints = Draw();
    ASSERT_EQ(prints.size(), 11u);
    // The race rows, then the lap rows; the times at x 360 of the layout, 26 apart.
    EXPECT_EQ(prints[1].text, "2'03\"445");
    EXPECT_EQ(prints[2].text, "9'00\"000");
    EXPECT_EQ(prints[6].text, "3'00\"000");
    EXPECT_FLOAT_EQ(prints[1].x, 360);
    EXPECT_FLOAT_EQ(prints[1].y, 104);
    EXPECT_FLOAT_EQ(prints[2].y, 130);
    EXPECT_FLOAT_EQ(prints[6].y, 256);
    EXPECT_FLOAT_EQ(prints[1].scaleX, 0.6f);
    // The machine names: machine 7's picture first, then the default order.
    const std::vector<CSpriteRecord> sprites = QueuedSprites();
    ASSERT_EQ(sprites.size(), 10u);
    EXPECT_EQ(sprites[0].texture, MakeTextureHandle(1, 369 + 7));
    // The new record pushes the default order down by one, so machine 0 is second. The lap table
    // took no new entry, so machine 0 still leads it at sprite 5.
    EXPECT_EQ(sprites[1].texture, MakeTextureHandle(1, 369 + 0));
    EXPECT_EQ(sprites[5].texture, MakeTextureHandle(1, 369 + 0));
    EXPECT_FLOAT_EQ(sprites[0].x, 160);
    EXPECT_FLOAT_EQ(sprites[5].y, 256);
}

}  // namespace

// The program's long-lived objects: built before main in one order, taken apart after it in
// the reverse order, with the singletons of the run first; and the start-up data they copy.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/font_defs.h"
#include "frontend/options/classic_video_option_scene.h"
#include "save/save_record.h"
#include "sound/sound_tables.h"
#include "support/build_paths.h"
#include "support/working_folder.h"

namespace {

// What the probe printed, line by line, and its wait status. The status stays -1 if the probe
// could not be started, which WIFEXITED does not take for a normal exit, so both tests then fail
// at their first check.
struct ProbeRun {
    std::vector<std::string> lines;
    int status = -1;
};

// Runs the probe as a separate process and collects all it prints. Standard error is joined to
// standard output, so messages from either stream land in one text.
ProbeRun RunProbe() {
    ProbeRun run;
    FILE* out = popen((testing_support::GlobalObjectsProbe() + " 2>&1").c_str(), "r");
    if (!out) return run;
    std::string text;
    char buffer[4096];
    // Reads until the pipe is at its end, which comes only after the probe has closed its output.
    // Lines printed after its main has returned are therefore caught as well.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    // This gives a wait status and not a plain exit code, which is why the tests take it apart
    // with WIFEXITED and WEXITSTATUS.
    run.status = pclose(out);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}

// Keeps the lines that begin with the prefix, in their printed order, and cuts the prefix off:
// "constructed racer 7" becomes "racer 7".
std::vector<std::string> LinesStartingWith(const ProbeRun& run, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    return found;
}

// Construction before main and destruction after it happen once per process, so they are watched
// from outside in the probe. One run serves the whole suite, and the tests only read its result.
class GlobalObjectsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The working folder needs to last only for the probe's run. The tests use the collected
        // lines and touch no files.
        WorkingFolder folder;
        run_ = new ProbeRun(RunProbe());
    }
    static void TearDownTestSuite() { delete run_; }
    static ProbeRun* run_;
};

ProbeRun* GlobalObjectsTest::run_ = nullptr;

TEST_F(GlobalObjectsTest, PoolsSceneObjectsAndRacersAreAsConstructedWhenTheScenesStart) {
    ASSERT_TRUE(WIFEXITED(run_->status) && WEXITSTATUS(run_->status) == 0)
        << testing::PrintToString(run_->lines);
    EXPECT_EQ(LinesStartingWith(*run_, "changed "), std::vector<std::string>{});
    const std::vector<std::string> constructed = LinesStartingWith(*run_, "constructed ");
    // The three particle pools, the 32 scene objects, the eight racers.
    EXPECT_EQ(constructed.size(), 3u + 32u + 8u);
    EXPECT_EQ(constructed.front(), "boost particles");
    EXPECT_EQ(constructed.back(), "racer 7");
}

TEST_F(GlobalObjectsTest, SingletonsGoFirstThenTheObjectsInReverseOrder) {
    ASSERT_TRUE(WIFEXITED(run_->status) && WEXITSTATUS(run_->status) == 0)
        << testing::PrintToString(run_->lines);
    std::vector<std::string> exitOrder;
    bool returned = false;
    for (const std::string& line : run_->lines) {
        // Only lines after this marker count as exit order. The marker itself is not added, and
        // anything printed before it is passed over.
        if (line == "main returns") returned = true;
        else if (returned) exitOrder.push_back(line);
    }
    // The texture manager is built after the model manager, so it goes before it.
    const std::vector<std::string> expected = {"released smoke manager", "singletons gone",
                                               "released texture manager",
                                               "released model manager"};
    EXPECT_EQ(exitOrder, expected);
}

TEST(StartupDataTest, SaveMagicAndFileNameComeFromOneText) {
    // A constant: in place before anything has loaded the save.
    static_assert(std::string_view(kSaveMagic.data(), kSaveMagic.size()) == "TRVX");
    EXPECT_STREQ(kSaveFileName, "save.dat");
}

TEST(StartupDataTest, FontDescriptorsHoldTheirSheetsAndMetrics) {
    struct Expected {
        float advance, lineHeight, textureWidth, textureHeight;
        TextureHandle sheet;
    };
    // The last two fonts share sheet 51. The third has half the line height of the second, 16
    // against 32, and a quarter of its advance, 5.28 against 21.12.
    const Expected expected[kFontTypeCount] = {{21.12f, 32.0f, 256.0f, 256.0f, 50},
                                               {21.12f, 32.0f, 256.0f, 128.0f, 51},
                                               {5.28f, 16.0f, 256.0f, 128.0f, 51}};
    for (int type = 0; type < kFontTypeCount; ++type) {
        const FontDef& def = g_fontDefs[type];
        const Expected& e = expected[type];
        EXPECT_EQ(def.advance, e.advance) << type;
        EXPECT_EQ(def.lineHeight, e.lineHeight) << type;
        EXPECT_EQ(def.textureWidth, e.textureWidth) << type;
        EXPECT_EQ(def.textureHeight, e.textureHeight) << type;
        EXPECT_EQ(def.sheet, e.sheet) << type;
        EXPECT_EQ(def.glyphs, kFontGlyphRects[type]) << type;
    }
}

TEST(StartupDataTest, CountsCopiedFromTheirTables) {
    const int videoCounts[kClassicVideoValues] = {5, 3, 6, 2};
    for (int row = 0; row < kClassicVideoValues; ++row)
        EXPECT_EQ(kClassicVideoValueCounts[row], videoCounts[row]) << row;
    for (const LoopSoundGroup& group : g_loopSoundGroups) {
        // Stops the test on a wrong count, because the checks below read rows 0 and 5 and need all
        // six to be there.
        ASSERT_EQ(group.count, 6);
        EXPECT_EQ(group.rows, g_loopSoundGroups[0].rows);
        EXPECT_EQ(group.rows[0], 7);
        EXPECT_EQ(group.rows[5], 12);
    }
}

}  // namespace

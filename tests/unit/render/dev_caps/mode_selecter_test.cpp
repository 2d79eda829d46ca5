/*
 * Checks how display modes are chosen for a wanted screen size, against a recording Direct3D whose
 * adapter is described by the test. A test sets the size in g_screenWidth and g_screenHeight,
 * builds a selecter on the device and calls Select, which queries the adapter and fills an ordered
 * candidate list; Candidates and Dump then show the result. A query that fails surfaces as a
 * CDXError carrying message, code and source position. The last two tests cover that error's
 * length limit and the log stream, which writes its text to disk only when destroyed.
 */
#include "render/dev_caps/mode_selecter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/game_state.h"
#include "platform/gfx/recording_device.h"
#include "render/dev_caps/dx_error.h"
#include "render/dev_caps/file_log_stream.h"

using namespace platform::gfx;

namespace {

// One adapter and the candidates it must yield. A mismatch pairs a display format with a depth
// format that the adapter supports separately but refuses together. The expected list is compared
// in order, the preferred candidate first.
struct AdapterCase {
    const char* name;
    std::vector<DisplayMode> modes;
    std::vector<Format> deviceFormats;
    std::vector<Format> depthFormats;
    std::vector<std::pair<Format, Format>> mismatches;
    int32_t screenWidth, screenHeight;
    std::vector<ModeCandidate> expected;
};

// Starts from the standard adapter, so whatever a case does not describe keeps its usual values.
AdapterDesc Describe(const AdapterCase& c) {
    AdapterDesc desc = StandardAdapter();
    desc.modes = c.modes;
    desc.deviceFormats = c.deviceFormats;
    desc.depthFormats = c.depthFormats;
    desc.depthMismatches = c.mismatches;
    return desc;
}

class ModeSelecterTest : public ::testing::Test {
protected:
    // The wanted size is global, so it is put back to 640 by 480 for tests that rely on it without
    // setting it.
    void TearDown() override {
        g_screenWidth = 640;
        g_screenHeight = 480;
    }
};

TEST_F(ModeSelecterTest, CandidatesFollowTheFormatPreferences) {
    // In the second case D32 does not go with X8R8G8B8, yet X8R8G8B8 with D16 still comes before
    // R5G6B5 with D32, although the adapter lists the R5G6B5 mode first. The four last cases have
    // no usable mode and must give an empty list, not an error.
    const std::vector<AdapterCase> cases = {
        {"the standard adapter at each of its five sizes gives X8R8G8B8 with D24S8 then D16",
         StandardAdapter().modes, {kFmtX8R8G8B8}, {kFmtD24S8, kFmtD16}, {}, 1280, 960,
         {{1280, 960, 60, kFmtX8R8G8B8, kFmtD24S8}, {1280, 960, 60, kFmtX8R8G8B8, kFmtD16}}},
        {"the display format decides before the depth format",
         {{800, 600, 60, kFmtR5G6B5}, {800, 600, 60, kFmtX8R8G8B8}},
         {kFmtR5G6B5, kFmtX8R8G8B8}, {kFmtD32, kFmtD16}, {{kFmtX8R8G8B8, kFmtD32}}, 800, 600,
         {{800, 600, 60, kFmtX8R8G8B8, kFmtD16}, {800, 600, 60, kFmtR5G6B5, kFmtD32},
          {800, 600, 60, kFmtR5G6B5, kFmtD16}}},
        {"refresh rates keep their enumeration order",
         {{1024, 768, 75, kFmtX8R8G8B8}, {1024, 768, 60, kFmtX8R8G8B8}},
         {kFmtX8R8G8B8}, {kFmtD16}, {}, 1024, 768,
         {{1024, 768, 75, kFmtX8R8G8B8, kFmtD16}, {1024, 768, 60, kFmtX8R8G8B8, kFmtD16}}},
        {"a size the adapter does not offer", StandardAdapter().modes, {kFmtX8R8G8B8},
         {kFmtD24S8}, {}, 1920, 1080, {}},
        {"an adapter without depth formats", StandardAdapter().modes, {kFmtX8R8G8B8}, {}, {},
         640, 480, {}},
        {"an adapter whose display format no device takes", StandardAdapter().modes, {},
         {kFmtD24S8}, {}, 640, 480, {}},
        {"an adapter that offers no modes", {}, {kFmtX8R8G8B8}, {kFmtD24S8}, {}, 640, 480, {}},
    };
    for (const AdapterCase& c : cases) {
        // The device is reference counted, so the test gives up its reference with Release and
        // never deletes it.
        auto* d3d = new RecordingDirect3D(Describe(c));
        g_screenWidth = c.screenWidth;
        g_screenHeight = c.screenHeight;
        CModeSelecter selecter(d3d, 0, kDevTypeHal, false, "selecter hal");
        selecter.Select();
        EXPECT_EQ(selecter.Candidates(), c.expected) << c.name;
        d3d->Release();
    }
}

TEST_F(ModeSelecterTest, StandardAdapterOffersEveryGameResolution) {
    auto* d3d = new RecordingDirect3D(StandardAdapter());
    const int32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1600, 1200}};
    for (const auto& size : sizes) {
        g_screenWidth = size[0];
        g_screenHeight = size[1];
        CModeSelecter selecter(d3d, 0, kDevTypeHal, false, "selecter hal");
        selecter.Select();
        // Has to stop the test here, since the next lines index the first candidate and an empty
        // list has none.
        ASSERT_FALSE(selecter.Candidates().empty()) << size[0];
        EXPECT_EQ(selecter.Candidates()[0].displayFormat, kFmtX8R8G8B8);
        EXPECT_EQ(selecter.Candidates()[0].depthFormat, kFmtD24S8);
    }
    d3d->Release();
}

TEST_F(ModeSelecterTest, DumpListsModesWithTheirDepthFormatsThenTheCandidates) {
    AdapterDesc desc = StandardAdapter();
    desc.modes = {{1024, 768, 60, kFmtX8R8G8B8}, {640, 480, 60, kFmtR5G6B5}};
    desc.deviceFormats = {kFmtX8R8G8B8, kFmtR5G6B5};
    // This order comes back in the dump as 77, 75 and 80, Direct3D's numbers for these three
    // formats; the display format X8R8G8B8 is 22.
    desc.depthFormats = {kFmtD24X8, kFmtD24S8, kFmtD16};
    // The 16-bit mode has no depth format that goes with it: it is left out.
    desc.depthMismatches = {{kFmtR5G6B5, kFmtD24X8}, {kFmtR5G6B5, kFmtD24S8}, {kFmtR5G6B5, kFmtD16}};
    auto* d3d = new RecordingDirect3D(desc);
    g_screenWidth = 1024;
    g_screenHeight = 768;
    CModeSelecter selecter(d3d, 0, kDevTypeHal, false, "selecter hal");
    selecter.Select();
    // The mode list groups all depth formats of a mode on one line, each followed by a space,
    // hence the blank before the bracket. The selecter list gives one line to each candidate.
    EXPECT_EQ(selecter.Dump(),
              "<==== selecter hal ====>\n"
              "Adapter Num : 0\n"
              "Device Type : 1\n"
              "Is Window   : false\n"
              "<Display Mode List>\n"
              "   (1024, 768) 60Hz Depth : 22, (77 75 80 )\n"
              "<Display Mode Selecter List>\n"
              "   (1024, 768) 60Hz Depth : 22, 77\n"
              "   (1024, 768) 60Hz Depth : 22, 75\n"
              "   (1024, 768) 60Hz Depth : 22, 80\n");
    g_screenWidth = 800;
    g_screenHeight = 600;
    // The second run uses a size the adapter lacks. The three candidates of the first run must be
    // gone, so Select replaces its list and does not append to it; the dump then ends right after
    // the heading.
    selecter.Select();
    const std::string dump = selecter.Dump();
    EXPECT_EQ(dump.substr(dump.find("<Display Mode Selecter List>")), "<Display Mode Selecter List>\n");
    d3d->Release();
}

TEST_F(ModeSelecterTest, FailingQueriesThrowWithTheirMessages) {
    struct Case {
        AdapterQuery query;
        const char* message;
    };
    // The depth numbers show the order of the checks. The format check fails on its first
    // question, 71 for D32. The match check is reached only with a depth format the adapter has,
    // so its first failure names 75, which is D24S8.
    const Case cases[] = {
        {AdapterQuery::kGetDeviceCaps, "selecter hal::GetDeviceCaps() Error"},
        {AdapterQuery::kEnumAdapterModes, "selecter hal::EnumAdapterModes() Error"},
        {AdapterQuery::kCheckDeviceType,
         "selecter hal::CheckDeviceType() Error: devtype(1) format(22) bwindow(0)"},
        {AdapterQuery::kCheckDeviceFormat,
         "selecter hal::CheckDeviceFormat() Error: devtype(1) format(22) depth(71)"},
        {AdapterQuery::kCheckDepthStencilMatch,
         "selecter hal::CheckDepthStencilMatch() Error: devtype(1) format(22) depth(75)"},
    };
    for (const Case& c : cases) {
        auto* d3d = new RecordingDirect3D(StandardAdapter());
        d3d->FailQuery(c.query, kErrInvalidCall);
        CModeSelecter selecter(d3d, 0, kDevTypeHal, false, "selecter hal");
        try {
            selecter.Select();
            // Reached only when Select returns normally; without it a query whose failure is
            // ignored would pass unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const CDXError& error) {
            EXPECT_STREQ(error.message, c.message);
            EXPECT_EQ(error.hr, kErrInvalidCall);
            // The position is that of the code that throws, not of the selecter's caller. The line
            // is only required to be positive, as its number moves with edits to that source.
            EXPECT_STREQ(error.file, "src/render/dev_caps/dev_caps.cpp");
            EXPECT_GT(error.line, 0);
        }
        d3d->Release();
    }
}

TEST(DxError, MessageIsCutTo1023Characters) {
    const std::string longText(2000, 'x');
    // The long text goes in as an argument, so the cut applies to the formatted message: of 2000
    // characters 1023 remain, followed by the terminator.
    CDXError error("here.cpp", 7, kFail, "%s", longText.c_str());
    EXPECT_EQ(std::string(error.message), longText.substr(0, 1023));
}

TEST(FileLogStream, WritesItsTextWhenDestroyedReplacingTheFile) {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not
    // a pointer to a literal.
    char folder[] = "/tmp/vlmr_log_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/render_err.txt";
    // Each pass destroys its log and so writes the file. The second text is the shorter one: if
    // the file were overwritten without being emptied, the tail of the first would remain.
    for (const char* text : {"first run, longer text\n", "second\n"}) {
        CFileLogStream log(path);
        log << text;
    }
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "second\n");
    {
        // A file that cannot be opened is skipped without a fault.
        CFileLogStream log(std::string(folder) + "/missing/render_err.txt");
        log << "lost";
    }
    // Nor is another name's file written through a hard link in the log's place.
    std::remove(path.c_str());
    const std::string other = std::string(folder) + "/other.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // link is made.
    std::ofstream(other) << "other";
    // Both names now stand for one file, and writing in place through the log's path would change
    // other.txt too. The log's old file had to be removed first, because link fails on a name that
    // exists.
    ASSERT_EQ(link(other.c_str(), path.c_str()), 0);
    {
        CFileLogStream log(path);
        log << "display modes";
    }
    std::ifstream kept(other);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "other");
    std::remove(path.c_str());
    std::remove(other.c_str());
    // rmdir removes only an empty folder, so both names have to go before it.
    rmdir(folder);
}

}  // namespace

/*
 * Drives the font group manager on a recording graphics device and checks its return values, the
 * vertices it writes, the message boxes it raises and the draws it issues. Init sets how many
 * groups fit, CreateGroup fills a slot and makes it current, and Print adds glyphs to the current
 * group at the pen, returning a handle that MoveString accepts. The fixture creates the device
 * before a test initialises the manager and destroys the manager before the device. The screen
 * size, device pointer and texture manager are globals, so tests that change them put them back.
 */
#include "fonts/font_groups.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "render/renderer.h"
#include "support/render_fixture.h"

namespace {

// The groups' buffers on a recording device; message boxes go to a file of this test's own.
class FontGroupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_ = std::make_unique<render_test::RecordingRenderer>();
        ASSERT_EQ(renderer_->Init(), 0);
        log_ = testing::TempDir() + "font_groups_" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        // A log left by an earlier run would add its lines to this test's messages.
        std::remove(log_.c_str());
        setenv("VLMR_TEST_MESSAGE_LOG", log_.c_str(), 1);
        g_screenWidth = 640;
        g_screenHeight = 480;
    }
    void TearDown() override {
        // The groups own buffers made on the device, so they must go before the renderer does.
        // Member destruction alone would come too late, after the reset below.
        fonts_.Destroy();
        renderer_.reset();
        unsetenv("VLMR_TEST_MESSAGE_LOG");
        std::remove(log_.c_str());
    }
    // Gives one string for each logged box, in the order raised. If no box was raised the file
    // does not exist, the first read fails and the list is empty.
    std::vector<std::string> Messages() const {
        std::ifstream in(log_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Builds the log line expected for an error box: title, kind and text, separated by tabs.
    static std::string Box(const std::string& text) { return "Error\terror\t" + text; }

    // The glyphs of the group's strings, as printed.
    static const GlyphVertex* Glyph(const FontGroup& group, int glyph) {
        // A glyph is two separate triangles, six vertices, so glyph 2 starts at vertex 12. Blanks
        // take no glyph, so the index counts drawn characters, not characters of the string.
        return &group.vertices[size_t(glyph) * kGlyphVertices];
    }

    std::unique_ptr<render_test::RecordingRenderer> renderer_;
    std::string log_;
    CFontGroupManager fonts_;
};

// Twice the signed area of a screen triangle; positive is clockwise on a y-down screen.
float Winding(const GlyphVertex* v) {
    // The cross product of the two edges leaving the first corner. For (0,0), (0,10), (10,0) it is
    // 0 * 0 - 10 * 10 = -100: down and then back up to the right is anticlockwise on the screen.
    return (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
}

TEST_F(FontGroupsTest, InitChoosesTheCapacity) {
    struct Case {
        int asked, result, capacity;
    };
    // The capacity is not always the number asked for: 16 and 3 are taken as they are, 20 becomes
    // 128, and -1 is refused and leaves 0.
    for (const Case& c : {Case{16, 1, 16}, Case{20, 1, 128}, Case{3, 1, 3}, Case{-1, 0, 0}}) {
        CFontGroupManager fonts;
        EXPECT_EQ(fonts.Init(c.asked), c.result) << c.asked;
        EXPECT_EQ(fonts.GroupCapacity(), c.capacity) << c.asked;
        EXPECT_EQ(fonts.CurrentGroup(), -1);
    }
    // Even the refused -1 raises no message box.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FontGroupsTest, CreationErrorsAreReportedAndLeaveNoGroup) {
    // Before Init both calls fail, each with its own box. The order of the calls in this test is
    // the order of the boxes expected at the end.
    EXPECT_EQ(fonts_.CreateGroup(0, 16, 4), -1);
    EXPECT_EQ(fonts_.ReleaseGroup(0), 0);
    ASSERT_EQ(fonts_.Init(2), 1);
    // Types 0 to 2 exist; 3 and -1 are the nearest values outside and give the type error.
    EXPECT_EQ(fonts_.CreateGroup(3, 16, 4), -1);
    EXPECT_EQ(fonts_.CreateGroup(-1, 16, 4), -1);
    EXPECT_EQ(fonts_.CreateGroup(0, 0, 4), -1);  // no glyphs: refused without a box
    EXPECT_EQ(fonts_.CreateGroup(0, 16, 4), 0);
    EXPECT_EQ(fonts_.CreateGroup(2, 16, 4), 1);
    // Init(2) left room for two groups and both are taken, so a valid request now fails as full.
    EXPECT_EQ(fonts_.CreateGroup(1, 16, 4), -1);
    EXPECT_EQ(fonts_.ReleaseGroup(2), 0);
    // The failed calls after the two creations must not have changed the count.
    EXPECT_EQ(fonts_.SlotsInUse(), 2);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              Box("Font group not init!"), Box("Font group release error!"),
                              Box("Font Type error!"), Box("Font Type error!"),
                              Box("Font group is max!"), Box("Font group release error!")}));
}

TEST_F(FontGroupsTest, AGroupWithoutItsVertexBufferIsNotMade) {
    ASSERT_EQ(fonts_.Init(4), 1);
    platform::gfx::Device* device = g_d3dDevice;
    // Without a device no vertex buffer can be created. The pointer is put back straight after the
    // call, because the retry below needs it.
    g_d3dDevice = nullptr;
    EXPECT_EQ(fonts_.CreateGroup(0, 16, 4), -1);
    g_d3dDevice = device;
    EXPECT_EQ(fonts_.SlotsInUse(), 0);
    EXPECT_EQ(fonts_.CurrentGroup(), -1);
    // The retry gets slot 0, which shows that the failed attempt did not keep the slot occupied.
    EXPECT_EQ(fonts_.CreateGroup(0, 16, 4), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{Box("FontGroup create : cannot create VB!")});
}

TEST_F(FontGroupsTest, ReleasedSlotsAreReusedAndTheCountShrinks) {
    ASSERT_EQ(fonts_.Init(16), 1);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(fonts_.CreateGroup(0, 8, 2), i);
    EXPECT_EQ(fonts_.CurrentGroup(), 3);
    EXPECT_EQ(fonts_.ReleaseGroup(1), 1);
    // The count reaches up to the highest slot in use and is not the number of live groups: with 1
    // released, slots 0, 2 and 3 still make it 4.
    EXPECT_EQ(fonts_.SlotsInUse(), 4);
    EXPECT_EQ(fonts_.SelectGroup(1), 0);
    // A new group takes the empty slot 1 rather than slot 4.
    EXPECT_EQ(fonts_.CreateGroup(1, 8, 2), 1);
    EXPECT_EQ(fonts_.ReleaseGroup(2), 1);
    EXPECT_EQ(fonts_.SelectGroup(3), 1);
    // Slot 2 is already empty, so releasing 3 takes the count from 4 past both to 2. As 3 was the
    // current group, there is then no current group until the next creation or selection.
    EXPECT_EQ(fonts_.ReleaseGroup(3), 1);  // the current one
    EXPECT_EQ(fonts_.CurrentGroup(), -1);
    EXPECT_EQ(fonts_.SlotsInUse(), 2);
    EXPECT_EQ(fonts_.CreateGroup(0, 8, 2), 2);
    // A slot that does not exist makes the call return 0, yet the current group still changes: it
    // falls back to group 0.
    EXPECT_EQ(fonts_.SelectGroup(-5), 0);
    EXPECT_EQ(fonts_.CurrentGroup(), 0);
    EXPECT_EQ(fonts_.SelectGroup(9), 0);
    EXPECT_EQ(fonts_.CurrentGroup(), 0);
    EXPECT_EQ(fonts_.SelectGroup(2), 1);
    EXPECT_EQ(fonts_.CurrentGroup(), 2);
    EXPECT_EQ(fonts_.Group(2)->fontType, 0);
    // Destroy returns the manager to its state before Init, where Print refuses without a box.
    fonts_.Destroy();
    EXPECT_EQ(fonts_.GroupCapacity(), 0);
    EXPECT_EQ(fonts_.CurrentGroup(), -1);
    EXPECT_EQ(fonts_.Print("A"), -1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FontGroupsTest, PrintsMustLeaveOneGlyphOfTheCapacity) {
    ASSERT_EQ(fonts_.Init(16), 1);
    ASSERT_EQ(fonts_.CreateGroup(0, 20, 4), 0);
    // The text fits only if the glyphs used, plus its length, plus one, stay below the capacity.
    // Here 0 + 19 + 1 is 20, not below 20, while 18 characters give 19. A refused print leaves the
    // count untouched.
    EXPECT_EQ(fonts_.Print("ABCDEFGHIJKLMNOPQRS"), -1);  // 19 characters
    EXPECT_EQ(fonts_.Group(0)->glyphsUsed, 0);
    EXPECT_EQ(fonts_.Print("ABCDEFGHIJKLMNOPQR"), 0);  // 18
    EXPECT_EQ(fonts_.Group(0)->glyphsUsed, 18);
    EXPECT_EQ(fonts_.Print("A"), -1);
    // 18 + 0 + 1 is below 20, so the empty string is accepted and takes string number 1 although
    // it adds no glyph.
    EXPECT_EQ(fonts_.Print(""), 1);  // nothing to draw, but it fits
    // ResetStyle also empties the group: the next print fits again and its string number starts
    // from 0.
    fonts_.ResetStyle();
    EXPECT_EQ(fonts_.Print("A"), 0);
}

TEST_F(FontGroupsTest, GlyphsFollowThePenAndBlanksOnlyAdvance) {
    ASSERT_EQ(fonts_.Init(16), 1);
    ASSERT_EQ(fonts_.CreateGroup(0, 64, 4), 0);
    fonts_.ResetStyle();
    fonts_.SetPos(10, 20);
    fonts_.SetSpacing(-2);
    fonts_.SetColor(0x80F09013u);
    // Four characters give two glyphs. The blank moves the pen by its advance plus the spacing,
    // 21.12 - 2 = 19.12, and the byte 0xff, which has no glyph, is dropped without failing the
    // print.
    ASSERT_EQ(fonts_.Print("A B\xff"), 0);
    const FontGroup& group = *fonts_.Group(0);
    ASSERT_EQ(group.glyphsUsed, 2);
    // The glyph tables start at the blank, character 32, so 'A' is entry 33.
    const FontGlyph& a = fonts_.Metrics(0).glyphs['A' - 32];
    ASSERT_TRUE(a.present);
    const GlyphVertex* first = Glyph(group, 0);
    EXPECT_FLOAT_EQ(first[0].x, 10);
    EXPECT_FLOAT_EQ(first[0].y, 20);
    EXPECT_FLOAT_EQ(first[1].y, 20 + a.height);
    EXPECT_FLOAT_EQ(first[2].x, 10 + a.width);
    EXPECT_FLOAT_EQ(first[0].u, a.left);
    EXPECT_FLOAT_EQ(first[1].v, a.bottom);
    for (int i = 0; i < kGlyphVertices; ++i) {
        EXPECT_EQ(first[i].diffuse, 0x80F09013u);
        EXPECT_EQ(first[i].rhw, 1.0f);
    }
    // "A", then the blank's advance and spacing, then "B".
    EXPECT_FLOAT_EQ(Glyph(group, 1)[0].x, 10 + (a.width - 2) + (21.12f - 2));
    EXPECT_FLOAT_EQ(group.w, 0.85f);
}

TEST_F(FontGroupsTest, CentredStringsAreCentredOnThePen) {
    ASSERT_EQ(fonts_.Init(16), 1);
    ASSERT_EQ(fonts_.CreateGroup(0, 64, 4), 0);
    fonts_.ResetStyle();
    fonts_.SetCentred(true);
    fonts_.SetPos(320, 240);
    ASSERT_EQ(fonts_.Print("ABCDE"), 0);
    const GlyphVertex* v = Glyph(*fonts_.Group(0), 0);
    // Half of the five advances of 21.12 is 52.8, so the text starts at 267.2; half the line
    // height of 32 puts its top at 224. The width comes from the fixed advance, not from the
    // widths of the glyphs.
    EXPECT_FLOAT_EQ(v[0].x, 320 - 10.56f * 5);
    EXPECT_FLOAT_EQ(v[0].y, 240 - 16);
}

TEST_F(FontGroupsTest, MirroredTextKeepsItsWindingOnScreen) {
    ASSERT_EQ(fonts_.Init(16), 1);
    ASSERT_EQ(fonts_.CreateGroup(0, 64, 4), 0);
    fonts_.ResetStyle();
    fonts_.SetPos(300, 100);
    ASSERT_EQ(fonts_.Print("R"), 0);
    // A negative horizontal scale mirrors the glyph about the pen. The pen is still at 300, since
    // Print does not move the position that SetPos gave.
    fonts_.SetScale(-1, 1);
    ASSERT_EQ(fonts_.Print("R"), 1);
    const FontGroup& group = *fonts_.Group(0);
    const GlyphVertex* plain = Glyph(group, 0);
    const GlyphVertex* mirrored = Glyph(group, 1);
    // Mirroring alone would reverse the order of the corners and turn the sign positive, and a
    // renderer that culls by winding would then drop the glyph. Both triangles of both glyphs must
    // stay negative.
    for (int t = 0; t < 2; ++t) {
        EXPECT_LT(Winding(plain + 3 * t), 0) << t;
        EXPECT_LT(Winding(mirrored + 3 * t), 0) << t;
    }
    // The mirrored glyph spans leftward from the pen with its texture running the same way.
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < kGlyphVertices; ++i) {
        minX = std::min(minX, mirrored[i].x);
        maxX = std::max(maxX, mirrored[i].x);
        // Exact comparison works because the corners at the pen are at 300 itself, with no scaled
        // width added.
        const bool atPen = mirrored[i].x == 300;
        EXPECT_EQ(mirrored[i].u, atPen ? plain[0].u : fonts_.Metrics(0).glyphs['R' - 32].right);
    }
    EXPECT_FLOAT_EQ(maxX, 300);
    EXPECT_LT(minX, 300);
}

TEST_F(FontGroupsTest, StringsBeyondTheirCapacityDrawButCannotMove) {
    ASSERT_EQ(fonts_.Init(16), 1);
    // The third argument is the number of strings a group can record. The second group has room
    // for two and is current, so its index 1 appears in the upper 16 bits of the handles below.
    ASSERT_EQ(fonts_.CreateGroup(0, 64, 1), 0);
    ASSERT_EQ(fonts_.CreateGroup(0, 64, 2), 1);
    fonts_.ResetStyle();
    fonts_.SetPos(50, 60);
    EXPECT_EQ(fonts_.Print("AB"), (1 << 16) | 0);
    EXPECT_EQ(fonts_.Print("C"), (1 << 16) | 1);
    // -1 here means only that there is no handle: the third string still adds its glyph, bringing
    // the count to 2 + 1 + 1 = 4.
    EXPECT_EQ(fonts_.Print("D"), -1);
    EXPECT_EQ(fonts_.Group(1)->glyphsUsed, 4);
}

TEST_F(FontGroupsTest, MoveStringShiftsOnlyItsOwnGlyphs) {
    ASSERT_EQ(fonts_.Init(16), 1);
    ASSERT_EQ(fonts_.CreateGroup(0, 64, 4), 0);
    fonts_.ResetStyle();
    fonts_.SetPos(50, 60);
    const FontStringHandle first = fonts_.Print("AB");
    const FontStringHandle second = fonts_.Print("C");
    const FontGroup& group = *fonts_.Group(0);
    // "AB" owns glyphs 0 and 1, so "C" is glyph 2. Its place is kept to show that moving the first
    // string leaves it alone.
    const float secondX = Glyph(group, 2)[0].x;
    fonts_.MoveString(first, 150, 10);
    EXPECT_FLOAT_EQ(Glyph(group, 0)[0].x, 150);
    EXPECT_FLOAT_EQ(Glyph(group, 1)[5].y, 10);
    EXPECT_FLOAT_EQ(Glyph(group, 2)[0].x, secondX);
    // The recorded position has to follow each move. A shift still measured from the original 50
    // would be 110 and would carry the text from 150 to 260.
    fonts_.MoveString(first, 160, 10);  // relative to the recorded position
    EXPECT_FLOAT_EQ(Glyph(group, 0)[0].x, 160);

    // After a reset the handle means nothing until the group holds that many strings again.
    fonts_.ResetStyle();
    fonts_.Print("D");
    const float stale = Glyph(group, 0)[0].x;
    // The handle names string 1 of group 0, but after the reset the group holds only string 0, so
    // nothing moves.
    fonts_.MoveString(second, 0, 0);
    EXPECT_FLOAT_EQ(Glyph(group, 0)[0].x, stale);
    // A failed print's -1, a group that was not created and a string number that was not printed
    // are all ignored.
    for (FontStringHandle bad : {-1, (5 << 16) | 0, (0 << 16) | 7}) fonts_.MoveString(bad, 0, 0);
    EXPECT_FLOAT_EQ(Glyph(group, 0)[0].x, stale);
}

TEST_F(FontGroupsTest, FormattedPrintsAreCutToTheBuffer) {
    ASSERT_EQ(fonts_.Init(16), 1);
    // The group is made much larger than the print buffer, so the cut checked below comes from the
    // buffer and not from the group's capacity.
    ASSERT_EQ(fonts_.CreateGroup(0, 4096, 4), 0);
    fonts_.ResetStyle();
    // Formats to 1'05, four characters and four glyphs.
    EXPECT_EQ(fonts_.FontPrintf("%d'%02d", 1, 5), 0);
    EXPECT_EQ(fonts_.Group(0)->glyphsUsed, 4);
    // A name with format characters is text, not a format.
    EXPECT_EQ(fonts_.FontPrintf("%s", "%s%n%d"), 1);
    EXPECT_EQ(fonts_.Group(0)->glyphsUsed, 10);
    const std::string longText(3000, 'W');
    EXPECT_EQ(fonts_.FontPrintf("%s", longText.c_str()), 2);
    // One place of the buffer goes to the terminating zero. The overlong text is cut and still
    // printed, with a normal handle.
    EXPECT_EQ(fonts_.Group(0)->glyphsUsed, 10 + kFontPrintBufferSize - 1);
}

TEST_F(FontGroupsTest, MetricsComeFromTheGlyphTables) {
    ASSERT_EQ(fonts_.Init(16), 1);
    const FontMetrics& big = fonts_.Metrics(0);
    EXPECT_FLOAT_EQ(big.advance, 21.12f);
    EXPECT_FLOAT_EQ(big.lineHeight, 32);
    EXPECT_FALSE(big.glyphs[0].present);  // the blank
    EXPECT_FLOAT_EQ(big.glyphs[0].width, 21.12f);
    for (int c = 33; c <= 126; ++c) EXPECT_TRUE(big.glyphs[c - 32].present) << char(c);
    const FontGlyphRect& rect = kFontGlyphRects[0]['Q' - 32];
    const FontGlyph& q = big.glyphs['Q' - 32];
    // Texture coordinates are set half a texel inside the glyph's rectangle, so filtering does not
    // pick up the neighbouring glyph. A left edge at column 64 becomes 64.5 / 256.
    EXPECT_FLOAT_EQ(q.left, (rect.x + 0.5f) / 256);
    EXPECT_FLOAT_EQ(q.bottom, (rect.y + rect.h - 0.5f) / 256);
    const FontMetrics& small = fonts_.Metrics(2);
    EXPECT_FLOAT_EQ(small.lineHeight, 16);
    // The small font has only part of the character set: the characters in this list are present,
    // while 'A' is not.
    for (char c : std::string("0123456789.LTlt")) EXPECT_TRUE(small.glyphs[c - 32].present) << c;
    EXPECT_FALSE(small.glyphs['A' - 32].present);
    // Every glyph lies on its sheet.
    for (int type = 0; type < kFontTypeCount; ++type)
        for (const FontGlyphRect& r : kFontGlyphRects[type]) {
            if (r.x < 0) continue;
            EXPECT_LE(r.x + r.w, g_fontDefs[type].textureWidth);
            EXPECT_LE(r.y + r.h, g_fontDefs[type].textureHeight);
        }
}

TEST_F(FontGroupsTest, StandardGroupsAreMadeHiddenButTheFirst) {
    CFontGroupManager main, mirror;
    // The standard groups are made through these two globals. They point at local objects here and
    // are cleared at the end of the test, before those objects go out of scope.
    g_fontGroups = &main;
    g_mirrorFontGroups = &mirror;
    // Creation stops at the first failure, so two uninitialised managers give a single box. The
    // release that follows finds nothing to release and stays silent.
    EXPECT_FALSE(CreateStandardFontGroups());  // not initialised
    ReleaseStandardFontGroups();
    ASSERT_EQ(main.Init(16), 1);
    ASSERT_EQ(mirror.Init(16), 1);
    ASSERT_TRUE(CreateStandardFontGroups());
    EXPECT_EQ(main.SlotsInUse(), kStandardFontGroupCount);
    for (int i = 0; i < kStandardFontGroupCount; ++i) {
        // In an empty manager the standard groups get slots 0 upward in order, so each recorded
        // index equals its own position.
        EXPECT_EQ(g_stdFontGroup[i], i);
        EXPECT_EQ(main.Group(i)->visible, i == 0) << i;
    }
    EXPECT_EQ(main.Group(3)->fontType, 2);
    EXPECT_EQ(main.Group(7)->glyphCapacity, 768);
    EXPECT_EQ(main.Group(7)->stringCapacity, 128);
    EXPECT_EQ(mirror.SlotsInUse(), 1);
    EXPECT_EQ(mirror.Group(0)->visible, 1);
    ReleaseStandardFontGroups();
    EXPECT_EQ(main.SlotsInUse(), 0);
    EXPECT_EQ(mirror.SlotsInUse(), 0);
    // The recorded indices are cleared on release, so they no longer point at slots that other
    // groups may take.
    EXPECT_EQ(g_stdFontGroup[0], -1);
    EXPECT_EQ(Messages(), std::vector<std::string>{Box("Font group not init!")});
    g_fontGroups = g_mirrorFontGroups = nullptr;
}

}  // namespace

namespace {

TEST_F(FontGroupsTest, RenderDrawsEachVisibleGroupOnceAndBindsSheetsOnChange) {
    platform::gfx::RecordingDevice& device = *renderer_->Device();
    // The two glyph sheets of texture pack 0.
    auto pack = std::make_unique<CTexGroup>(g_texManager.Name(), "SPR0", 0);
    platform::gfx::Texture* sheets[2] = {};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(device.CreateTexture(256, 256, 1, 0, platform::gfx::kFmtA8R8G8B8,
                                       platform::gfx::kPoolManaged, &sheets[i]),
                  platform::gfx::kOk);
        TexEntry entry;
        entry.texture = render_test::Share(sheets[i]);
        entry.name = "SHEET";
        // Members 50 and 51 are where the font types find their sheets: type 0 uses 50, types 1
        // and 2 use 51.
        pack->SetEntry(50 + i, entry);
        // Gives back the reference from CreateTexture; the pack's entry holds its own.
        sheets[i]->Release();
    }
    g_texManager.SetGroup(0, std::move(pack));
    ASSERT_EQ(fonts_.Init(16), 1);
    // Makes groups 0 to 4 with two glyphs each. The type order puts the two types that share a
    // sheet next to each other, so a needless second bind would show.
    for (int type : {0, 1, 2, 0, 0}) {
        ASSERT_GE(fonts_.CreateGroup(type, 32, 4), 0);
        fonts_.ResetStyle();
        fonts_.Print("10");
    }
    ASSERT_GE(fonts_.CreateGroup(0, 32, 4), 0);  // nothing printed
    // SetVisible acts on the current group, so group 3 is selected first. With the empty group 5
    // also left out, groups 0, 1, 2 and 4 are drawn.
    fonts_.SelectGroup(3);
    fonts_.SetVisible(false);
    device.BeginScene();
    // Cleared after BeginScene, so that the draws and calls counted below come from Render alone.
    device.ClearLog();
    fonts_.Render();
    device.EndScene();

    ASSERT_EQ(device.Draws().size(), 4u);
    platform::gfx::Texture* const drawnWith[4] = {sheets[0], sheets[1], sheets[1], sheets[0]};
    for (size_t i = 0; i < 4; ++i) {
        const platform::gfx::RecordedDraw& draw = device.Draws()[i];
        EXPECT_EQ(draw.primitiveCount, 4u);  // two glyphs
        EXPECT_EQ(draw.vertices.size(), 2 * kGlyphBytes);
        EXPECT_EQ(draw.state.textures[0], drawnWith[i]) << i;
        EXPECT_EQ(draw.state.fvf,
                  platform::gfx::kFvfXyzRhw | platform::gfx::kFvfDiffuse | platform::gfx::kFvfTex1);
        EXPECT_EQ(draw.state.renderStates[platform::gfx::kRsAlphaBlendEnable], 1u);
        EXPECT_EQ(draw.state.renderStates[platform::gfx::kRsAlphaRef], 1u);
        EXPECT_EQ(draw.state.renderStates[platform::gfx::kRsFogEnable], 0u);
        EXPECT_EQ(draw.state.samplerStates[0][platform::gfx::kSampAddressU],
                  platform::gfx::kTaddressClamp);
    }
    // Sheets 50, 51 and 50 again (types 1 and 2 share 51), then no texture.
    int binds = 0;
    // rfind with position 0 matches only at the start of the string, and the result adds 0 or 1.
    // Group 2 reuses the sheet bound for group 1; binding it again would make five.
    for (const std::string& call : device.Calls()) binds += call.rfind("SetTexture 0", 0) == 0;
    EXPECT_EQ(binds, 4);
    // Clamping lasts only for the text. Later drawing finds wrapping restored and no texture
    // bound.
    EXPECT_EQ(device.State().samplerStates[0][platform::gfx::kSampAddressU],
              platform::gfx::kTaddressWrap);
    EXPECT_EQ(device.State().textures[0], nullptr);
    // The font groups hold references to the sheets, so they are destroyed while the device still
    // exists. Deleting the slot afterwards leaves the global texture manager without this test's
    // pack.
    fonts_.Destroy();
    g_texManager.DeleteSlot(0);
}

TEST_F(FontGroupsTest, TextStaysDrawableWhenThePackOfItsSheetIsUnloaded) {
    platform::gfx::RecordingDevice& device = *renderer_->Device();
    auto pack = std::make_unique<CTexGroup>(g_texManager.Name(), "SPR0", 0);
    platform::gfx::Texture* sheet = nullptr;
    ASSERT_EQ(device.CreateTexture(256, 256, 1, 0, platform::gfx::kFmtA8R8G8B8,
                                   platform::gfx::kPoolManaged, &sheet),
              platform::gfx::kOk);
    TexEntry entry;
    entry.texture = render_test::Share(sheet);
    entry.name = "SHEET";
    pack->SetEntry(50, entry);
    // Drops the local entry's reference so that it is not counted below. After the next line, what
    // keeps the sheet alive is the pack and the font groups.
    entry = TexEntry{};
    sheet->Release();
    g_texManager.SetGroup(0, std::move(pack));
    ASSERT_EQ(fonts_.Init(16), 1);
    ASSERT_GE(fonts_.CreateGroup(0, 32, 4), 0);
    fonts_.Print("10");

    // What unloading a model pack that names texture pack 0 does to the sheets.
    UnloadTexturePack(0);
    ASSERT_FALSE(IsTexturePackLoaded(0));
    // AddRef returns the new count: one reference held by the font groups and the one just added
    // make 2. The Release below takes the probe's reference back.
    EXPECT_EQ(sheet->AddRef(), 2u) << "the font groups still hold the sheet";
    sheet->Release();
    EXPECT_EQ(sheet->Width(), 256u);
    device.BeginScene();
    device.ClearLog();
    fonts_.Render();
    device.EndScene();
    ASSERT_EQ(device.Draws().size(), 1u);
    // The draw must still bind the very texture that was created, although the texture manager can
    // no longer find it.
    EXPECT_EQ(device.Draws()[0].state.textures[0], sheet);
    EXPECT_EQ(device.Draws()[0].primitiveCount, 4u);
}

}  // namespace

// The menus' and option screens' pictures as the game loads them: each at the size its screen
// draws it, the disc turning in place, the glass plates, the option backgrounds' title
// band and calm panel, every classic screen inside the 640x480 layout, and the classic option
// rows' words in one column before the values; and a sheet of the wheel pictures to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/game_state.h"
#include "frontend/classic_menus.h"
#include "frontend/options/classic_game_option_scene.h"
#include "frontend/options/classic_pad_config_scene.h"
#include "frontend/options/classic_sound_option_scene.h"
#include "frontend/options/classic_video_option_scene.h"
#include "options/option_data.h"
#include "packs/texture_manager.h"
#include "sprites/sprite_queue.h"
#include "support/game_folder.h"
#include "support/pack_pictures.h"
#include "support/x11_window.h"
#include "support/xvfb.h"

namespace {

class MenuContent : public InGameFolder {
protected:
    void SetUp() override {
        InGameFolder::SetUp();
        ASSERT_TRUE(LoadTexturePack(0));
        ASSERT_TRUE(LoadTexturePack(1));
        savedOptions_ = g_optionData;
        options_.SetDefaults();
        g_optionData = &options_;
        g_screenWidth = 640;
        g_screenHeight = 480;
    }
    void TearDown() override {
        g_optionData = savedOptions_;
        InGameFolder::TearDown();
    }
    static const platform::TextureLevel* Level(TextureHandle handle) {
        const TexEntry* entry = LookupTexture(handle);
        if (!entry || !entry->texture || entry->texture->Levels().empty()) return nullptr;
        return &entry->texture->Levels().front();
    }

    COptionData options_{};
    COptionData* savedOptions_ = nullptr;
};

TEST_F(MenuContent, EveryMenuPictureHasTheSizeItsScreenDrawsItAt) {
    struct Range {
        int first, last;
        uint32_t width, height;
    };
    const Range ranges[] = {
        {5, 5, 512, 512},     {6, 6, 128, 512},     {7, 7, 512, 128},    {8, 8, 128, 128},
        {9, 9, 512, 512},     {10, 10, 128, 512},   {11, 11, 512, 128},  {12, 12, 128, 128},
        {13, 18, 256, 32},    {19, 38, 128, 32},    {39, 39, 512, 64},   {40, 41, 128, 32},
        {44, 45, 256, 32},    {48, 55, 256, 32},    {56, 57, 128, 32},   {58, 59, 256, 32},
        {60, 79, 128, 32},    {80, 85, 256, 32},    {86, 87, 128, 32},   {89, 94, 128, 32},
        {96, 97, 256, 32},    {98, 99, 128, 32},    {100, 100, 512, 64}, {101, 102, 128, 32},
        {103, 103, 16, 16},   {104, 105, 256, 256}, {106, 106, 512, 64}, {107, 108, 32, 32},
        {109, 133, 256, 64},  {134, 158, 256, 32},  {159, 208, 256, 32}, {209, 209, 512, 512},
        {210, 210, 128, 512}, {211, 232, 256, 32},  {233, 252, 16, 32},  {253, 296, 128, 32},
        {297, 302, 256, 32},  {303, 322, 128, 32},  {369, 383, 256, 32}, {384, 384, 512, 512},
        {385, 387, 128, 32},
    };
    for (const Range& r : ranges)
        for (int m = r.first; m <= r.last; ++m) {
            const platform::TextureLevel* level = Level(MakeTextureHandle(1, m));
            ASSERT_NE(level, nullptr) << "1:" << m;
            EXPECT_EQ(level->width, r.width) << "1:" << m;
            EXPECT_EQ(level->height, r.height) << "1:" << m;
        }
}

TEST_F(MenuContent, TheDiscIsCentredOnItsHub) {
    const platform::TextureLevel* disc = Level(MakeTextureHandle(1, 105));
    ASSERT_NE(disc, nullptr);
    const auto alpha = [&](int x, int y) {
        return disc->rgba[(size_t(y) * disc->width + x) * 4 + 3];
    };
    EXPECT_GT(alpha(131, 131), 0);
    for (int d : {60, 100, 118, 124}) EXPECT_EQ(alpha(131 - d, 131), alpha(131 + d, 131)) << d;
    for (int d : {60, 100, 118, 124}) EXPECT_EQ(alpha(131, 131 - d), alpha(131, 131 + d)) << d;
}

struct Texel {
    uint8_t r, g, b, a;
    int Brightness() const { return (int(r) + int(g) + int(b)) / 3; }
};

Texel TexelAt(const platform::TextureLevel& level, int x, int y) {
    const uint8_t* p = &level.rgba[(size_t(y) * level.width + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Every glass plate (the wheel items, the entry rooms' laps, the name entry's modes) is
// see-through between its cyan edge and its word, lit where the word is, clear outside its
// chamfered corners, and keeps its word's chrome off its edges.
TEST_F(MenuContent, TheGlassPlatesAreChamferedWithCyanEdgesAndHoldTheirWords) {
    const struct { int first, last; } plates[] = {{109, 133}, {362, 367}, {385, 387}};
    for (const auto& range : plates)
        for (int m = range.first; m <= range.last; ++m) {
            const platform::TextureLevel* plate = Level(MakeTextureHandle(1, m));
            ASSERT_NE(plate, nullptr) << m;
            const int w = int(plate->width), h = int(plate->height), mid = h / 2;
            const Texel glass = TexelAt(*plate, 12, mid);
            EXPECT_GT(glass.a, 60) << m;
            EXPECT_LT(glass.a, 220) << m;
            const Texel edge = TexelAt(*plate, 5, mid);
            EXPECT_GT(edge.a, 200) << m;
            EXPECT_GT(edge.b, edge.r + 80) << m << ": the edge is cyan";
            EXPECT_LT(TexelAt(*plate, 1, 1).a, 16) << m << ": the corner is cut";
            int lit = 0, left = w, right = -1, top = h, bottom = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Texel t = TexelAt(*plate, x, y);
                    lit += y >= h / 4 && y < h * 3 / 4 && x >= w / 6 && x < w - w / 6 &&
                           t.Brightness() > 200;
                    // Chrome, where the edge and its glow are cyan and the glass is dark.
                    if (t.r > 150 && t.a > 200) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
                }
            EXPECT_GT(lit, 60) << m << ": the word shows";
            EXPECT_GE(left, 10) << m << ": the word keeps off the edges";
            EXPECT_LT(right, w - 10) << m << ": the word keeps off the edges";
            EXPECT_GE(top, 7) << m << ": the word keeps off the edges";
            EXPECT_LT(bottom, h - 7) << m << ": the word keeps off the edges";
        }
}

// The wheel family's controller and video backgrounds: the title in the top band, and under the
// rows and values (from y 94, x 48 and 324) nothing bright enough to fight the text.
TEST_F(MenuContent, TheOptionBackgroundsHaveATitledBandAndACalmPanel) {
    for (const int first : {5, 9}) {
        const platform::TextureLevel* bandLeft = Level(MakeTextureHandle(1, first + 2));
        const platform::TextureLevel* lowerLeft = Level(MakeTextureHandle(1, first));
        const platform::TextureLevel* lowerRight = Level(MakeTextureHandle(1, first + 1));
        ASSERT_TRUE(bandLeft && lowerLeft && lowerRight) << first;
        int title = 0;
        for (int y = 20; y < 66; ++y)
            for (int x = 100; x < 412; ++x) title += TexelAt(*bandLeft, x, y).Brightness() > 180;
        EXPECT_GT(title, 400) << first;
        // Screen rows 100..455 are rows 15..370 of the lower pictures; the right one starts at 512.
        int brightest = 0;
        for (int y = 15; y < 370; ++y) {
            for (int x = 40; x < 512; ++x)
                brightest = std::max(brightest, TexelAt(*lowerLeft, x, y).Brightness());
            for (int x = 0; x < 600 - 512; ++x)
                brightest = std::max(brightest, TexelAt(*lowerRight, x, y).Brightness());
        }
        EXPECT_LT(brightest, 48) << first;
    }
}

// The classic background is the title picture's road at night: the same cyan road edges, no red
// machine on the road, and darker all over. Both left halves hold the 640x480 picture's rows.
TEST_F(MenuContent, TheClassicBackgroundIsTheTitlesRoadAtNightWithoutTheMachine) {
    const platform::TextureLevel* title = Level(MakeTextureHandle(1, 0));
    const platform::TextureLevel* classic = Level(MakeTextureHandle(1, 209));
    ASSERT_TRUE(title && classic);
    const auto count = [](const platform::TextureLevel& level, int x0, int y0, int x1, int y1,
                          auto test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(TexelAt(level, x, y));
        return n;
    };
    const auto machineRed = [](Texel t) { return t.r > 150 && t.g < 90 && t.b < 90; };
    const auto roadEdge = [](Texel t) { return t.b > 110 && t.g > 90 && t.r < 90; };
    EXPECT_GT(count(*title, 180, 280, 460, 420, machineRed), 1000);
    EXPECT_EQ(count(*classic, 180, 280, 460, 420, machineRed), 0);
    EXPECT_GT(count(*classic, 0, 300, 512, 480, roadEdge), 200);
    const auto brightness = [](const platform::TextureLevel& level) {
        long sum = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 512; ++x) sum += TexelAt(level, x, y).Brightness();
        return sum;
    };
    EXPECT_LT(brightness(*classic) * 2, brightness(*title));
}

// Each picture as large as its cell allows, at most twice its size, over a checker.
TEST_F(MenuContent, SheetOfTheWheelPictures) {
    constexpr int kCellW = 528, kCellH = 136, kColumns = 2;
    std::vector<int> members = {103, 104, 105, 106, 107, 108, 39, 100};
    for (int m = 109; m <= 133; ++m) members.push_back(m);
    testing_support::Screenshot sheet;
    sheet.width = kColumns * kCellW;
    sheet.height = int(members.size() + kColumns - 1) / kColumns * kCellH;
    sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height), 0x202028u);
    for (size_t i = 0; i < members.size(); ++i) {
        const platform::TextureLevel* level = Level(MakeTextureHandle(1, members[i]));
        ASSERT_NE(level, nullptr) << members[i];
        const float scale = std::min({2.0f, float(kCellW - 16) / float(level->width),
                                      float(kCellH - 8) / float(level->height)});
        testing_support::DrawOnChecker(
            sheet, *level, int(i % kColumns) * kCellW + 8, int(i / kColumns) * kCellH + 4,
            int(float(level->width) * scale), int(float(level->height) * scale), scale);
    }
    const std::string folder = testing_support::TestOutputDir() + "/content";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(testing_support::WritePng(sheet, folder + "/wheel_menu_pictures.png"));
}

TEST_F(MenuContent, EveryClassicScreenLiesInsideTheLayout) {
    const struct {
        const char* name;
        void (*init)();
        void (*draw)();
    } screens[] = {
        {"main", ClassicMenuSceneInit, [] { DrawClassicMenu(g_classicMenuScene); }},
        {"option", ClassicOptionMenuSceneInit, [] { DrawClassicMenu(g_classicOptionMenuScene); }},
        {"mode", ClassicModeMenuSceneInit, [] { DrawClassicMenu(g_classicModeMenuScene); }},
        {"controller", ClassicPadConfigSceneInit, ClassicPadConfigSceneDraw},
        {"video", ClassicVideoOptionSceneInit, ClassicVideoOptionSceneDraw},
        {"sound", ClassicSoundOptionSceneInit, ClassicSoundOptionSceneDraw},
        {"game", ClassicGameOptionSceneInit, ClassicGameOptionSceneDraw},
    };
    for (const auto& screen : screens) {
        screen.init();
        g_spriteCount = 0;
        screen.draw();
        ASSERT_GT(g_spriteCount, 3) << screen.name;
        ASSERT_EQ(g_spriteQueue[0].texture, kClassicBackground[0]) << screen.name;
        // After the background, whose pictures are padded below the layout.
        for (int i = 2; i < g_spriteCount; ++i) {
            const CSpriteRecord& s = g_spriteQueue[i];
            const platform::TextureLevel* level = Level(s.texture);
            ASSERT_NE(level, nullptr) << screen.name << " sprite " << i;
            EXPECT_GE(s.x, 0.0f) << screen.name << " sprite " << i;
            EXPECT_GE(s.y, 0.0f) << screen.name << " sprite " << i;
            EXPECT_LE(s.x + float(level->width) * s.scaleX, 640.0f) << screen.name << " " << i;
            EXPECT_LE(s.y + float(level->height) * s.scaleY, 480.0f) << screen.name << " " << i;
        }
    }
    g_spriteCount = 0;
}

// Each classic option screen's row words end at one column left of the values, whether the row's
// picture starts at x 17 or 145, and the controller and video values start at one column.
TEST_F(MenuContent, TheClassicOptionRowsLineUp) {
    const struct {
        const char* name;
        void (*init)();
        void (*draw)();
        bool valuesFromOneColumn;
    } screens[] = {
        {"controller", ClassicPadConfigSceneInit, ClassicPadConfigSceneDraw, true},
        {"video", ClassicVideoOptionSceneInit, ClassicVideoOptionSceneDraw, true},
        {"sound", ClassicSoundOptionSceneInit, ClassicSoundOptionSceneDraw, false},
        {"game", ClassicGameOptionSceneInit, ClassicGameOptionSceneDraw, false},
    };
    constexpr float kValueColumn = 361;
    // The lettering leans forward, so a last letter open at its top right ends a little short.
    constexpr float kLean = 5;
    for (const auto& screen : screens) {
        screen.init();
        g_spriteCount = 0;
        screen.draw();
        float labelsEnd[2] = {1e9f, -1e9f}, valuesStart[2] = {1e9f, -1e9f};
        int labels = 0, values = 0;
        for (int i = 0; i < g_spriteCount; ++i) {
            const CSpriteRecord& s = g_spriteQueue[i];
            const platform::TextureLevel* level = Level(s.texture);
            const bool menuPack = s.texture >> 24 == 1;
            if (!level || !menuPack || level->height != 32 ||
                (level->width != 256 && level->width != 128))
                continue;
            int left = int(level->width), right = -1;
            for (uint32_t y = 0; y < level->height; ++y)
                for (uint32_t x = 0; x < level->width; ++x)
                    if (level->rgba[(size_t(y) * level->width + x) * 4 + 3] > 40) {
                        left = std::min(left, int(x));
                        right = std::max(right, int(x));
                    }
            ASSERT_GE(right, 0) << screen.name << " sprite " << i << " shows nothing";
            float* range = level->width == 256 ? labelsEnd : valuesStart;
            const float edge = s.x + float(level->width == 256 ? right : left);
            range[0] = std::min(range[0], edge);
            range[1] = std::max(range[1], edge);
            ++(level->width == 256 ? labels : values);
        }
        EXPECT_GE(labels, 4) << screen.name;
        EXPECT_LE(labelsEnd[1] - labelsEnd[0], kLean) << screen.name << ": the words end apart";
        EXPECT_LT(labelsEnd[1], kValueColumn) << screen.name;
        if (!screen.valuesFromOneColumn) continue;
        EXPECT_GE(values, 4) << screen.name;
        EXPECT_LE(valuesStart[1] - valuesStart[0], kLean) << screen.name;
        EXPECT_GE(valuesStart[0], kValueColumn) << screen.name;
    }
    g_spriteCount = 0;
}

}  // namespace

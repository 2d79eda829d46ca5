// A window-free bench for the menus: the input states of each step, the sprites queued, the
// strings printed into font groups and the sound effects started.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "input/control_mapping.h"
#include "input/input_devices.h"
#include "options/option_data.h"
#include "sound/sound_manager.h"
#include "sprites/sprite_queue.h"
#include "support/render_fixture.h"

// One string as its glyphs show it: the characters without the blanks, which make no glyph.
struct PrintedString {
    std::string text;
    float x, y;
    float scaleX, scaleY;
    float spacing;  // the group's
    uint32_t colour;
};

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_keyState, 0, sizeof g_keyState);
        g_joyState = {};
        LatchInputState();
        SetDefaultButtonMap();
        SetScreen(640, 480);
        // The font groups keep their glyphs in vertex buffers of a device.
        renderer_ = std::make_unique<render_test::RecordingRenderer>();
        ASSERT_EQ(renderer_->Init(), 0);
        fonts_.Init(16);
        savedFonts_ = g_fontGroups;
        g_fontGroups = &fonts_;
        g_quitRequested = 0;
        // A menu is met with the effects on: a race left behind by an earlier test mutes them.
        UnmuteEffects();
        ClearQueues();
    }
    void TearDown() override {
        g_fontGroups = savedFonts_;
        fonts_.Destroy();
        renderer_.reset();
        std::memset(g_keyState, 0, sizeof g_keyState);
        g_joyState = {};
        LatchInputState();
    }

    static void SetScreen(int w, int h) {
        g_screenWidth = w;
        g_screenHeight = h;
    }
    // The next step's input: these keys held, the last step's input becomes the previous.
    static void Hold(std::initializer_list<uint8_t> keys) {
        LatchInputState();
        std::memset(g_keyState, 0, sizeof g_keyState);
        for (uint8_t key : keys) g_keyState[key] = 0x80;
    }
    // Keys newly pressed: released in one step, held in the next.
    static void Press(std::initializer_list<uint8_t> keys) {
        Hold({});
        Hold(keys);
    }
    // The next step's input: these keys and controller buttons (counted from 0) held.
    static void HoldWithButtons(std::initializer_list<uint8_t> keys,
                                std::initializer_list<int> buttons) {
        Hold(keys);
        g_joyState = {};
        for (int button : buttons) g_joyState.buttons[button] = 0x80;
    }
    static void PressWithButtons(std::initializer_list<uint8_t> keys,
                                 std::initializer_list<int> buttons) {
        Hold({});
        g_joyState = {};
        HoldWithButtons(keys, buttons);
    }
    static void ClearQueues() {
        g_spriteCount = 0;
        // Long enough for every effect to stop counting as recent.
        for (int frame = 0; frame < 30; ++frame) UpdateSoundFrame();
    }
    static bool Played(int effect) { return GetRecentEffectFrames(effect) != 0; }
    // The strings a group holds, read back from its glyphs.
    std::vector<PrintedString> Prints(int group) const {
        std::vector<PrintedString> prints;
        const FontGroup* g = fonts_.Group(group);
        if (!g || g->fontType < 0) return prints;
        const FontMetrics& font = fonts_.Metrics(g->fontType);
        for (int i = 0; i < g->stringsUsed; ++i) {
            const FontString& s = g->strings[i];
            PrintedString print{"", s.x, s.y, s.scaleX, s.scaleY, g->spacing, 0};
            for (int glyph = s.firstGlyph; glyph < s.firstGlyph + s.glyphCount; ++glyph) {
                const GlyphVertex& corner = g->vertices[size_t(glyph) * kGlyphVertices];
                print.colour = corner.diffuse;
                for (int c = 0; c < kFontGlyphCount; ++c)
                    if (font.glyphs[c].present && font.glyphs[c].left == corner.u &&
                        font.glyphs[c].top == corner.v)
                        print.text += char(32 + c);
            }
            prints.push_back(print);
        }
        return prints;
    }
    bool GroupInUse(int group) const {
        const FontGroup* g = fonts_.Group(group);
        return g && g->fontType >= 0;
    }

    CFontGroupManager fonts_;

private:
    std::unique_ptr<render_test::RecordingRenderer> renderer_;
    CFontGroupManager* savedFonts_ = nullptr;
};

// The same with the game state reset and option data of its own at their defaults.
class MenuOptionsFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        options_.SetDefaults();
        savedOptions_ = g_optionData;
        g_optionData = &options_;
        ResetGameState();
    }
    void TearDown() override {
        g_optionData = savedOptions_;
        MenuFixture::TearDown();
    }

    // Only these machines unlocked.
    void Unlocked(std::initializer_list<int> machines) {
        uint8_t image[kOptionImageBytes];
        options_.StoreImage(image);
        std::memset(image + kUnlockFlagsOffset, 0, kMachineTypeCount);
        for (int machine : machines) image[kUnlockFlagsOffset + machine] = 1;
        options_.LoadImage(image);
    }
    // The scene's update after the next step's keys.
    static void StepScene(void (*update)(), std::initializer_list<uint8_t> keys) {
        Hold(keys);
        update();
    }
    // A step with nothing held, then one with the keys: a new press.
    static void PressAndStepScene(void (*update)(), std::initializer_list<uint8_t> keys) {
        StepScene(update, {});
        StepScene(update, keys);
    }

    static constexpr int kUnlockFlagsOffset = 32;
    COptionData options_{};

private:
    COptionData* savedOptions_ = nullptr;
};

inline std::vector<CSpriteRecord> QueuedSprites() {
    return std::vector<CSpriteRecord>(g_spriteQueue, g_spriteQueue + g_spriteCount);
}

inline uint32_t Alpha(uint32_t colour) {
    return colour >> 24;
}

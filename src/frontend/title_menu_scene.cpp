/*
 * Runs the title scene as a state machine that moves from fade-in to prompt, flash, menu, fade-out
 * and leave, one step per update. Init puts the shared scene object at the start of that chain,
 * Update advances it, and Draw only reads it to decide which layers to queue. A confirmed item
 * sets the destination at once, but the scene keeps it to itself until the fade has ended and Exit
 * copies it to the game state.
 */
#include "frontend/title_menu_scene.h"

#include <array>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/menu_exits.h"
#include "frontend/menu_resources.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "packs/texture_manager.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/overlay.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr uint32_t kIdleItemColour = 0x44FFFFFFu;
constexpr TextureHandle kTitlePicture[2] = {MakeTextureHandle(1, 0), MakeTextureHandle(1, 1)};
constexpr TextureHandle kPromptText = MakeTextureHandle(1, 2);
constexpr TextureHandle kPromptBacking = MakeTextureHandle(1, 3);
constexpr TextureHandle kItemPanel = MakeTextureHandle(1, 4);
// Where each item leads; EXIT quits instead.
constexpr int32_t kItemScenes[kTitleItemCount] = {kSceneRace, kScenePadConfig, kSceneVideoOptions,
                                                  -1};
// Index into the rows and into kItemScenes alike. UpdateMenu tests it before reading the table, so
// the -1 there never becomes a scene number.
constexpr int kExitItem = 3;

// Rises in 8 steps, stays full for 17, falls to 0 over the last 31.
constexpr std::array<uint8_t, kPromptBlinkSteps> MakeBlinkCurve() {
    std::array<uint8_t, kPromptBlinkSteps> curve{};
    // The rise gives 0, 32 and so on to 224 at k = 7, then 255. The fall starts at 240 for k = 25
    // and reaches exactly 0 at k = 55, so each value fits a byte.
    for (int k = 0; k < kPromptBlinkSteps; ++k)
        curve[k] = uint8_t(k < 8 ? 32 * k : k < 25 ? 255 : 240 - 8 * (k - 25));
    return curve;
}

// Setting the state as well as the colour stops a fade still running on an item the cursor has
// come back to.
void SelectItem(TitleMenuItem& item) {
    item.state = kItemSelected;
    item.colour = kOpaqueWhite;
}

void UpdateMenu(CTitleMenuScene& s) {
    const int32_t before = s.cursor;
    // Up and down in the same step cancel out, leaving the cursor where it was and the move sound
    // unplayed.
    s.cursor = s.cursor - IsNewDirectionPress(MenuDirection::kUp) +
               IsNewDirectionPress(MenuDirection::kDown);
    WrapIndex(&s.cursor, 0, kTitleItemCount - 1);
    if (s.cursor != before) {
        PlayEffect(kSoundCursorMove);
        s.items[before].state = kItemFadingBack;
        SelectItem(s.items[s.cursor]);
    }
    for (TitleMenuItem& item : s.items) {
        if (item.state != kItemFadingBack) continue;
        // Comparing whole words compares alpha here, because the low 24 bits of both colours are
        // all ones. From 0xFF the alpha drops by 8 to 0x47 after 23 steps; the 24th gives 0x3F,
        // which is raised to 0x44 and ends the fade.
        item.colour -= 0x08000000u;
        if (item.colour <= kIdleItemColour) {
            item.colour = kIdleItemColour;
            item.state = kItemIdle;
        }
    }
    if (IsConfirmPress()) {
        // The cursor has already moved in this call, so a confirm in the same step takes the newly
        // selected item. EXIT raises the quit flag yet still goes through the same sound and
        // fade-out.
        if (s.cursor == kExitItem)
            g_quitRequested = 1;
        else
            s.nextScene = kItemScenes[s.cursor];
        // "Time Attack" races alone against the clock whatever race came before it.
        ApplyMenuExit(kSceneTitleMenu, s.cursor);
        PlayEffect(kSoundDecide);
        s.state = kTitleStateFadeOut;
    }
}

}  // namespace

const TitleMenuRow kTitleMenuRows[kTitleItemCount] = {
    {"Time Attack", 240.0f, 170.0f},
    {"Controller Option", 200.0f, 200.0f},
    {"Video Option", 230.0f, 230.0f},
    {"EXIT", 280.0f, 260.0f},
};

const std::array<uint8_t, kPromptBlinkSteps> kPromptBlinkCurve = MakeBlinkCurve();

void TitleMenuSceneInit() {
    CTitleMenuScene& s = g_titleMenuScene;
    PrepareMenuResources();
    s.state = kTitleStateFadeIn;
    s.frameCounter = 0;
    s.backgroundColour = s.promptColour = kClearWhite;
    // Stays in force only for EXIT, since the other three items overwrite it.
    s.nextScene = kSceneMainMenu;
    s.cursor = 0;
    s.flashColour = 0;
    PlayMusic(kTitleMusic, 0, kMusicFromSilence);
    for (int i = 0; i < kTitleItemCount; ++i)
        s.items[i] = {kItemIdle, kIdleItemColour, &kTitleMenuRows[i]};
    s.fontGroup = g_fontGroups ? g_fontGroups->CreateGroup(0, 256, 32) : -1;
    if (g_fontGroups && g_fontGroups->SelectGroup(s.fontGroup) == 1) g_fontGroups->ResetStyle();
    g_gameState.scenePhase = kPhaseUpdate;
}

void TitleMenuSceneUpdate() {
    CTitleMenuScene& s = g_titleMenuScene;
    switch (s.state) {
        case kTitleStateFadeIn:
            StepColorAlpha(s.backgroundColour, 8);
            // 255 is not a multiple of 8, so this equality relies on the alpha step stopping at
            // full rather than running past it.
            if (s.backgroundColour == kOpaqueWhite) s.state = kTitleStatePrompt;
            break;
        case kTitleStatePrompt:
            if (IsDecidePress()) {
                PlayEffect(kSoundDecide);
                s.state = kTitleStateFlash;
                s.flashColour = 0;
            }
            // The counter has been running since Init, so the blink begins partway through its
            // curve. The flash state leaves this colour alone, which freezes the prompt at its
            // last alpha.
            s.promptColour =
                (uint32_t(kPromptBlinkCurve[s.frameCounter % kPromptBlinkSteps]) << 24) |
                0x00FFFFFFu;
            break;
        case kTitleStateFlash:
            // All four channels rise together, and 15 steps of 0x11 make exactly 0xFF. An
            // increment that does not divide 0xFFFFFFFF would miss the equality below.
            s.flashColour += 0x11111111u;
            if (s.flashColour == kOpaqueWhite) {
                s.state = kTitleStateMenu;
                s.cursor = 0;
                SelectItem(s.items[0]);
            }
            break;
        case kTitleStateMenu:
            UpdateMenu(s);
            break;
        case kTitleStateFadeOut:
            StepColorAlpha(s.backgroundColour, -16);
            if (s.backgroundColour == kClearWhite) s.state = kTitleStateLeave;
            break;
        case kTitleStateLeave:
            g_gameState.scenePhase = kPhaseExit;
            break;
    }
    ++s.frameCounter;
}

void TitleMenuSceneDraw() {
    const CTitleMenuScene& s = g_titleMenuScene;
    const float sx = float(g_screenWidth) / 640.0f, sy = float(g_screenHeight) / 480.0f;
    DrawBackground(kTitlePicture, s.backgroundColour);
    if (s.state <= kTitleStateFlash) {
        const float x = 0.0875f * float(g_screenWidth), y = 0.8125f * float(g_screenHeight);
        QueueSprite(kPromptBacking, x, y, sx, sy, 0.0f, 0.0f, 0.0f, kOpaqueWhite);
        QueueSprite(kPromptText, x, y, sx, sy, 0.0f, 0.0f, 0.0f, s.promptColour);
    }
    // Select the group before touching the style, as the style calls name no group themselves.
    const bool fonts = g_fontGroups && g_fontGroups->SelectGroup(s.fontGroup) == 1;
    if (fonts) {
        g_fontGroups->ResetStyle();
        g_fontGroups->SetScale(0.7f, 0.7f);
        g_fontGroups->SetSpacing(kMenuTextSpacing);
    }
    // The panel brightens during the flash and stays white in the menu. From the fade-out on, only
    // the background is queued.
    if (s.state == kTitleStateFlash || s.state == kTitleStateMenu)
        QueueSpriteCentred(kItemPanel, 188.0f, 120.0f, 1.0f, 0.8f, 0.0f, 0.0f, 0.0f, s.flashColour);
    if (!fonts || s.state != kTitleStateMenu) return;
    for (const TitleMenuItem& item : s.items) {
        g_fontGroups->SetColor(item.colour);
        g_fontGroups->SetPosCentred(item.row->x, item.row->y);
        g_fontGroups->Print(item.row->text);
    }
}

void TitleMenuSceneExit() {
    CTitleMenuScene& s = g_titleMenuScene;
    StopMusic();
    if (g_fontGroups && g_fontGroups->SelectGroup(s.fontGroup) == 1) {
        g_fontGroups->ResetStyle();
        g_fontGroups->ReleaseGroup(s.fontGroup);
    }
    s.fontGroup = -1;
    // The rows become null, so Init has to run before the menu state is drawn again.
    for (TitleMenuItem& item : s.items) item = {kItemIdle, kIdleItemColour, nullptr};
    g_gameState.nextScene = s.nextScene;
}

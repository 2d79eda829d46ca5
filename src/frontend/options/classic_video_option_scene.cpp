/*
 * Edits resolution, performance level, frame-rate limit and frame-rate display on a menu made of
 * pictures. Init copies the four settings into the values of g_classicVideoOptionScene, indexed by
 * menu row; Update steps the value of the cursor's row within the count taken from its picture
 * list, and Draw looks up the same list. Exit writes the values back, turning the performance
 * level into an effect level on the way.
 */
#include "frontend/options/classic_video_option_scene.h"

#include <iterator>

#include "app/game_state.h"
#include "frontend/classic_menus.h"
#include "frontend/options/option_picture_screen.h"
#include "frontend/widgets/menu_style.h"
#include "options/option_data.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr int32_t T(int member) {
    return int32_t(MakeTextureHandle(1, member));
}
constexpr PicturePair P(int first, int second) {
    return {MakeTextureHandle(1, first), MakeTextureHandle(1, second)};
}

// In the order of ClassicVideoRow, since the menu's choice and cursor are compared with that enum.
constexpr SpriteMenuItem kItems[kClassicVideoRowCount] = {
    {17, 94, T(97), T(96)},
    {17, 130, T(83), T(82)},
    {17, 166, T(85), T(84)},
    {17, 202, T(81), T(80)},
    {385, 390, int32_t(MakeTextureHandle(0, 1)), int32_t(MakeTextureHandle(0, 0))},
};

// 1600x1200 has a pair of its own.
constexpr PicturePair kResolutionPictures[] = {P(76, 77), P(78, 79), P(60, 61), P(64, 65),
                                               P(98, 99)};
constexpr PicturePair kPerformancePictures[] = {P(86, 87), P(101, 102), P(89, 90)};
constexpr PicturePair kFrameRatePictures[] = {P(74, 75), P(72, 73), P(70, 71),
                                              P(68, 69), P(66, 67), P(62, 63)};
constexpr PicturePair kShowFpsPictures[] = {P(91, 92), P(93, 94)};
// Looked up as row, then value, so the lists have to stand in row order, and each list in the
// order of its option's stored values.
constexpr const PicturePair* kValuePictures[kClassicVideoValues] = {
    kResolutionPictures, kPerformancePictures, kFrameRatePictures, kShowFpsPictures};

constexpr int32_t kClassicMainMenu = 2;
// Performance levels, and the effect levels that give them.
constexpr int kNoEffects = 2, kWithoutSmoke = 1;
// These count the other way round from performance levels: performance 2 becomes effect level 0, 1
// stays 1, and 0 covers effect levels 2 to 4.
constexpr int kHiPerformance = 0, kPerformance = 1, kQuality = 2, kMaxQuality = 4;

}  // namespace

// Counted from the picture lists, so a row never offers a value it has no picture for.
const int kClassicVideoValueCounts[kClassicVideoValues] = {
    int(std::size(kResolutionPictures)), int(std::size(kPerformancePictures)),
    int(std::size(kFrameRatePictures)), int(std::size(kShowFpsPictures))};

int EffectLevelForPerformance(int performanceLevel, int currentEffectLevel) {
    if (performanceLevel == kNoEffects) return kHiPerformance;
    if (performanceLevel == kWithoutSmoke) return kPerformance;
    // Performance level 0 covers several effect levels, so a current one from 2 to 4 is kept: (0,
    // 3) gives 3. Coming from a lower one, (0, 1) gives 2, the least that counts as full effects.
    return currentEffectLevel >= kQuality && currentEffectLevel <= kMaxQuality ? currentEffectLevel
                                                                               : kQuality;
}

void ClassicVideoOptionSceneInit() {
    CClassicVideoOptionScene& s = g_classicVideoOptionScene;
    // The reference is taken without a null test, so g_optionData has to exist before the scene
    // starts; Exit relies on the same.
    const COptionData& o = *g_optionData;
    s.choice = -1;
    s.backgroundColour = kClearWhite;
    for (uint32_t& colour : s.rowColours) colour = kClearWhite;
    s.values[kClassicVideoResolution] = o.GetResolution();
    s.values[kClassicVideoPerformance] = o.GetPerformanceLevel();
    s.values[kClassicVideoFrameRate] = o.GetFrameRate();
    s.values[kClassicVideoShowFps] = o.GetShowFps();
    s.menu.SetItems(kClassicVideoRowCount, kItems);
    g_gameState.scenePhase = kPhaseUpdate;
}

void ClassicVideoOptionSceneUpdate() {
    CClassicVideoOptionScene& s = g_classicVideoOptionScene;
    s.choice = s.menu.Input();
    if (s.choice == kClassicVideoExit) {
        g_gameState.nextScene = kClassicMainMenu;
        g_gameState.scenePhase = kPhaseExit;
    }
    if (s.choice == -1) StepColorAlpha(s.backgroundColour, 8);
    const int row = s.menu.GetCursor();
    FadeRowColours(s.rowColours, kClassicVideoValues, row);
    // The exit row lies just past the last value, so it must not reach values or the count table.
    if (row < kClassicVideoValues) StepEndStopped(s.values[row], kClassicVideoValueCounts[row]);
}

void ClassicVideoOptionSceneDraw() {
    const CClassicVideoOptionScene& s = g_classicVideoOptionScene;
    const uint32_t background = s.backgroundColour;
    DrawClassicBackground(background);
    DrawClassicTitle(kClassicOptionTitle, background);
    for (int k = 0; k < kClassicVideoValues; ++k) {
        const int32_t value = s.values[k];
        // A stored setting outside its list, such as resolution 5 with five pictures, shows no
        // value instead of reading past the array; its menu row is still drawn.
        if (value < 0 || value >= kClassicVideoValueCounts[k]) continue;
        DrawPicturePair(kValuePictures[k][value], kClassicValueX, kItems[k].y, background,
                        s.rowColours[k]);
    }
    s.menu.Draw();
}

void ClassicVideoOptionSceneExit() {
    const CClassicVideoOptionScene& s = g_classicVideoOptionScene;
    COptionData& o = *g_optionData;
    StopMusic();
    o.SetResolution(s.values[kClassicVideoResolution]);
    // The current effect level is read before it is replaced, so a finer choice among levels 2 to
    // 4 survives a visit that leaves performance at 0.
    o.SetEffectLevel(
        EffectLevelForPerformance(s.values[kClassicVideoPerformance], o.GetEffectLevel()));
    o.SetFrameRate(s.values[kClassicVideoFrameRate]);
    o.SetShowFps(s.values[kClassicVideoShowFps]);
}

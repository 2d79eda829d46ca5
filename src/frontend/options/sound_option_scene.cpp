/*
 * Edits the music volume and a music choice for each course on working copies in the scene. Update
 * lets the current row's selector change its copy and passes a decide press to SoundOptionApply,
 * which puts the volume into effect or, on EXIT, stores everything and names the next scene. Exit
 * writes the copies to g_optionData once more, so the options match them whenever it runs.
 */
#include "frontend/options/sound_option_scene.h"

#include <cstdio>
#include <cstring>

#include "app/game_state.h"
#include "frontend/options/option_text_screen.h"
#include "frontend/widgets/menu_style.h"
#include "race/course/course_description.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"

namespace {

constexpr float kRowStep = 28.0f;
constexpr int32_t kOptionMenu = 5;

struct SoundLabels {
    MenuLabel rows[kSoundOptionRows];
    MenuLabel volume[kBgmVolumeMax + 1];
    SoundLabels() {
        std::snprintf(rows[0], kLabelLength, "BGM VOLUME");
        for (int k = 0; k < kCourseListCount; ++k)
            std::snprintf(rows[1 + k], kLabelLength, "%s",
                          GetCourseDescription(g_courseList[k]).name);
        std::snprintf(rows[kSoundOptionExitRow], kLabelLength, "EXIT");
        MakeNumberLabels(volume, kBgmVolumeMax + 1, 0);
    }
};

// Built at the first call and not at program start, because the labels read g_courseList and the
// course descriptions, which other source files may set up later than this one.
const SoundLabels& Labels() {
    static const SoundLabels labels;
    return labels;
}

struct MusicLabels {
    MenuLabel text[kCourseMusicChoices];
    MusicLabels() {
        std::snprintf(text[0], kLabelLength, "DEFAULT");
        std::snprintf(text[1], kLabelLength, "RANDOM");
        // The number shown is one less than the choice: "BGM  1" is choice 2 and "BGM 20" is
        // choice 21, the last of the 22.
        for (int n = 1; n < kCourseMusicChoices - 1; ++n)
            std::snprintf(text[1 + n], kLabelLength, "BGM %2d", n);
    }
};
const MusicLabels kMusicLabelText;

}  // namespace

void StoreBgmVolume(int volume) {
    SetBgmVolume(volume);
    g_optionData->SetBgmVolume(volume);
}

void StoreSoundOptions(int volume, const int32_t* courseMusic) {
    for (int i = 0; i < kCourseBgmSlots; ++i) g_optionData->SetCourseBgm(i, courseMusic[i]);
    StoreBgmVolume(volume);
}

void SoundOptionSceneInit() {
    CSoundOptionScene& s = g_soundOptionScene;
    s.choice = -1;
    s.backgroundColour = kClearWhite;
    s.volume = g_optionData->GetBgmVolume();
    for (int i = 0; i < kCourseBgmSlots; ++i) s.courseMusic[i] = g_optionData->GetCourseBgm(i);
    s.fontGroup = CreateOptionFontGroup();
    SetUpOptionList(s.list, kSoundOptionRows, Labels().rows, kRowStep, s.fontGroup);
    SetUpOptionSelector(s.selectors[0], kBgmVolumeMax + 1, Labels().volume, 0, kRowStep, s.volume,
                        s.fontGroup);
    // Selector 0 is the volume, so the music of selector k is courseMusic[k - 1]; Update uses the
    // same offset.
    for (int k = 1; k < kSoundOptionSelectors; ++k)
        SetUpOptionSelector(s.selectors[k], kCourseMusicChoices, kMusicLabelText.text, k, kRowStep,
                            s.courseMusic[k - 1], s.fontGroup);
    g_gameState.scenePhase = kPhaseUpdate;
}

void SoundOptionSceneUpdate() {
    CSoundOptionScene& s = g_soundOptionScene;
    s.choice = s.list.Input(false);
    const int row = s.list.GetListCursor();
    // A decide press is applied before the selector moves, so on the volume row it takes the
    // volume as the previous frame left it.
    if (s.choice != -1)
        SoundOptionApply(row);
    else
        StepColorAlpha(s.backgroundColour, 8);
    for (CSelector& selector : s.selectors) selector.SetActive(false);
    s.list.SetActive(true);
    // EXIT has no selector: its row equals kSoundOptionSelectors and would index past the array.
    if (row < kSoundOptionSelectors) {
        CSelector& selector = s.selectors[row];
        selector.SetActive(true);
        selector.Input(SelectorMode::kRightForward);
        (row == 0 ? s.volume : s.courseMusic[row - 1]) = selector.GetCursor();
    }
    for (CSelector& selector : s.selectors) selector.FadeInactive();
}

// A decide press on a course row does nothing; its choice waits in the scene until EXIT or the
// scene's exit stores it.
void SoundOptionApply(int row) {
    CSoundOptionScene& s = g_soundOptionScene;
    if (row == 0) {
        StoreBgmVolume(s.volume);
    } else if (row == kSoundOptionExitRow) {
        PlayEffect(kSoundBack);
        StoreSoundOptions(s.volume, s.courseMusic);
        g_gameState.nextScene = kOptionMenu;
        g_gameState.scenePhase = kPhaseExit;
    }
}

void SoundOptionSceneDraw() {
    const CSoundOptionScene& s = g_soundOptionScene;
    if (!SelectOptionFontGroup(s.fontGroup)) return;
    s.list.Draw();
    for (const CSelector& selector : s.selectors) selector.Draw();
}

void SoundOptionSceneExit() {
    CSoundOptionScene& s = g_soundOptionScene;
    StopMusic();
    // Goes to the option data alone and not through StoreBgmVolume, so the volume of the sound
    // itself is not set here.
    g_optionData->SetBgmVolume(s.volume);
    for (int i = 0; i < kCourseBgmSlots; ++i) g_optionData->SetCourseBgm(i, s.courseMusic[i]);
    s.list.Reset();
    for (CSelector& selector : s.selectors) selector.Reset();
    ReleaseOptionFontGroup(s.fontGroup);
}

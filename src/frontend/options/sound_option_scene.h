// Scene 11: the music volume and, for each of the nine selectable courses, which music its
// race plays: its own track, a random background-music file or one particular file.
#pragma once

#include <cstdint>

#include "frontend/course_select.h"
#include "frontend/widgets/list_menu.h"
#include "frontend/widgets/selector.h"
#include "options/option_data.h"

constexpr int kSoundOptionRows = 2 + kCourseListCount;  // BGM VOLUME, the courses, EXIT
constexpr int kSoundOptionExitRow = kSoundOptionRows - 1;
constexpr int kSoundOptionSelectors = 1 + kCourseListCount;
constexpr int kBgmVolumeMax = 10;
// DEFAULT, RANDOM, then "BGM  1" to "BGM 20".
constexpr int kCourseMusicChoices = 22;

class CSoundOptionScene {
public:
    CSoundOptionScene() : list(true) {}
    int32_t choice;
    int32_t fontGroup = -1;
    int32_t volume;
    int32_t courseMusic[kCourseBgmSlots];  // 0 DEFAULT, 1 RANDOM, 2 + n "BGM" n + 1
    uint32_t backgroundColour;
    CListMenu list;
    CSelector selectors[kSoundOptionSelectors];  // the volume, then the courses
};

extern CSoundOptionScene g_soundOptionScene;

// The nine selectable courses' music choices and the volume into the option data, the
// volume also to the sound, which applies it at once.
void StoreSoundOptions(int volume, const int32_t* courseMusic);
void StoreBgmVolume(int volume);

void SoundOptionSceneInit();
void SoundOptionSceneUpdate();
void SoundOptionSceneDraw();
void SoundOptionSceneExit();
// A decide press on a row.
void SoundOptionApply(int row);

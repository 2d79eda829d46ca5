/*
 * Shows one page of records at a time and steps through the pages on confirm presses. Init
 * prepares g_recordsScene and moves the scene to its update phase; Update advances pageStep and
 * the page colour, which Draw reads without changing them. When the steps run out, Update asks for
 * the exit phase, where Exit releases the font groups and chooses the main menu.
 */
#include "race/records/records_scene.h"

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "frontend/course_select.h"
#include "frontend/widgets/menu_input.h"
#include "frontend/widgets/menu_style.h"
#include "packs/texture_manager.h"
#include "race/course/course_description.h"
#include "race/records/course_records.h"
#include "sound/sound_manager.h"
#include "sprites/color_fade.h"
#include "sprites/sprite_queue.h"

namespace {

constexpr int kRecordsMusic = 128;
constexpr int kPageTurnSound = 33;
constexpr int kFadeOutSteps = 32;
// With six pages this is 11: steps 0 to 10 show a page when even, and 11 fades out the last one.
constexpr int kLastPageStep = 2 * kRecordsPages - 1;
// Slots are ordered fastest first, so the first five rows are the five best machines.
constexpr int kRowsShown = 5;
constexpr int kMachineNameMember = 369;  // one picture per machine type in menu pack 1
constexpr float kRowSpacing = 26;
constexpr float kRaceRowsY = 104;
constexpr float kLapRowsY = 256;
constexpr float kTimeX = 360;
// Groups 0..2 carry the title, the race times and the lap times.
constexpr int kTitleGroup = 0, kRaceGroup = 1, kLapGroup = 2;

float ScaleX() {
    return float(g_screenWidth) / 640.0f;
}
float ScaleY() {
    return float(g_screenHeight) / 480.0f;
}

// False without a font system; callers then skip the text, while the machine pictures are still
// drawn.
bool SelectGroup(int group) {
    return g_fontGroups && g_fontGroups->SelectGroup(g_recordsScene.fontGroups[group]) == 1;
}

void DrawRows(int group, const int32_t* machines, const int32_t* frames, const int32_t* offsets,
              float top, uint32_t colour) {
    const bool fonts = SelectGroup(group);
    if (fonts) g_fontGroups->ResetStyle();
    for (int i = 0; i < kRowsShown; ++i) {
        // Race rows fall at 104, 130, 156, 182 and 208 in layout units, scaled to the screen when
        // drawn.
        const float y = top + kRowSpacing * float(i);
        QueueSprite(MakeTextureHandle(1, kMachineNameMember + machines[i]),
                    float(g_screenWidth) / 4, y * ScaleY(), ScaleX(), ScaleY(), 0, 0, 0, colour);
        if (fonts) DrawRecordTime(frames[i], offsets[i], kTimeX, y, colour);
    }
}

}  // namespace

RecordsScene g_recordsScene;

// Draws into whichever font group is selected, so the caller must select one first.
void DrawRecordTime(int32_t frames, int32_t msOffset, float x, float y, uint32_t colour) {
    if (!g_fontGroups) return;
    int32_t minutes, seconds, ms;
    SplitFrameTime(frames, msOffset, minutes, seconds, ms);
    g_fontGroups->SetScale(0.6f * ScaleX(), ScaleY());
    g_fontGroups->SetSpacing(kMenuTextSpacing);
    g_fontGroups->SetColor(colour);
    g_fontGroups->SetPos(x * ScaleX(), y * ScaleY());
    // Digits are printed singly to keep leading zeros: 1 minute, 7 seconds and 42 ms come out as
    // 1'07"042.
    g_fontGroups->FontPrintf("%2d'%d%d\"%d%d%d", minutes, seconds / 10, seconds % 10, ms / 100,
                             ms / 10 % 10, ms % 10);
}

void RecordSceneInit() {
    RecordsScene& s = g_recordsScene;
    s.pageStep = 0;
    s.fadeCounter = 0;
    s.pageColour = kClearWhite;
    for (int& group : s.fontGroups)
        group = g_fontGroups ? g_fontGroups->CreateGroup(0, 256, 32) : -1;
    PlayMusic(kRecordsMusic, 0, kMusicFromSilence);
    g_gameState.scenePhase = kPhaseUpdate;
}

void RecordSceneUpdate() {
    RecordsScene& s = g_recordsScene;
    // Step 12 is reached at the end of the last fade, so the exit follows on the next update.
    if (s.pageStep > kLastPageStep) {
        g_gameState.scenePhase = kPhaseExit;
        return;
    }
    // A press counts even while the page is still fading in; during a fade-out presses are not
    // read.
    if (s.pageStep % 2 == 0) {
        StepColorAlpha(s.pageColour, 4);
        if (IsDecidePress()) {
            PlayEffect(kPageTurnSound);
            ++s.pageStep;
        }
        return;
    }
    StepColorAlpha(s.pageColour, -8);
    // The counter must pass 32, so a fade-out lasts 33 updates.
    if (++s.fadeCounter > kFadeOutSteps) {
        // Each fade-out runs its full length.
        s.fadeCounter = 0;
        ++s.pageStep;
    }
}

void RecordSceneDraw() {
    const RecordsScene& s = g_recordsScene;
    // Steps 4 and 5 both give page 2, which keeps the page on screen while it fades.
    const int page = s.pageStep / 2;
    // Step 12 gives page 6, which has nothing to draw.
    if (page >= kRecordsPages) return;
    const int32_t course = g_courseList[page];
    const CCourseRecord& records = g_gameState.allTimeRecords[course];
    if (SelectGroup(kTitleGroup)) {
        g_fontGroups->ResetStyle();
        g_fontGroups->SetScale(ScaleX(), ScaleY());
        g_fontGroups->SetSpacing(kMenuTextSpacing);
        g_fontGroups->SetColor(s.pageColour);
        g_fontGroups->SetPos(32 * ScaleX(), 52 * ScaleY());
        g_fontGroups->FontPrintf("%s", GetCourseDescription(course).name);
    }
    DrawRows(kRaceGroup, records.raceMachine, records.raceFrames, records.raceMsOffset, kRaceRowsY,
             s.pageColour);
    DrawRows(kLapGroup, records.lapMachine, records.lapFrames, records.lapMsOffset, kLapRowsY,
             s.pageColour);
}

void RecordSceneExit() {
    StopMusic();
    g_gameState.nextScene = kSceneMainMenu;
    for (int& group : g_recordsScene.fontGroups) {
        if (g_fontGroups && g_fontGroups->SelectGroup(group) == 1) {
            g_fontGroups->ResetStyle();
            g_fontGroups->ReleaseGroup(group);
        }
        // Cleared even when nothing was released, so no old group number outlives the scene.
        group = -1;
    }
}

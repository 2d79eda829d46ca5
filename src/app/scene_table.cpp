#include "app/scene_table.h"

#include "frontend/logo_scene.h"
#include "frontend/select/course_select_scene.h"
#include "frontend/select/machine_select_scene.h"
#include "frontend/title_menu_scene.h"
#include "frontend/title_prompt_scene.h"
#include "race/records_scene.h"
#include "race/race_scene.h"
#include "race/viewer/model_viewer_scene.h"

namespace {

// Scenes not built yet: ready at once, then idle.
void PlaceholderSceneInit() { g_gameState.scenePhase = kPhaseUpdate; }

// Screens reached from the title menu that are not built yet lead straight back to it.
void ReturnToTitleSceneUpdate() {
    g_gameState.nextScene = kSceneTitleMenu;
    g_gameState.scenePhase = kPhaseExit;
}

constexpr SceneOps kPlaceholder = {PlaceholderSceneInit, nullptr, nullptr, nullptr};
constexpr SceneOps kReturnToTitle = {PlaceholderSceneInit, ReturnToTitleSceneUpdate, nullptr,
                                     nullptr};
constexpr SceneOps kNoScene = {nullptr, nullptr, nullptr, nullptr};
constexpr SceneOps kLogoScene = {LogoSceneInit, LogoSceneUpdate, LogoSceneExit, LogoSceneDraw};
constexpr SceneOps kTitleScene = {TitleMenuSceneInit, TitleMenuSceneUpdate, TitleMenuSceneExit,
                                  TitleMenuSceneDraw};
constexpr SceneOps kRecordsScene = {RecordSceneInit, RecordSceneUpdate, RecordSceneExit,
                                    RecordSceneDraw};
constexpr SceneOps kRaceScene = {RaceSceneInit, RaceSceneUpdate, RaceSceneExit, RaceSceneDraw};
constexpr SceneOps kViewerScene = {ViewerSceneInit, ViewerSceneUpdate, ViewerSceneExit,
                                   ViewerSceneDraw};
constexpr SceneOps kMachineSelectScene = {MachineSelectSceneInit, MachineSelectSceneUpdate,
                                         MachineSelectSceneExit, MachineSelectSceneDraw};
constexpr SceneOps kCourseSelectScene = {CourseSelectSceneInit, CourseSelectSceneUpdate,
                                        CourseSelectSceneExit, CourseSelectSceneDraw};
constexpr SceneOps kPromptScene = {TitlePromptSceneInit, TitlePromptSceneUpdate,
                                   TitlePromptSceneExit, TitlePromptSceneDraw};

}  // namespace

const SceneOps g_sceneTable[kSceneCount] = {
    kLogoScene,      // 0 logo
    kTitleScene,     // 1 title menu
    kPlaceholder,    // 2 classic main menu
    kPlaceholder,    // 3 main menu
    kPlaceholder,    // 4 classic option menu
    kPlaceholder,    // 5 option menu
    kPlaceholder,    // 6 classic pad configuration
    kReturnToTitle,  // 7 pad configuration
    kPlaceholder,    // 8 classic video options
    kReturnToTitle,  // 9 video options
    kPlaceholder,    // 10 classic sound options
    kPlaceholder,    // 11 sound options
    kPlaceholder,    // 12 classic game options
    kPlaceholder,    // 13 game options
    kPromptScene,    // 14 title prompt
    kRecordsScene,   // 15 records viewer
    kMachineSelectScene,  // 16 machine select
    kCourseSelectScene,   // 17 course select
    kRaceScene,      // 18 race
    kNoScene,        // 19
    kPlaceholder,    // 20 data slot select
    kPlaceholder,    // 21 data slot select, second use
    kRaceScene,      // 22 replay playback
    kRaceScene,      // 23 series ending
    kRaceScene,      // 24 saved-replay playback
    kPlaceholder,    // 25 name entry, letter wheel
    kPlaceholder,    // 26 name entry, character grid
    kPlaceholder,    // 27 classic network menu
    kPlaceholder,    // 28 network menu
    kPlaceholder,    // 29 classic host-address entry
    kPlaceholder,    // 30 host-address entry
    kPlaceholder,    // 31 host a network race
    kPlaceholder,    // 32 join a network race
    kPlaceholder,    // 33 classic race entry room
    kPlaceholder,    // 34 race entry room
    kPlaceholder,    // 35 lobby
    kPlaceholder,    // 36 car showcase
    kPlaceholder,    // 37 classic mode menu
    kPlaceholder,    // 38 mode menu
    kPlaceholder,    // 39 classic replay menu
    kPlaceholder,    // 40 replay menu
    kViewerScene,    // 41 model viewer
};

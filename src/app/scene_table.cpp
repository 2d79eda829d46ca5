#include "app/scene_table.h"

#include "frontend/classic_menus.h"
#include "frontend/logo_scene.h"
#include "frontend/options/classic_game_option_scene.h"
#include "frontend/options/classic_pad_config_scene.h"
#include "frontend/options/classic_sound_option_scene.h"
#include "frontend/options/classic_video_option_scene.h"
#include "frontend/options/game_option_scene.h"
#include "frontend/options/pad_config_scene.h"
#include "frontend/options/sound_option_scene.h"
#include "frontend/options/stop_music_scene_exit.h"
#include "frontend/options/video_option_scene.h"
#include "frontend/select/car_showcase_scene.h"
#include "frontend/select/course_select_scene.h"
#include "frontend/select/machine_select_scene.h"
#include "frontend/title_menu_scene.h"
#include "frontend/title_prompt_scene.h"
#include "frontend/wheel_menus.h"
#include "net/lobby/lobby_scene.h"
#include "race/records_scene.h"
#include "race/race_scene.h"
#include "race/viewer/model_viewer_scene.h"

namespace {

// Scenes not built yet: ready at once, then idle.
void PlaceholderSceneInit() { g_gameState.scenePhase = kPhaseUpdate; }

// Screens the menus lead to that are not built yet leave at once where their back item leads.
template <int32_t kBackScene>
void LeaveAtOnceSceneUpdate() {
    g_gameState.nextScene = kBackScene;
    g_gameState.scenePhase = kPhaseExit;
}

constexpr SceneOps kPlaceholder = {PlaceholderSceneInit, nullptr, nullptr, nullptr};
constexpr SceneOps kToMainMenu = {PlaceholderSceneInit, LeaveAtOnceSceneUpdate<kSceneMainMenu>,
                                  nullptr, nullptr};
constexpr SceneOps kToClassicMain = {
    PlaceholderSceneInit, LeaveAtOnceSceneUpdate<kSceneClassicMainMenu>, nullptr, nullptr};
constexpr SceneOps kNoScene = {nullptr, nullptr, nullptr, nullptr};
constexpr SceneOps kLogoScene = {LogoSceneInit, LogoSceneUpdate, LogoSceneExit, LogoSceneDraw};
constexpr SceneOps kTitleScene = {TitleMenuSceneInit, TitleMenuSceneUpdate, TitleMenuSceneExit,
                                  TitleMenuSceneDraw};
constexpr SceneOps kRecordsScene = {RecordSceneInit, RecordSceneUpdate, RecordSceneExit,
                                    RecordSceneDraw};
constexpr SceneOps kRaceScene = {RaceSceneInit, RaceSceneUpdate, RaceSceneExit, RaceSceneDraw};
constexpr SceneOps kViewerScene = {ViewerSceneInit, ViewerSceneUpdate, ViewerSceneExit,
                                   ViewerSceneDraw};
constexpr SceneOps kLobbyScene = {LobbySceneInit, LobbySceneUpdate, LobbySceneExit, LobbySceneDraw};
constexpr SceneOps kClassicMain = {ClassicMenuSceneInit, ClassicMenuSceneUpdate,
                                   ClassicMenuSceneExit,
                                   [] { DrawClassicMenu(g_classicMenuScene); }};
constexpr SceneOps kMainMenu = {MainMenuSceneInit, MainMenuSceneUpdate, MainMenuSceneExit,
                                [] { DrawWheelMenu(g_mainMenuScene); }};
constexpr SceneOps kClassicOption = {
    ClassicOptionMenuSceneInit, [] { UpdateClassicMenu(g_classicOptionMenuScene); },
    ClassicOptionMenuSceneExit, [] { DrawClassicMenu(g_classicOptionMenuScene); }};
constexpr SceneOps kOptionMenu = {OptionMenuSceneInit, OptionMenuSceneUpdate, OptionMenuSceneExit,
                                  [] { DrawWheelMenuB(g_optionMenuScene); }};
constexpr SceneOps kClassicPad = {ClassicPadConfigSceneInit, ClassicPadConfigSceneUpdate,
                                  ClassicPadConfigSceneExit, ClassicPadConfigSceneDraw};
constexpr SceneOps kPadConfig = {PadConfigSceneInit, PadConfigSceneUpdate, PadConfigSceneExit,
                                 PadConfigSceneDraw};
constexpr SceneOps kClassicVideo = {ClassicVideoOptionSceneInit, ClassicVideoOptionSceneUpdate,
                                    ClassicVideoOptionSceneExit, ClassicVideoOptionSceneDraw};
constexpr SceneOps kVideoOptions = {VideoOptionSceneInit, VideoOptionSceneUpdate,
                                    VideoOptionSceneExit, VideoOptionSceneDraw};
constexpr SceneOps kClassicSound = {ClassicSoundOptionSceneInit, ClassicSoundOptionSceneUpdate,
                                    StopMusicSceneExit, ClassicSoundOptionSceneDraw};
constexpr SceneOps kSoundOptions = {SoundOptionSceneInit, SoundOptionSceneUpdate,
                                    SoundOptionSceneExit, SoundOptionSceneDraw};
constexpr SceneOps kClassicGame = {ClassicGameOptionSceneInit, ClassicGameOptionSceneUpdate,
                                   ClassicGameOptionSceneExit, ClassicGameOptionSceneDraw};
constexpr SceneOps kGameOptions = {GameOptionSceneInit, GameOptionSceneUpdate, GameOptionSceneExit,
                                   GameOptionSceneDraw};
constexpr SceneOps kClassicMode = {
    ClassicModeMenuSceneInit, [] { UpdateClassicMenu(g_classicModeMenuScene); },
    ClassicModeMenuSceneExit, [] { DrawClassicMenu(g_classicModeMenuScene); }};
constexpr SceneOps kModeMenu = {ModeMenuSceneInit,
                                [] { ModeMenuSceneUpdate(g_modeMenuScene, kModeMenuBackItem); },
                                ModeMenuSceneExit, [] { DrawWheelMenu(g_modeMenuScene); }};
constexpr SceneOps kMachineSelect = {MachineSelectSceneInit, MachineSelectSceneUpdate,
                                     MachineSelectSceneExit, MachineSelectSceneDraw};
constexpr SceneOps kCourseSelect = {CourseSelectSceneInit, CourseSelectSceneUpdate,
                                    CourseSelectSceneExit, CourseSelectSceneDraw};
constexpr SceneOps kCarShowcase = {CarSelectSceneInit, CarSelectSceneUpdate, CarSelectSceneExit,
                                   CarSelectSceneDraw};
constexpr SceneOps kPromptScene = {TitlePromptSceneInit, TitlePromptSceneUpdate,
                                   TitlePromptSceneExit, TitlePromptSceneDraw};

}  // namespace

const SceneOps g_sceneTable[kSceneCount] = {
    kLogoScene,      // 0 logo
    kTitleScene,     // 1 title menu
    kClassicMain,    // 2 classic main menu
    kMainMenu,       // 3 main menu
    kClassicOption,  // 4 classic option menu
    kOptionMenu,     // 5 option menu
    kClassicPad,     // 6 classic pad configuration
    kPadConfig,      // 7 pad configuration
    kClassicVideo,   // 8 classic video options
    kVideoOptions,   // 9 video options
    kClassicSound,   // 10 classic sound options
    kSoundOptions,   // 11 sound options
    kClassicGame,    // 12 classic game options
    kGameOptions,    // 13 game options
    kPromptScene,    // 14 title prompt
    kRecordsScene,   // 15 records viewer
    kMachineSelect,  // 16 machine select
    kCourseSelect,   // 17 course select
    kRaceScene,      // 18 race
    kNoScene,        // 19
    kToMainMenu,     // 20 data slot select
    kPlaceholder,    // 21 data slot select, second use
    kRaceScene,      // 22 replay playback
    kRaceScene,      // 23 series ending
    kRaceScene,      // 24 saved-replay playback
    kToClassicMain,  // 25 name entry, letter wheel
    kToMainMenu,     // 26 name entry, character grid
    kToClassicMain,  // 27 classic network menu
    kToMainMenu,     // 28 network menu
    kPlaceholder,    // 29 classic host-address entry
    kPlaceholder,    // 30 host-address entry
    kPlaceholder,    // 31 host a network race
    kPlaceholder,    // 32 join a network race
    kPlaceholder,    // 33 classic race entry room
    kPlaceholder,    // 34 race entry room
    kLobbyScene,     // 35 lobby
    kCarShowcase,    // 36 car showcase
    kClassicMode,    // 37 classic mode menu
    kModeMenu,       // 38 mode menu
    kToClassicMain,  // 39 classic replay menu
    kToMainMenu,     // 40 replay menu
    kViewerScene,    // 41 model viewer
};

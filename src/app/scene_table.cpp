/*
 * Binds each scene id to the four functions that run it. The scene manager indexes g_sceneTable
 * with g_gameState.scene, calls init, update or exit once per step according to scenePhase, and
 * calls draw only in the update and exit phases. Each constant below is one row in the order init,
 * update, exit, draw; captureless lambdas adapt shared menu routines that take a scene object. The
 * rows hold no state of their own, so what a scene remembers lives in its global object or in
 * g_gameState.
 */
#include "app/scene_table.h"

#include "frontend/classic_menus.h"
#include "frontend/logo_scene.h"
#include "frontend/names/name_grid_scene.h"
#include "frontend/names/name_wheel_scene.h"
#include "frontend/options/classic_game_option_scene.h"
#include "frontend/options/classic_pad_config_scene.h"
#include "frontend/options/classic_sound_option_scene.h"
#include "frontend/options/classic_video_option_scene.h"
#include "frontend/options/game_option_scene.h"
#include "frontend/options/pad_config_scene.h"
#include "frontend/options/sound_option_scene.h"
#include "frontend/options/stop_music_scene_exit.h"
#include "frontend/options/video_option_scene.h"
#include "frontend/replays/data_slot_scene.h"
#include "frontend/select/car_showcase_scene.h"
#include "frontend/select/course_select_scene.h"
#include "frontend/select/machine_select_scene.h"
#include "frontend/title_menu_scene.h"
#include "frontend/title_prompt_scene.h"
#include "frontend/wheel_menus.h"
#include "net/address_scene.h"
#include "net/classic_address_scene.h"
#include "net/entry_room.h"
#include "net/host_join_scenes.h"
#include "net/lobby/lobby_scene.h"
#include "net/network_menus.h"
#include "race/records/records_scene.h"
#include "race/scene/race_scene.h"
#include "race/viewer/model_viewer_scene.h"

namespace {

// The manager tests each pointer before calling it, so an id with this row runs and draws nothing.
// It also never leaves by itself, because the manager switches scenes only after an exit phase;
// Escape still requests the quit.
constexpr SceneOps kNoScene = {nullptr, nullptr, nullptr, nullptr};
// The initialisers are positional and all four have the same type, so two swapped functions would
// compile and run in the wrong phase.
constexpr SceneOps kLogoScene = {LogoSceneInit, LogoSceneUpdate, LogoSceneExit, LogoSceneDraw};
constexpr SceneOps kTitleScene = {TitleMenuSceneInit, TitleMenuSceneUpdate, TitleMenuSceneExit,
                                  TitleMenuSceneDraw};
constexpr SceneOps kRecordsScene = {RecordSceneInit, RecordSceneUpdate, RecordSceneExit,
                                    RecordSceneDraw};
constexpr SceneOps kRaceScene = {RaceSceneInit, RaceSceneUpdate, RaceSceneExit, RaceSceneDraw};
constexpr SceneOps kViewerScene = {ViewerSceneInit, ViewerSceneUpdate, ViewerSceneExit,
                                   ViewerSceneDraw};
constexpr SceneOps kClassicEntryRoom = {ClassicEntryRoomSceneInit, ClassicEntryRoomSceneUpdate,
                                        ClassicEntryRoomSceneExit, ClassicEntryRoomSceneDraw};
constexpr SceneOps kEntryRoom = {EntryRoomSceneInit, EntryRoomSceneUpdate, EntryRoomSceneExit,
                                 EntryRoomSceneDraw};
// The manager does not quit on Escape here. If the key is still held from the step before when the
// exit phase runs, escapeFromLastScene becomes 1 and the next scene ignores it until it is let go.
constexpr SceneOps kLobbyScene = {LobbySceneInit, LobbySceneUpdate, LobbySceneExit, LobbySceneDraw};
// DrawClassicMenu needs the menu object, while a SceneOps entry takes no arguments. The lambda
// names a global and so captures nothing, which is what lets it convert to a plain function
// pointer inside a constexpr row.
constexpr SceneOps kClassicMain = {ClassicMenuSceneInit, ClassicMenuSceneUpdate,
                                   ClassicMenuSceneExit,
                                   [] { DrawClassicMenu(g_classicMenuScene); }};
// Only the drawing is shared with other wheel menus; init, update and exit are this scene's own
// functions.
constexpr SceneOps kMainMenu = {MainMenuSceneInit, MainMenuSceneUpdate, MainMenuSceneExit,
                                [] { DrawWheelMenu(g_mainMenuScene); }};
// Here both update and draw are shared routines bound to this menu's object. The classic option,
// mode, network and replay menus all follow this pattern, whereas the classic main menu has its
// own update.
constexpr SceneOps kClassicOption = {
    ClassicOptionMenuSceneInit, [] { UpdateClassicMenu(g_classicOptionMenuScene); },
    ClassicOptionMenuSceneExit, [] { DrawClassicMenu(g_classicOptionMenuScene); }};
// The option and replay menus draw through DrawWheelMenuB, the main, mode and network menus
// through DrawWheelMenu; a change to the look of the wheel menus has to consider both.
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
// The exit function is shared with the classic host-address entry, so anything added to it for
// this scene would also run when that one ends.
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
// ModeMenuSceneUpdate also drives the network menu. Both rows pass the same kModeMenuBackItem, so
// changing that constant or the routine affects the two menus together.
constexpr SceneOps kModeMenu = {ModeMenuSceneInit,
                                [] { ModeMenuSceneUpdate(g_modeMenuScene, kModeMenuBackItem); },
                                ModeMenuSceneExit, [] { DrawWheelMenu(g_modeMenuScene); }};
constexpr SceneOps kClassicNet = {
    ClassicNetMenuSceneInit, [] { UpdateClassicMenu(g_classicNetMenuScene); },
    ClassicNetMenuSceneExit, [] { DrawClassicMenu(g_classicNetMenuScene); }};
// Differs from the mode menu's row only in the object it passes and in its init and exit.
constexpr SceneOps kNetMenu = {NetMenuSceneInit,
                               [] { ModeMenuSceneUpdate(g_netMenuScene, kModeMenuBackItem); },
                               NetMenuSceneExit, [] { DrawWheelMenu(g_netMenuScene); }};
constexpr SceneOps kClassicAddr = {ClassicAddressSceneInit, ClassicAddressSceneUpdate,
                                   StopMusicSceneExit, ClassicAddressSceneDraw};
constexpr SceneOps kAddressEntry = {AddressSceneInit, AddressSceneUpdate, AddressSceneExit,
                                    AddressSceneDraw};
// Without a draw function the manager skips the scene's drawing, but it still updates the sound
// and draws the frame-rate overlay in that frame.
constexpr SceneOps kHostRace = {HostSceneInit, HostSceneUpdate, HostSceneExit, nullptr};
constexpr SceneOps kJoinRace = {JoinSceneInit, JoinSceneUpdate, JoinSceneExit, nullptr};
constexpr SceneOps kMachineSelect = {MachineSelectSceneInit, MachineSelectSceneUpdate,
                                     MachineSelectSceneExit, MachineSelectSceneDraw};
constexpr SceneOps kCourseSelect = {CourseSelectSceneInit, CourseSelectSceneUpdate,
                                    CourseSelectSceneExit, CourseSelectSceneDraw};
// Used for ids 20 and 21. Both enter through the same init, and only g_gameState.scene differs
// between them.
constexpr SceneOps kDataSlots = {DataSlotSceneInit, DataSlotSceneUpdate, DataSlotSceneExit,
                                  DataSlotSceneDraw};
constexpr SceneOps kNameWheel = {NameWheelSceneInit, NameWheelSceneUpdate, NameWheelSceneExit,
                                 NameWheelSceneDraw};
constexpr SceneOps kNameGrid = {NameGridSceneInit, NameGridSceneUpdate, NameGridSceneExit,
                                NameGridSceneDraw};
constexpr SceneOps kClassicReplay = {
    ClassicReplayMenuSceneInit, [] { UpdateClassicMenu(g_classicReplayMenuScene); },
    ClassicReplayMenuSceneExit, [] { DrawClassicMenu(g_classicReplayMenuScene); }};
// Unlike its classic counterpart, this menu has an update function of its own and shares only the
// drawing.
constexpr SceneOps kReplayMenu = {ReplayMenuSceneInit, ReplayMenuSceneUpdate, ReplayMenuSceneExit,
                                  [] { DrawWheelMenuB(g_replayMenuScene); }};
constexpr SceneOps kCarShowcase = {CarSelectSceneInit, CarSelectSceneUpdate, CarSelectSceneExit,
                                   CarSelectSceneDraw};
constexpr SceneOps kPromptScene = {TitlePromptSceneInit, TitlePromptSceneUpdate,
                                   TitlePromptSceneExit, TitlePromptSceneDraw};

}  // namespace

// The position in the list is the scene id, so the order must follow SceneId: kSceneRace is 18 and
// has to find kRaceScene at index 18. A row inserted or removed in the middle shifts every later
// scene. Too many rows fail to compile, but too few leave null rows at the end without an error,
// so a new id needs its row here and a larger kSceneCount together. The rows are constants, which
// puts the table in place before any object with a run-time constructor.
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
    kDataSlots,      // 20 data slot select
    kDataSlots,      // 21 data slot select, second use
    kRaceScene,      // 22 replay playback
    kRaceScene,      // 23 series ending
    kRaceScene,      // 24 saved-replay playback
    kNameWheel,      // 25 name entry, letter wheel
    kNameGrid,       // 26 name entry, character grid
    kClassicNet,     // 27 classic network menu
    kNetMenu,        // 28 network menu
    kClassicAddr,    // 29 classic host-address entry
    kAddressEntry,   // 30 host-address entry
    kHostRace,       // 31 host a network race
    kJoinRace,       // 32 join a network race
    kClassicEntryRoom,  // 33 classic race entry room
    kEntryRoom,      // 34 race entry room
    kLobbyScene,     // 35 lobby
    kCarShowcase,    // 36 car showcase
    kClassicMode,    // 37 classic mode menu
    kModeMenu,       // 38 mode menu
    kClassicReplay,  // 39 classic replay menu
    kReplayMenu,     // 40 replay menu
    kViewerScene,    // 41 model viewer
};

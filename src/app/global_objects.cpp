// The program's long-lived objects, all in this one file: C++ constructs the objects of one
// file in the order they are written and destroys them in the reverse order after main
// returns, while the order between files is left open. Each room's header declares what it
// owns; this is the only place those objects are defined. The tables they copy counts from
// are constant data, in place before any of them.
#include <map>

#include "app/game_state.h"
#include "frontend/classic_menus.h"
#include "frontend/names/name_grid_scene.h"
#include "frontend/names/name_wheel_scene.h"
#include "frontend/options/classic_game_option_scene.h"
#include "frontend/options/classic_pad_config_scene.h"
#include "frontend/options/classic_sound_option_scene.h"
#include "frontend/options/classic_video_option_scene.h"
#include "frontend/options/game_option_scene.h"
#include "frontend/options/pad_config_scene.h"
#include "frontend/options/sound_option_scene.h"
#include "frontend/options/video_option_scene.h"
#include "frontend/replays/data_slot_scene.h"
#include "frontend/select/car_showcase_scene.h"
#include "frontend/select/course_select_scene.h"
#include "frontend/select/machine_select_scene.h"
#include "frontend/title_menu_scene.h"
#include "frontend/wheel_menus.h"
#include "net/address_scene.h"
#include "net/classic_address_scene.h"
#include "net/entry_room.h"
#include "net/host_join_scenes.h"
#include "net/lobby/lobby_scene.h"
#include "net/network_menus.h"
#include "options/option_data.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "race/effects/particle_pools.h"
#include "race/records/replay_store.h"
#include "sound/stream_player.h"

CCamera g_camera;
CCamera g_mirrorCamera;

// Every slot free, none live.
CParticlePool g_boostParticles;
CParticlePool g_wheelParticles;
CParticlePool g_flashParticles;

// The scene objects.
CTitleMenuScene g_titleMenuScene;
CClassicMenuScene g_classicMenuScene;
CClassicOptionMenuScene g_classicOptionMenuScene;
CClassicPadConfigScene g_classicPadConfigScene;
CClassicVideoOptionScene g_classicVideoOptionScene;
CClassicSoundOptionScene g_classicSoundOptionScene;
CClassicGameOptionScene g_classicGameOptionScene;
CMachineSelectScene g_machineSelectScene;
CCourseSelectScene g_courseSelectScene;
CDataSlotScene g_dataSlotScene;
CNameWheelScene g_nameWheelScene;
CClassicNetMenuScene g_classicNetMenuScene;
CClassicAddressScene g_classicAddressScene;
CHostJoinScene g_hostScene;
CHostJoinScene g_joinScene;
CEntryRoomScene g_classicEntryRoomScene = [] {
    CEntryRoomScene room;
    room.classic = true;
    return room;
}();
CClassicModeMenuScene g_classicModeMenuScene;
CClassicReplayMenuScene g_classicReplayMenuScene;
CMainMenuScene g_mainMenuScene;
CNameGridScene g_nameGridScene;
COptionMenuScene g_optionMenuScene;
CNetMenuScene g_netMenuScene;
CModeMenuScene g_modeMenuScene;
CReplayMenuScene g_replayMenuScene;
CPadConfigScene g_padConfigScene;
CVideoOptionScene g_videoOptionScene;
CSoundOptionScene g_soundOptionScene;
CGameOptionScene g_gameOptionScene;
CEntryRoomScene g_entryRoomScene;
CAddressScene g_addressScene;
CLobbyScene g_lobbyScene;
CCarSelectScene g_carSelectScene;

CGameState g_gameState;
CReplayStore g_replayStoreRecord;
COptionData g_optionRecord;
CMdlManager g_mdlManager;
CTexManager g_texManager;
std::map<platform::FileHandle, uint32_t> g_fileKeyMap;

// Started by the global objects test in an empty working folder. It starts the game systems
// as the program does before its first scene update and prints, for the particle pools, every
// scene object and racer, whether it is still in its constructed state. It then uses the function-static
// singletons and hands the smoke manager and the two resource managers resources that write
// a line when they are let go, so the order of the destructors after main shows on stdout.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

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
#include "net/lobby/text_input.h"
#include "net/network_menus.h"
#include "options/effect_options.h"
#include "packs/model_manager.h"
#include "packs/texture_manager.h"
#include "race/camera/camera.h"
#include "race/effects/particle_pools.h"
#include "race/effects/quad_marks.h"
#include "race/effects/smoke_trails.h"
#include "render/renderer.h"
#include "support/recorded_device.h"

namespace {

void WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    // Straight to the descriptor: stdio may already be closed when the last ones run.
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) std::abort();
}

// Byte for byte what a freshly constructed object of static storage holds.
template <class T>
bool AsConstructed(const T& object) {
    static T fresh;
    return std::memcmp(static_cast<const void*>(&object), static_cast<const void*>(&fresh),
                       sizeof(T)) == 0;
}

void Report(const char* name, bool constructed) {
    WriteLine(std::string(constructed ? "constructed " : "changed ") + name);
}

bool AllFree(const CParticlePool& pool) {
    for (int i = 0; i < kParticleSlots; ++i)
        if (pool.Slot(i).kind != kParticleFree) return false;
    return pool.LiveCount() == 0;
}

void ReportObjects() {
    Report("boost particles", AllFree(g_boostParticles));
    Report("wheel particles", AllFree(g_wheelParticles));
    Report("flash particles", AllFree(g_flashParticles));
    // Scene 33's room differs from a plain one in its flag alone.
    static CEntryRoomScene classicRoom;
    classicRoom = g_classicEntryRoomScene;
    classicRoom.classic = false;
    Report("title menu", AsConstructed(g_titleMenuScene));
    Report("classic main menu", AsConstructed(g_classicMenuScene));
    Report("classic option menu", AsConstructed(g_classicOptionMenuScene));
    Report("classic pad configuration", AsConstructed(g_classicPadConfigScene));
    Report("classic video options", AsConstructed(g_classicVideoOptionScene));
    Report("classic sound options", AsConstructed(g_classicSoundOptionScene));
    Report("classic game options", AsConstructed(g_classicGameOptionScene));
    Report("machine select", AsConstructed(g_machineSelectScene));
    Report("course select", AsConstructed(g_courseSelectScene));
    Report("data slot select", AsConstructed(g_dataSlotScene));
    Report("letter-wheel name entry", AsConstructed(g_nameWheelScene));
    Report("classic network menu", AsConstructed(g_classicNetMenuScene));
    Report("classic host-address entry", AsConstructed(g_classicAddressScene));
    Report("host", AsConstructed(g_hostScene));
    Report("join", AsConstructed(g_joinScene));
    Report("classic entry room",
           g_classicEntryRoomScene.classic && AsConstructed(classicRoom));
    Report("classic mode menu", AsConstructed(g_classicModeMenuScene));
    Report("classic replay menu", AsConstructed(g_classicReplayMenuScene));
    Report("main menu", AsConstructed(g_mainMenuScene));
    Report("character-grid name entry", AsConstructed(g_nameGridScene));
    Report("option menu", AsConstructed(g_optionMenuScene));
    Report("network menu", AsConstructed(g_netMenuScene));
    Report("mode menu", AsConstructed(g_modeMenuScene));
    Report("replay menu", AsConstructed(g_replayMenuScene));
    Report("pad configuration", AsConstructed(g_padConfigScene));
    Report("video options", AsConstructed(g_videoOptionScene));
    Report("sound options", AsConstructed(g_soundOptionScene));
    Report("game options", AsConstructed(g_gameOptionScene));
    Report("entry room", AsConstructed(g_entryRoomScene) && !g_entryRoomScene.classic);
    Report("host-address entry", AsConstructed(g_addressScene));
    Report("lobby", AsConstructed(g_lobbyScene));
    Report("car showcase", AsConstructed(g_carSelectScene));
    for (int i = 0; i < 8; ++i) {
        const std::string name = "racer " + std::to_string(i);
        Report(name.c_str(), AsConstructed(g_gameState.racers[i]));
    }
}

// A resource that notes when its last holder lets it go.
template <class T>
std::shared_ptr<T> NotingResource(const char* holder) {
    return std::shared_ptr<T>(nullptr, [holder](T*) { WriteLine(std::string("released ") + holder); });
}

void PlantTexture(TextureHandle handle, const char* holder) {
    const int pack = int(handle >> 24);
    if (!g_texManager.GetGroup(pack))
        g_texManager.SetGroup(pack, std::make_unique<CTexGroup>(g_texManager.Name(), "probe", 0));
    g_texManager.GetGroup(pack)->SetEntry(int(handle & 0xFFFFFFu),
                                          {NotingResource<platform::XTexture>(holder), holder});
}

// The first smoke preset that draws with a texture.
int TexturedSmokePreset() {
    int preset = 0;
    while (GetSmokePreset(preset).texture == 0) ++preset;
    return preset;
}

}  // namespace

int main() {
    // Runs after every singleton made below is destroyed, before any object made before main.
    std::atexit([] { WriteLine("singletons gone"); });

    StartSystems();
    ResetGameState();
    ResetCamera();
    ReportObjects();

    auto* device = new RecordedDevice;
    g_d3dDevice = device->Get();
    const int preset = TexturedSmokePreset();
    PlantTexture(GetSmokePreset(preset).texture, "smoke manager");
    CSmokeManager& smoke = GetSmokeManager();
    smoke.Create(1, 2);
    smoke.Spawn(preset);
    // From here the smoke trail alone holds the first texture.
    PlantTexture(GetSmokePreset(preset).texture, "texture manager");
    auto models = std::make_unique<CMdlGroup>(g_mdlManager.Name(), "probe", 0);
    MdlEntry mesh;
    mesh.mesh = NotingResource<platform::XMesh>("model manager");
    models->SetEntry(0, mesh);
    mesh = {};
    g_mdlManager.SetGroup(1, std::move(models));
    GetEffectOptionEx();
    GetQuadMarksB();
    GetQuadMarksA();
    GetTextInput();

    // As the program's shutdown does: the device is gone before the destructors run.
    StopSystems();
    delete device;
    g_d3dDevice = nullptr;
    WriteLine("main returns");
    return 0;
}

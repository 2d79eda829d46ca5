/*
 * Calls StopMusic and does nothing else, so no settings are stored here.
 */
#include "frontend/options/stop_music_scene_exit.h"

#include "sound/sound_manager.h"

void StopMusicSceneExit() {
    StopMusic();
}

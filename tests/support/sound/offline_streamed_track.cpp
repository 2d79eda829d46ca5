/*
 * Sets up an offline sound device, a performance and a loader, hands the last two to the game's
 * stream player, and starts one table row on it. Render then pulls the mixed frames straight from
 * the device.
 */
#include "support/sound/offline_streamed_track.h"

#include <filesystem>
#include <optional>
#include <string>

#include "platform/audio/sound_device.h"
#include "platform/music/music_engine.h"
#include "sound/sound_tables.h"
#include "sound/stream_player.h"
#include "support/xvfb.h"

namespace testing_support {

struct OfflineStreamedTrack::Devices {
    Devices() {
        platform::CreateMusicPerformance(&performance);
        performance->InitAudio(device, platform::kMusicAudioPathDynamicStereo, 32,
                               platform::kMusicAudioAll);
        platform::CreateMusicLoader(&loader);
        player.emplace();
        player->SetDevices(performance, loader);
    }
    ~Devices() {
        // The player lets go of its segments before the performance closes.
        player.reset();
        performance->CloseDown();
        performance->Release();
        loader->Release();
        device->Release();
    }
    // Member initialisers run before the constructor's body, so the device already exists when
    // InitAudio receives it.
    platform::SoundDevice* device = platform::CreateOfflineSoundDevice();
    platform::MusicPerformance* performance = nullptr;
    platform::MusicLoader* loader = nullptr;
    std::optional<CStreamPlayer> player;
};

OfflineStreamedTrack::OfflineStreamedTrack(int row) : devices_(std::make_unique<Devices>()) {
    const std::string file =
        GameDataDir() + "/" +
        std::filesystem::path(g_streamedSoundFiles[row].file).filename().string();
    CStreamPlayer& player = *devices_->player;
    // Each step runs only if the one before it succeeded. A row whose repeatMode is not 1 skips
    // SetRepeats and goes straight to Play.
    playing_ = player.Load(file, *g_streamedSoundFiles[row].key) &&
               (g_streamedSoundFiles[row].repeatMode != 1 || player.SetRepeats(file, -1)) &&
               player.Play(file, true);
}

// Devices is a complete type only from here on, which the unique_ptr needs in order to destroy it.
OfflineStreamedTrack::~OfflineStreamedTrack() = default;

void OfflineStreamedTrack::Render(int16_t* out, size_t frames) {
    devices_->device->RenderOffline(out, frames);
}

}  // namespace testing_support

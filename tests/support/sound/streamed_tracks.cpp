#include "support/sound/streamed_tracks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/audio/sound_device.h"
#include "platform/music/music_engine.h"
#include "sound/sound_tables.h"
#include "sound/stream_player.h"
#include "support/xvfb.h"

namespace testing_support {

std::vector<int16_t> RenderStreamedTrack(int row, size_t frames) {
    platform::SoundDevice* device = platform::CreateOfflineSoundDevice();
    platform::MusicPerformance* performance = nullptr;
    platform::CreateMusicPerformance(&performance);
    performance->InitAudio(device, platform::kMusicAudioPathDynamicStereo, 32,
                           platform::kMusicAudioAll);
    platform::MusicLoader* loader = nullptr;
    platform::CreateMusicLoader(&loader);
    std::vector<int16_t> out(2 * frames);
    {
        CStreamPlayer player;
        player.SetDevices(performance, loader);
        const std::string file =
            GameDataDir() + "/" +
            std::filesystem::path(g_streamedSoundFiles[row].file).filename().string();
        EXPECT_TRUE(player.Load(file, *g_streamedSoundFiles[row].key));
        if (g_streamedSoundFiles[row].repeatMode == 1) player.SetRepeats(file, -1);
        EXPECT_TRUE(player.Play(file, true));
        device->RenderOffline(out.data(), frames);
    }
    performance->CloseDown();
    performance->Release();
    loader->Release();
    device->Release();
    return out;
}

size_t FirstSound(const std::vector<int16_t>& stereo) {
    size_t i = 0;
    while (i < stereo.size() && stereo[i] == 0) ++i;
    return i / 2 * 2;
}

}  // namespace testing_support

// A stream player on the real music engine over a device with no output: tests render what
// would be heard.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/music/music_engine.h"
#include "sound/stream_player.h"

class OfflineStreamPlayer : public testing::Test {
protected:
    void SetUp() override {
        device_ = platform::CreateOfflineSoundDevice();
        platform::CreateMusicPerformance(&performance_);
        performance_->InitAudio(device_, platform::kMusicAudioPathDynamicStereo, 32,
                                platform::kMusicAudioAll);
        platform::CreateMusicLoader(&loader_);
        player_.SetDevices(performance_, loader_);
    }
    void TearDown() override {
        player_.UnloadAll();
        performance_->CloseDown();
        performance_->Release();
        loader_->Release();
        device_->Release();
    }
    // Interleaved stereo of the next frames.
    std::vector<int16_t> RenderStereo(size_t frames) {
        std::vector<int16_t> out(2 * frames);
        device_->RenderOffline(out.data(), frames);
        return out;
    }

    platform::SoundDevice* device_ = nullptr;
    platform::MusicPerformance* performance_ = nullptr;
    platform::MusicLoader* loader_ = nullptr;
    CStreamPlayer player_;
};

// One device without output and one performance on it for a whole fuzzing run.
#pragma once

#include "platform/audio/sound_device.h"
#include "platform/music/music_engine.h"

struct OfflineMusic {
    platform::SoundDevice* device;
    platform::MusicPerformance* performance;
};

inline const OfflineMusic& SharedOfflineMusic() {
    static const OfflineMusic music = [] {
        OfflineMusic m{platform::CreateOfflineSoundDevice(), nullptr};
        platform::CreateMusicPerformance(&m.performance);
        m.performance->InitAudio(m.device, platform::kMusicAudioPathDynamicStereo, 2,
                                 platform::kMusicAudioAll);
        return m;
    }();
    return music;
}

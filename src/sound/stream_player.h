// The stream player of the streamed tracks (stand-in: the tracks are not played yet; every
// call succeeds and nothing sounds).
#pragma once

#include <cstdint>
#include <string>

#include "platform/music/music_engine.h"

class CStreamPlayer {
public:
    void SetDevices(platform::MusicPerformance* performance, platform::MusicLoader* loader);
    bool Load(const std::string& fileName, uint32_t key);
    bool SetRepeats(const std::string& fileName, int32_t repeats);
    bool Play(const std::string& fileName, bool primary);
    bool Stop(const std::string& fileName);
    void Unload(const std::string& fileName);
    void UnloadAll();
};

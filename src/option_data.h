// The one option record (stand-in: only what start-up and the frame read).
#pragma once

#include <cstdint>

class COptionData {
public:
    void SetDefaults();
    int GetResolution() const { return resolution_; }
    int GetFrameRate() const { return frameRate_; }
    int GetShowFps() const { return showFps_; }
    int GetBgmVolume() const { return bgmVolume_; }
    void SetFrameRate(int v) { frameRate_ = v; }

private:
    int32_t resolution_ = 0;
    int32_t frameRate_ = 0;
    int32_t showFps_ = 0;
    int32_t bgmVolume_ = 8;
};

extern COptionData g_optionRecord;
extern COptionData* g_optionData;

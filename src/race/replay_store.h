// The replay store (stand-in: no replays yet).
#pragma once

#include <cstdint>

class CReplayStore {
public:
    // The largest frame index of the playback block.
    int32_t GetFrameCount() const { return 0; }
    // The recording block to "replay%02d.dat".
    bool SaveFile(int32_t) { return false; }
};

extern CReplayStore g_replayStoreRecord;
extern CReplayStore* g_replayStore;

// The replay store (stand-in: no replays yet).
#pragma once

class CReplayStore {};

extern CReplayStore g_replayStoreRecord;
extern CReplayStore* g_replayStore;

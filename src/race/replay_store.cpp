/*
 * Defines the replay store's two globals; the pointer starts out null.
 */
#include "race/replay_store.h"

CReplayStore g_replayStoreRecord;
CReplayStore* g_replayStore = nullptr;

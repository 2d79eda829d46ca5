/*
 * Hands out one shared manager, built on first use, that spawns no trails.
 */
#include "race/smoke_trails.h"

void CSmokeManager::UpdateAll() {}
int CSmokeManager::Spawn(int) { return -1; }

CSmokeManager& GetSmokeManager() {
    static CSmokeManager manager;
    return manager;
}

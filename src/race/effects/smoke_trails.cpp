#include "race/effects/smoke_trails.h"

bool CSmokeManager::Create(uint8_t enable, int) { return enable != 0; }
void CSmokeManager::Destroy() {}
void CSmokeManager::UpdateAll() {}
int CSmokeManager::Spawn(int) { return -1; }
void CSmokeManager::RenderAll(int) {}

CSmokeManager& GetSmokeManager() {
    static CSmokeManager manager;
    return manager;
}

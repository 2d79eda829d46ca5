#include "race/smoke_trails.h"

void CSmokeManager::UpdateAll() {}

CSmokeManager& GetSmokeManager() {
    static CSmokeManager manager;
    return manager;
}

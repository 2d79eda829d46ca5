#include "race/effects/smoke_trails.h"

bool CSmokeManager::Create(uint8_t enable, int) { return enable != 0; }
void CSmokeManager::Destroy() {}
void CSmokeManager::UpdateAll() {}
int CSmokeManager::Spawn(int) { return -1; }
void CSmokeManager::RenderAll(int) {}
uint8_t CSmokeManager::IsEnabled() const { return 0; }
bool CSmokeManager::AddPoint(int, const Matrix4&, const Vector3f&, int) { return false; }
void CSmokeManager::RequestClear(int) {}

CSmokeManager& GetSmokeManager() {
    static CSmokeManager manager;
    return manager;
}

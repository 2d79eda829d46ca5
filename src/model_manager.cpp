/*
 * Answers true to any load, yet reports no pack as loaded.
 */
#include "model_manager.h"

bool LoadModelPack(int) { return true; }
void UnloadModelPack(int) {}
bool IsModelPackLoaded(int) { return false; }

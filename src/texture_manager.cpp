/*
 * Loading reports success for every id, yet no pack counts as loaded.
 */
#include "texture_manager.h"

bool LoadTexturePack(int) { return true; }
void UnloadTexturePack(int) {}
bool IsTexturePackLoaded(int) { return false; }

// Texture packs (stand-in: no packs are loaded yet).
#pragma once

bool LoadTexturePack(int id);
void UnloadTexturePack(int id);
bool IsTexturePackLoaded(int id);

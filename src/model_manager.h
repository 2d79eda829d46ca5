// Model packs (stand-in: no packs are loaded yet).
#pragma once

bool LoadModelPack(int id);
void UnloadModelPack(int id);
bool IsModelPackLoaded(int id);

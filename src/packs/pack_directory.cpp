/*
 * Maps a pack id directly to its directory element, or to null when out of range.
 */
#include "packs/pack_directory.h"

const ModelPackDesc* FindModelPackDesc(int id) {
    if (id < 0 || id >= kModelPackCount) return nullptr;
    return &g_modelPackDirectory[id];
}

const TexturePackDesc* FindTexturePack(int id) {
    if (id < 0 || id >= kTexturePackCount) return nullptr;
    return &g_texturePackDirectory[id];
}

// Texture packs: archives of PNG images loaded and unloaded by pack id. Meshes find their
// textures by member name, the 2-D layers by TextureHandle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "packs/named_manager.h"
#include "platform/gfx/x/texture.h"

// Texture-pack id in the top 8 bits, member index in the low 24.
using TextureHandle = uint32_t;

constexpr TextureHandle MakeTextureHandle(int pack, int member) {
    return (uint32_t(pack) << 24) | (uint32_t(member) & 0xFFFFFFu);
}

struct TexEntry {
    std::shared_ptr<platform::XTexture> texture;  // null when its image failed to decode
    std::string name;

    int CreateFromMemory(platform::gfx::Device* device, const uint8_t* data, size_t size,
                         const char* memberName);
};

using CTexGroup = CResourceGroup<TexEntry>;

class CTexManager : public CNamedManager<CTexGroup> {
public:
    CTexManager() : CNamedManager("The Tex Manager") {}
};

extern CTexManager g_texManager;

// Member name to texture; the map holds its own references.
using TextureNameMap = std::map<std::string, std::shared_ptr<platform::XTexture>>;

bool LoadTexturePack(int id);
// The pack with only these members' images decoded, for a picture that shows a few of many; the
// other members' records stay empty (no texture, no name), so their handles draw nothing.
bool LoadTexturePackMembers(int id, std::span<const int> members);
void UnloadTexturePack(int id);
bool IsTexturePackLoaded(int id);
const TexEntry* LookupTexture(TextureHandle handle);
// Adds every texture of a loaded pack to the map; a name already there keeps its texture.
bool CopyTexturesToMap(TextureNameMap& map, int id);

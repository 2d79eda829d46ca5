/*
 * Loads texture archives into g_texManager by pack id and finds textures by handle or by member
 * name. Full and partial loads share LoadTextures and differ only in the test that picks the
 * images to decode. Textures are held by shared reference, so one that a mesh took outlives its
 * pack.
 */
#include "packs/texture_manager.h"

#include <algorithm>

#include "packs/pack_directory.h"
#include "packs/pack_loader.h"
#include "packs/resource_device.h"
#include "platform/gfx/x/x_result.h"

int TexEntry::CreateFromMemory(platform::gfx::Device* device, const uint8_t* data, size_t size,
                               const char* memberName) {
    name = memberName;
    return platform::CreateTextureFromFileInMemory(device, data, size, texture);
}

namespace {

// wanted(index) says whether a member's image is made.
template <class Wanted>
bool LoadTextures(int id, Wanted wanted) {
    const TexturePackDesc* desc = FindTexturePack(id);
    if (!desc) return false;
    auto group = LoadPackGroup<TexEntry>(
        g_texManager.Name(), desc->name, desc->file, desc->key, desc->members,
        [&](TexEntry& entry, const MemberBytes& bytes, const PackMember& member) {
            // Returning true keeps an empty record, so later members keep their indices; false
            // would discard the whole pack. The member is an element of desc->members, which makes
            // the pointer difference its index.
            if (!wanted(&member - desc->members)) return true;
            return !platform::XFailed(
                entry.CreateFromMemory(ResourceDevice(), bytes.data, bytes.size, member.name));
        });
    if (!group) return false;
    g_texManager.SetGroup(id, std::move(group));
    return true;
}

}  // namespace

bool LoadTexturePack(int id) {
    return LoadTextures(id, [](std::ptrdiff_t) { return true; });
}

bool LoadTexturePackMembers(int id, std::span<const int> members) {
    return LoadTextures(id, [members](std::ptrdiff_t index) {
        return std::find(members.begin(), members.end(), index) != members.end();
    });
}

void UnloadTexturePack(int id) {
    g_texManager.DeleteSlot(id);
}

bool IsTexturePackLoaded(int id) {
    return g_texManager.GetGroup(id) != nullptr;
}

// Handle 0x03000001 means pack 3, member 1. After a partial load the entry found may have a null
// texture.
const TexEntry* LookupTexture(TextureHandle handle) {
    const CTexGroup* group = g_texManager.GetGroup(int(handle >> 24));
    return group ? group->GetEntry(int(handle & 0xFFFFFFu)) : nullptr;
}

bool CopyTexturesToMap(TextureNameMap& map, int id) {
    const CTexGroup* group = g_texManager.GetGroup(id);
    if (!group) return false;
    for (int i = 0; i < group->Count(); ++i) {
        const TexEntry* entry = group->GetEntry(i);
        map.emplace(entry->name, entry->texture);
    }
    return true;
}

/*
 * Builds a group of drawable meshes from a model archive and keeps it in g_mdlManager under the
 * pack id. Loading first brings in the pack's texture pack and maps its textures by member name,
 * so that each mesh can take shared references as it is parsed, optimised and cloned for the
 * device. The group is stored only when every member succeeded, so a failed load leaves the slot
 * as it was.
 */
#include "packs/model_manager.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "packs/pack_directory.h"
#include "packs/pack_loader.h"
#include "packs/resource_device.h"
#include "platform/gfx/x/vertex_format.h"
#include "platform/gfx/x/x_file_reader.h"
#include "platform/gfx/x/x_result.h"

namespace {

bool KeepsNormals(const char* name) {
    for (const char* lit : g_litSceneryMeshNames)
        if (std::strcmp(lit, name) == 0) return true;
    return false;
}

}  // namespace

// For example, "wall.v2.png" becomes "WALL.V2"; a name without a dot is only upper-cased.
std::string TextureMemberName(const std::string& textureFilename) {
    std::string name = textureFilename;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

int LoadMeshFromMemory(MdlEntry& record, platform::gfx::Device* device,
                       const TextureNameMap& nameMap, const uint8_t* data, size_t size,
                       int category, const char* name) {
    platform::MeshData meshData;
    int result = platform::ReadXFile(data, size, meshData);
    if (platform::XFailed(result)) return result;
    // Taken out first, because meshData is moved into Create and the materials are still needed
    // below.
    std::vector<platform::XMaterial> materials = std::move(meshData.materials);
    std::unique_ptr<platform::XMesh> loaded;
    result =
        platform::XMesh::Create(std::move(meshData), platform::kMeshSystemMem, nullptr, loaded);
    if (platform::XFailed(result)) return result;

    // Both arrays get one element per material, so a subset without a texture keeps a null at its
    // index and the others do not shift.
    record.materials.assign(materials.size(), {});
    record.textures.assign(materials.size(), nullptr);
    for (size_t i = 0; i < materials.size(); ++i) {
        record.materials[i] = materials[i].material;
        record.materials[i].ambient = record.materials[i].diffuse;
        if (materials[i].textureFilename.empty()) continue;
        const auto found = nameMap.find(TextureMemberName(materials[i].textureFilename));
        if (found != nameMap.end()) record.textures[i] = found->second;
    }

    // Sorting by attribute gathers the faces of each subset. It is done on this system-memory
    // mesh, before the clone, whose vertex buffer is write-only.
    result = loaded->Optimize(platform::kMeshOptCompact | platform::kMeshOptAttrSort |
                              platform::kMeshOptVertexCache);
    if (platform::XFailed(result)) return result;

    uint32_t fvf = loaded->Fvf();
    // Course geometry is drawn unlit with baked vertex colours; the team buildings stay lit.
    if (category == kCourseGeometryCategory && !KeepsNormals(name))
        fvf = (fvf & ~platform::gfx::kFvfNormal) | platform::gfx::kFvfDiffuse;
    uint32_t options = platform::kMeshManaged | platform::kMeshVbWriteOnly;
    // Indices above 65535 do not fit in 16 bits, so the clone must keep the wide format.
    if (loaded->Uses32BitIndices()) options |= platform::kMesh32Bit;
    std::unique_ptr<platform::XMesh> clone;
    result = loaded->CloneFvf(options, fvf, device, clone);
    if (platform::XFailed(result)) return result;

    // Reached only when all steps succeeded. After an earlier return the record may hold materials
    // without a mesh, and the pack loader discards it.
    record.mesh = std::move(clone);
    record.name = name;
    record.category = category;
    return platform::kXOk;
}

// Loading an id again replaces its group, so pointers that LookupModel gave for that pack must not
// be kept across this call.
bool LoadModelPack(int id) {
    const ModelPackDesc* desc = FindModelPackDesc(id);
    if (!desc) return false;
    TextureNameMap nameMap;
    if (desc->texturePack != kNoTexturePack) {
        // A texture pack that does not load is no failure here: the map stays empty and the meshes
        // get null textures.
        if (!IsTexturePackLoaded(desc->texturePack)) LoadTexturePack(desc->texturePack);
        CopyTexturesToMap(nameMap, desc->texturePack);
    }
    auto group = LoadPackGroup<MdlEntry>(
        g_mdlManager.Name(), desc->name, desc->file, desc->key, desc->members,
        [&](MdlEntry& entry, const MemberBytes& bytes, const PackMember& member) {
            return !platform::XFailed(LoadMeshFromMemory(entry, ResourceDevice(), nameMap,
                                                         bytes.data, bytes.size, desc->category,
                                                         member.name));
        });
    if (!group) return false;
    g_mdlManager.SetGroup(id, std::move(group));
    return true;
}

void UnloadModelPack(int id) {
    g_mdlManager.DeleteSlot(id);
    const ModelPackDesc* desc = FindModelPackDesc(id);
    // Other packs' records keep their own references to the textures they use.
    if (desc && desc->texturePack != kNoTexturePack) UnloadTexturePack(desc->texturePack);
}

bool IsModelPackLoaded(int id) {
    return g_mdlManager.GetGroup(id) != nullptr;
}

void RestoreModelPack(int id) {
    const CMdlGroup* group = g_mdlManager.GetGroup(id);
    if (!group) return;
    for (int i = 0; i < group->Count(); ++i)
        for (const auto& texture : group->GetEntry(i)->textures)
            if (texture) texture->PreLoad();
}

// Id 0x05000002 means pack 5, member 2. The result belongs to the group and is null when the pack
// is not loaded or has no such member.
const MdlEntry* LookupModel(MeshId id) {
    const CMdlGroup* group = g_mdlManager.GetGroup(int(id >> 24));
    return group ? group->GetEntry(int(id & 0xFFFFFFu)) : nullptr;
}

// Model packs: archives of .x meshes loaded and unloaded by pack id; drawers name a mesh
// by its MeshId. Each pack's meshes take their textures from the pack's texture pack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packs/named_manager.h"
#include "packs/texture_manager.h"
#include "platform/gfx/x/mesh_data.h"
#include "platform/gfx/x/x_mesh.h"

// Model-pack id in the top 8 bits, member index in the low 24.
using MeshId = uint32_t;

constexpr MeshId MakeMeshId(int pack, int member) {
    return (uint32_t(pack) << 24) | (uint32_t(member) & 0xFFFFFFu);
}

// The draw layer whose meshes are drawn unlit with their vertex colours.
constexpr int kCourseGeometryCategory = 6;

struct MdlEntry {
    std::shared_ptr<platform::XMesh> mesh;
    std::vector<platform::gfx::Material> materials;             // one per subset
    std::vector<std::shared_ptr<platform::XTexture>> textures;  // one per subset, may be null
    std::string name;
    int category = 0;
};

using CMdlGroup = CResourceGroup<MdlEntry>;

class CMdlManager : public CNamedManager<CMdlGroup> {
public:
    CMdlManager() : CNamedManager("The Mdl Manager") {}
};

extern CMdlManager g_mdlManager;

// The texture member a material's file names: upper case, cut before its last '.'.
std::string TextureMemberName(const std::string& textureFilename);

int LoadMeshFromMemory(MdlEntry& record, platform::gfx::Device* device,
                       const TextureNameMap& nameMap, const uint8_t* data, size_t size,
                       int category, const char* name);

bool LoadModelPack(int id);
void UnloadModelPack(int id);
bool IsModelPackLoaded(int id);
void RestoreModelPack(int id);
const MdlEntry* LookupModel(MeshId id);

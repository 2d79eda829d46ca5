/*
 * Checks the path from a pack's archive bytes to model records that are looked up by mesh id.
 * LoadModelPack fills a group in g_mdlManager and brings in the texture pack it needs;
 * BuildPackGroup and LoadMeshFromMemory, the steps beneath, are also tested directly on a small
 * sample mesh. Records share ownership of their textures, so the order in which packs are unloaded
 * must not matter to the meshes that remain.
 */
#include "packs/model_manager.h"

#include <gtest/gtest.h>

#include "packs/pack_loader.h"
#include "platform/gfx/x/vertex_format.h"
#include "platform/gfx/x/x_result.h"
#include "support/game_folder.h"
#include "support/recorded_device.h"
#include "unit/packs/x_sample.h"

using namespace platform;
using namespace platform::gfx;

namespace {

// The two 5s are unrelated: one numbers a model pack, the other a texture pack.
constexpr int kReflectionPack = 5;
constexpr int kBodyPack = 100;
constexpr int kInBetweenPack = 101;
constexpr int kSharedTexturePack = 5;

int LoadSample(MdlEntry& record, const TextureNameMap& names, int category, const char* name) {
    return LoadMeshFromMemory(record, nullptr, names,
                              reinterpret_cast<const uint8_t*>(kLitTexturedMesh.data()),
                              kLitTexturedMesh.size(), category, name);
}

}  // namespace

using ModelManager = InGameFolder;

TEST_F(ModelManager, MeshIdNamesAMemberOfALoadedPack) {
    EXPECT_EQ(LookupModel(MakeMeshId(kReflectionPack, 3)), nullptr);
    ASSERT_TRUE(LoadModelPack(kReflectionPack));
    EXPECT_TRUE(IsModelPackLoaded(kReflectionPack));
    // Built by hand, this pins the id's layout apart from MakeMeshId: the pack in the top byte,
    // the member below.
    const MdlEntry* entry = LookupModel((5u << 24) | 3u);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "REFLECT_T0_F3");
    EXPECT_EQ(entry->category, 3);
    EXPECT_EQ(LookupModel(MakeMeshId(kReflectionPack, 4)), nullptr);
    // Pack 255, member 0: nothing is loaded there.
    EXPECT_EQ(LookupModel(0xFF000000u), nullptr);
    EXPECT_EQ(g_mdlManager.GetGroup(kReflectionPack)->Name(), "The Mdl Manager[MDL5]");
    UnloadModelPack(kReflectionPack);
    EXPECT_FALSE(IsModelPackLoaded(kReflectionPack));
    EXPECT_EQ(LookupModel((5u << 24) | 3u), nullptr);
}

TEST_F(ModelManager, LoadingTwiceReplacesTheGroupAndReleasesTheOldRecords) {
    ASSERT_TRUE(LoadModelPack(kReflectionPack));
    // A weak pointer does not keep the mesh alive, so it expires once the replaced group is gone.
    std::weak_ptr<XMesh> first = LookupModel(MakeMeshId(kReflectionPack, 0))->mesh;
    ASSERT_TRUE(LoadModelPack(kReflectionPack));
    EXPECT_TRUE(first.expired());
    EXPECT_NE(LookupModel(MakeMeshId(kReflectionPack, 0)), nullptr);
}

TEST_F(ModelManager, AnEmptyPackLoadsAsAnEmptyGroup) {
    // Pack 3 has no members, yet it counts as loaded; an empty group is not a failure.
    ASSERT_TRUE(LoadModelPack(3));
    EXPECT_TRUE(IsModelPackLoaded(3));
    EXPECT_EQ(g_mdlManager.GetGroup(3)->Count(), 0);
    EXPECT_EQ(LookupModel(MakeMeshId(3, 0)), nullptr);
}

TEST_F(ModelManager, APackWithoutADirectoryRowFails) {
    EXPECT_FALSE(LoadModelPack(kModelPackCount));
    EXPECT_FALSE(LoadModelPack(-1));
    // Unloading a number without a row must do nothing.
    UnloadModelPack(kModelPackCount);
    EXPECT_FALSE(IsModelPackLoaded(kModelPackCount));
}

TEST_F(ModelManager, UnloadingAPackLeavesASharingPackTextured) {
    // Both packs must be loaded before the unload: the in-between records then already hold their
    // own references, which outlive texture pack 5.
    ASSERT_TRUE(LoadModelPack(kBodyPack));
    ASSERT_TRUE(LoadModelPack(kInBetweenPack));
    UnloadModelPack(kBodyPack);
    EXPECT_FALSE(IsTexturePackLoaded(kSharedTexturePack));
    const MdlEntry* morph = LookupModel(MakeMeshId(kInBetweenPack, 0));
    ASSERT_NE(morph, nullptr);
    ASSERT_FALSE(morph->textures.empty());
    ASSERT_NE(morph->textures[0], nullptr);
    EXPECT_EQ(morph->textures[0]->Width(), 128u);
}

TEST(TextureMemberName, IsUpperCaseCutBeforeTheLastDot) {
    // The last dot counts: a.b.c gives A.B, and a name whose only dot comes first gives an empty
    // member.
    const std::pair<const char*, const char*> cases[] = {{"tex.dds", "TEX"},
                                                         {"a.b.c", "A.B"},
                                                         {"Road.PNG", "ROAD"},
                                                         {"plain", "PLAIN"},
                                                         {".png", ""}};
    for (const auto& [file, member] : cases) EXPECT_EQ(TextureMemberName(file), member) << file;
}

TEST(LoadMeshFromMemory, TakesMaterialsAndTexturesByMemberName) {
    // The mesh text asks for tex.dds, while the map is keyed by TEX, the form TextureMemberName
    // gives.
    TextureNameMap names;
    names["TEX"] =
        std::make_shared<XTexture>(std::vector<TextureLevel>{{1, 1, {1, 2, 3, 4}}}, nullptr);
    MdlEntry record;
    ASSERT_EQ(LoadSample(record, names, 2, "QUAD"), kXOk);
    ASSERT_EQ(record.materials.size(), 2u);
    EXPECT_EQ(record.textures[0], nullptr);
    EXPECT_EQ(record.textures[1], names["TEX"]);
    EXPECT_FLOAT_EQ(record.materials[1].ambient.b, 0.75f);  // ambient follows diffuse
    EXPECT_EQ(record.name, "QUAD");
    // The sample's one four-cornered face becomes two triangles. It uses material 1, so the
    // attribute table has a single range although there are two materials.
    EXPECT_EQ(record.mesh->FaceCount(), 2u);
    EXPECT_EQ(record.mesh->AttributeTable().size(), 1u);

    // A texture missing from the map leaves an empty slot and does not fail the load.
    MdlEntry untextured;
    ASSERT_EQ(LoadSample(untextured, {}, 2, "QUAD"), kXOk);
    EXPECT_EQ(untextured.textures[1], nullptr);
}

TEST(LoadMeshFromMemory, CourseGeometryTradesNormalsForVertexColours) {
    // In category 6 the normals give way to a diffuse colour, unless g_litSceneryMeshNames lists
    // the mesh; in category 2 the same ROAD keeps its normals.
    const struct {
        int category;
        const char* name;
        uint32_t fvf;
    } cases[] = {
        {6, "ROAD", kFvfXyz | kFvfDiffuse | kFvfTex1},
        {6, g_litSceneryMeshNames[0], kFvfXyz | kFvfNormal | kFvfTex1},
        {2, "ROAD", kFvfXyz | kFvfNormal | kFvfTex1},
    };
    for (const auto& c : cases) {
        MdlEntry record;
        ASSERT_EQ(LoadSample(record, {}, c.category, c.name), kXOk);
        EXPECT_EQ(record.mesh->Fvf(), c.fvf) << c.category << " " << c.name;
    }
}

TEST(BuildPackGroup, AMemberOutsideTheArchiveOrThatCannotBeMadeFailsThePack) {
    const std::string archive = kLitTexturedMesh + kLitTexturedMesh;
    const int32_t size = int32_t(kLitTexturedMesh.size());
    auto make = [](MdlEntry& entry, const MemberBytes& bytes, const PackMember& member) {
        return !XFailed(
            LoadMeshFromMemory(entry, nullptr, {}, bytes.data, bytes.size, 2, member.name));
    };
    // The row with offset -1 ends the list and is not counted.
    const PackMember good[] = {{0, uint32_t(size), "A"}, {size, uint32_t(size), "B"}, {-1, 0, ""}};
    auto group = BuildPackGroup<MdlEntry>("M", "P", archive, good, make);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Count(), 2);
    EXPECT_EQ(group->FileSize(), archive.size());

    // B reaches one byte past the archive, and the good A before it does not save the group.
    const PackMember pastEnd[] = {
        {0, uint32_t(size), "A"}, {size, uint32_t(size) + 1, "B"}, {-1, 0, ""}};
    // -2 is not the end mark, so it has to be refused as an offset.
    const PackMember negative[] = {{-2, 4, "A"}, {-1, 0, ""}};
    // These bounds fit; it is the mesh text, cut 10 bytes short, that fails in make.
    const PackMember truncated[] = {{0, uint32_t(size) - 10, "A"}, {-1, 0, ""}};
    for (const PackMember* members : {pastEnd, negative, truncated})
        EXPECT_EQ(BuildPackGroup<MdlEntry>("M", "P", archive, members, make), nullptr)
            << members[0].offset;
}

TEST_F(ModelManager, PacksMakeTheirMeshesAndTexturesOnTheDevice) {
    RecordedDevice device;
    // The device has to be set before the load, which is when the pack's meshes and textures are
    // made on it.
    SetResourceDevice(device.Get());
    ASSERT_TRUE(LoadModelPack(kBodyPack));
    const int members = g_mdlManager.GetGroup(kBodyPack)->Count();
    for (int m = 0; m < members; ++m) {
        const MdlEntry* entry = LookupModel(MakeMeshId(kBodyPack, m));
        EXPECT_TRUE(entry->mesh->HasDeviceBuffers());
        for (const auto& texture : entry->textures) {
            if (texture) {
                EXPECT_NE(texture->DeviceTexture(), nullptr);
            }
        }
    }
    const TexEntry* body = LookupTexture(MakeTextureHandle(kSharedTexturePack, 0));
    ASSERT_NE(body->texture->DeviceTexture(), nullptr);
    EXPECT_EQ(body->texture->DeviceTexture()->GetLevelCount(), 8u);  // 128 x 128 down to 1 x 1
    // With the texture on the device, no decoded levels are kept beside it.
    EXPECT_TRUE(body->texture->Levels().empty());
    RestoreModelPack(kBodyPack);
    // Drops whatever loading and restoring recorded, so the count below is DrawSubset's alone.
    device->ClearLog();
    device->BeginScene();
    EXPECT_EQ(LookupModel(MakeMeshId(kBodyPack, 0))->mesh->DrawSubset(0), kXOk);
    EXPECT_EQ(device->Draws().size(), 1u);
    device->EndScene();
    // The packs stay loaded past the device: releasing them then is harmless.
}

// The generated directories and archives: every pack loads, and every mesh and texture
// the game names resolves once its pack is loaded.
#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>

#include "packs/model_manager.h"
#include "packs/pack_directory.h"
#include "packs/texture_manager.h"
#include "platform/gfx/x/vertex_format.h"
#include "support/game_folder.h"

namespace {

struct NamedMembers {
    int pack;
    int count;  // members 0 .. count - 1 are named
};

// The start-up packs with the members the game draws from them.
constexpr NamedMembers kStartupModels[] = {{48, 108}, {0, 10},  {83, 17}, {82, 35},
                                           {121, 1},  {100, 10}, {5, 4},   {101, 54}};
// Here count is the exact size of the pack, as it is for the models above: the test below fails on
// a surplus member as well as on a missing one.
constexpr NamedMembers kStartupTextures[] = {{0, 52}, {1, 388}, {2, 55}, {55, 25}};

// Meshes whose first material takes a texture from their pack's texture pack.
constexpr NamedMembers kTexturedModels[] = {{100, 4}, {101, 54}, {5, 4}};

}  // namespace

TEST(PackDirectory, HasARowForEveryIdWithItsOwnArchive) {
    // Model and texture rows put their file names into one set, so a name shared between the two
    // directories is caught just like one repeated within a directory.
    std::set<std::string> files;
    for (int id = 0; id < kModelPackCount; ++id) {
        const ModelPackDesc* row = FindModelPackDesc(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, id);
        EXPECT_EQ(row->name, "MDL" + std::to_string(id));
        // A model pack either declares that it has no texture pack or names one that the texture
        // directory knows.
        EXPECT_TRUE(row->texturePack == kNoTexturePack || FindTexturePack(row->texturePack)) << id;
        // The insertion reports false when the name is already in the set.
        EXPECT_TRUE(files.insert(row->file).second) << row->file;
    }
    for (int id = 0; id < kTexturePackCount; ++id) {
        const TexturePackDesc* row = FindTexturePack(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, id);
        EXPECT_TRUE(files.insert(row->file).second) << row->file;
    }
    for (const std::string& file : files) {
        // Sixteen characters are nine for the folder and stem (the backslash is one character),
        // three for the number and four for the extension. The size is asserted first so that the
        // substr calls below stay within the string.
        ASSERT_EQ(file.size(), 16u) << file;
        EXPECT_EQ(file.substr(0, 9), "data\\data");
        EXPECT_EQ(file.substr(12), ".dat");
        // These five archive numbers are set aside for sound, so no model or texture row may use
        // them.
        for (const char* sound : {"820", "176", "822", "859", "864"})
            EXPECT_NE(file.substr(9, 3), sound);
    }
    // Ids just past the end and below zero must give null rather than a neighbouring row.
    EXPECT_EQ(FindModelPackDesc(kModelPackCount), nullptr);
    EXPECT_EQ(FindTexturePack(-1), nullptr);
}

using PackContent = InGameFolder;

TEST_F(PackContent, EveryPackLoads) {
    // The texture packs are loaded first and not unloaded here, while each model pack is dropped
    // as soon as it has loaded, so the models are not all held in memory together.
    for (int id = 0; id < kTexturePackCount; ++id)
        EXPECT_TRUE(LoadTexturePack(id)) << "texture pack " << id;
    for (int id = 0; id < kModelPackCount; ++id) {
        EXPECT_TRUE(LoadModelPack(id)) << "model pack " << id;
        UnloadModelPack(id);
    }
}

TEST_F(PackContent, EveryNamedStartupMemberResolves) {
    for (const NamedMembers& pack : kStartupModels) {
        ASSERT_TRUE(LoadModelPack(pack.pack)) << pack.pack;
        // The group's size must match exactly, which also keeps the member loop below within the
        // pack.
        EXPECT_EQ(g_mdlManager.GetGroup(pack.pack)->Count(), pack.count) << pack.pack;
        for (int m = 0; m < pack.count; ++m) {
            const MdlEntry* entry = LookupModel(MakeMeshId(pack.pack, m));
            ASSERT_NE(entry, nullptr) << pack.pack << ":" << m;
            ASSERT_NE(entry->mesh, nullptr);
            EXPECT_GT(entry->mesh->FaceCount(), 0u);
            // There is one texture slot for each material, and a slot may be null. Only the meshes
            // checked further down must have their first one filled.
            EXPECT_EQ(entry->materials.size(), entry->textures.size());
        }
    }
    // Relies on the loop above, which loaded these packs and asserted their members; the lookups
    // here are used without a null check.
    for (const NamedMembers& pack : kTexturedModels) {
        for (int m = 0; m < pack.count; ++m) {
            EXPECT_NE(LookupModel(MakeMeshId(pack.pack, m))->textures[0], nullptr)
                << pack.pack << ":" << m;
        }
    }
    // Of these 28 members of pack 48, all but 95 and 96 must have a first texture.
    for (int m = 80; m <= 107; ++m) {
        if (m != 95 && m != 96) {
            EXPECT_NE(LookupModel(MakeMeshId(48, m))->textures[0], nullptr) << "48:" << m;
        }
    }
    for (const NamedMembers& pack : kStartupTextures) {
        // Loading the model packs may already have brought this texture pack in, so it is loaded
        // only when absent.
        if (!IsTexturePackLoaded(pack.pack)) {
            ASSERT_TRUE(LoadTexturePack(pack.pack)) << pack.pack;
        }
        EXPECT_EQ(g_texManager.GetGroup(pack.pack)->Count(), pack.count) << pack.pack;
        for (int m = 0; m < pack.count; ++m) {
            const TexEntry* entry = LookupTexture(MakeTextureHandle(pack.pack, m));
            ASSERT_NE(entry, nullptr) << pack.pack << ":" << m;
            ASSERT_NE(entry->texture, nullptr) << pack.pack << ":" << m;
        }
    }
}

TEST_F(PackContent, CourseRoadsTakeTheirSurfacesAndCourseElevenRepeatsCourseZero) {
    // The first entry is course 0's pack and the last is course 11's, the pair compared at the
    // end. None is unloaded in the loop, so both are still there for that comparison.
    constexpr int kRoadPacks[] = {62, 50, 54, 58, 66, 70, 74, 78, 89, 85, 93, 97};
    for (int pack : kRoadPacks) {
        ASSERT_TRUE(LoadModelPack(pack)) << pack;
        const CMdlGroup* group = g_mdlManager.GetGroup(pack);
        ASSERT_GE(group->Count(), 4) << pack;
        EXPECT_EQ(group->GetEntry(0)->name, "ROAD");
        for (int m = 0; m < group->Count(); ++m) {
            const MdlEntry* entry = group->GetEntry(m);
            EXPECT_EQ(entry->category, 6);
            // Drawn by vertex colour; only the team bases keep their normals.
            const bool lit = std::find(g_litSceneryMeshNames, g_litSceneryMeshNames + kLitSceneryMeshCount,
                                       entry->name) != g_litSceneryMeshNames + kLitSceneryMeshCount;
            EXPECT_EQ((entry->mesh->Fvf() & platform::gfx::kFvfNormal) != 0, lit) << entry->name;
            ASSERT_NE(entry->textures[0], nullptr) << pack << ":" << m;
        }
    }
    const CMdlGroup* first = g_mdlManager.GetGroup(62);
    const CMdlGroup* repeat = g_mdlManager.GetGroup(97);
    // Members are compared by index below, so the two packs must have the same number in the same
    // order.
    ASSERT_EQ(first->Count(), repeat->Count());
    for (int m = 0; m < first->Count(); ++m) {
        const platform::XMesh& original = *first->GetEntry(m)->mesh;
        const platform::XMesh& copy = *repeat->GetEntry(m)->mesh;
        // Everything but the merged track must match byte for byte. The track holds more than its
        // original, so it is compared as a set of vertices instead.
        if (first->GetEntry(m)->name != "TRACK") {
            EXPECT_EQ(original.Vertices(), copy.Vertices()) << first->GetEntry(m)->name;
            continue;
        }
        // Course 11's one record holds course 0's merged road and sky, and its ground and dressing.
        ASSERT_EQ(original.VertexStride(), copy.VertexStride());
        ASSERT_GT(copy.FaceCount(), original.FaceCount());
        const size_t stride = original.VertexStride();
        // Turns one vertex into a string of its raw bytes, which can serve as a set key. Two
        // vertices are equal only if every attribute matches to the bit.
        const auto vertex = [stride](const platform::XMesh& mesh, size_t v) {
            return std::string(reinterpret_cast<const char*>(mesh.Vertices().data()) + v * stride, stride);
        };
        std::set<std::string> held;
        for (size_t v = 0; v < copy.VertexCount(); ++v) held.insert(vertex(copy, v));
        size_t missing = 0;
        // Adds one for each original vertex the copy lacks. Order and repeats do not matter: if
        // one of three vertices is absent from the copy, missing ends at 1.
        for (size_t v = 0; v < original.VertexCount(); ++v) missing += !held.count(vertex(original, v));
        EXPECT_EQ(missing, 0u);
    }
}

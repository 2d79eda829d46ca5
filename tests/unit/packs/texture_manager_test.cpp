/*
 * Checks texture packs from loading to lookup by handle, and how their textures are shared. A
 * handle holds numbers, not a pointer, so it stays usable across a reload, while meshes and name
 * maps hold shared references that outlive the pack itself.
 */
#include "packs/texture_manager.h"

#include <gtest/gtest.h>

#include "packs/model_manager.h"
#include "support/game_folder.h"

using TextureManager = InGameFolder;

TEST_F(TextureManager, HandleNamesAMemberOfALoadedPack) {
    EXPECT_EQ(LookupTexture((1u << 24) | 2u), nullptr);
    ASSERT_TRUE(LoadTexturePack(1));
    const TexEntry* entry = LookupTexture((1u << 24) | 2u);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "B2");
    ASSERT_NE(entry->texture, nullptr);
    EXPECT_EQ(entry->texture->Width(), 512u);
    EXPECT_EQ(entry->texture->Height(), 64u);
    // The longer side, 512, halves nine times down to 1, which makes 10 levels.
    EXPECT_EQ(entry->texture->Levels().size(), 10u);
    // The count used as an index is one past the last member.
    EXPECT_EQ(LookupTexture(MakeTextureHandle(1, g_texManager.GetGroup(1)->Count())), nullptr);
    UnloadTexturePack(1);
    EXPECT_FALSE(IsTexturePackLoaded(1));
    EXPECT_EQ(LookupTexture((1u << 24) | 2u), nullptr);
}

TEST_F(TextureManager, LoadingTwiceReplacesTheGroupAndHandlesStayValid) {
    ASSERT_TRUE(LoadTexturePack(0));
    // Held weakly, so the test itself does not keep the old texture alive.
    std::weak_ptr<platform::XTexture> first = LookupTexture(MakeTextureHandle(0, 6))->texture;
    ASSERT_TRUE(LoadTexturePack(0));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(LookupTexture(MakeTextureHandle(0, 6))->name, "A6");
}

TEST_F(TextureManager, AnEmptyPackLoadsAsAnEmptyGroupAndAMissingRowFails) {
    ASSERT_TRUE(LoadTexturePack(114));
    EXPECT_EQ(g_texManager.GetGroup(114)->Count(), 0);
    EXPECT_EQ(LookupTexture(MakeTextureHandle(114, 0)), nullptr);
    EXPECT_FALSE(LoadTexturePack(kTexturePackCount));
}

TEST_F(TextureManager, CopyingToAMapKeepsTheFirstTextureOfAName) {
    TextureNameMap map;
    // Copying from a pack that is not loaded reports false.
    EXPECT_FALSE(CopyTexturesToMap(map, 55));
    ASSERT_TRUE(LoadTexturePack(55));
    auto earlier = std::make_shared<platform::XTexture>(
        std::vector<platform::TextureLevel>{{1, 1, {0, 0, 0, 0}}}, nullptr);
    map["PUFF"] = earlier;
    ASSERT_TRUE(CopyTexturesToMap(map, 55));
    EXPECT_EQ(map["PUFF"], earlier);
    EXPECT_EQ(map["FLASH"], LookupTexture(MakeTextureHandle(55, 1))->texture);
    // The kept PUFF counts for the pack's own, so the sizes match.
    EXPECT_EQ(map.size(), size_t(g_texManager.GetGroup(55)->Count()));
}

TEST_F(TextureManager, MeshesKeepTheirTexturesWhenTheirTexturePackIsUnloaded) {
    ASSERT_TRUE(LoadModelPack(100));
    const int texturePack = FindModelPackDesc(100)->texturePack;
    ASSERT_TRUE(IsTexturePackLoaded(texturePack));
    // Unlike unloading the model pack, this takes the textures' pack away while the mesh is still
    // loaded.
    UnloadTexturePack(texturePack);
    const MdlEntry* body = LookupModel(MakeMeshId(100, 0));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->textures[0], nullptr);
    EXPECT_FALSE(body->textures[0]->Levels().empty());
}

TEST_F(TextureManager, APackLoadedForAFewMembersDecodesThoseAloneAndTheSameAsAWholeLoad) {
    ASSERT_TRUE(LoadTexturePack(4));
    const int count = g_texManager.GetGroup(4)->Count();
    // This shared reference keeps the fully loaded texture alive through the reload, as the
    // yardstick for the comparison below.
    const auto whole = LookupTexture(MakeTextureHandle(4, 5))->texture;
    ASSERT_NE(whole, nullptr);
    // -1 and an index past the pack stand for no member.
    const int members[] = {5, 30, -1, count};
    ASSERT_TRUE(LoadTexturePackMembers(4, members));
    // Skipped members keep empty places, so the count and the handles stay the same as after a
    // whole load.
    ASSERT_EQ(g_texManager.GetGroup(4)->Count(), count);
    for (int i = 0; i < count; ++i) {
        const TexEntry* entry = LookupTexture(MakeTextureHandle(4, i));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->texture != nullptr, i == 5 || i == 30) << i;
        EXPECT_EQ(entry->name.empty(), i != 5 && i != 30) << i;
    }
    const auto part = LookupTexture(MakeTextureHandle(4, 5))->texture;
    ASSERT_EQ(part->Levels().size(), whole->Levels().size());
    for (size_t level = 0; level < whole->Levels().size(); ++level) {
        EXPECT_EQ(part->Levels()[level].width, whole->Levels()[level].width) << level;
        EXPECT_EQ(part->Levels()[level].height, whole->Levels()[level].height) << level;
        EXPECT_EQ(part->Levels()[level].rgba, whole->Levels()[level].rgba) << level;
    }
    UnloadTexturePack(4);
}

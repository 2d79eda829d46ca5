// Every model pack and texture pack the builder makes, filled member by member by the
// pack contents and then written as archives and as the compiled-in directories.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "builder.h"

namespace content {

constexpr int kModelPacks = 124;
constexpr int kTexturePacks = 115;
constexpr int kNoTexturePack = 116;

struct PackMemberContent {
    std::string name;
    Bytes bytes;
};

struct PackContent {
    std::string name;
    std::vector<PackMemberContent> members;
    // Members are placed by index; every index below the count must be filled.
    void Set(int index, std::string memberName, Bytes bytes);
};

struct ModelPackContent : PackContent {
    int texturePack = kNoTexturePack;
    int category = 0;
};

struct PackSet {
    PackSet();
    ModelPackContent model[kModelPacks];
    PackContent texture[kTexturePacks];
};

// A member name: the prefix followed by the number.
std::string NumberedName(const std::string& prefix, int number);

// The course meshes of category 6 that keep their normals.
extern const char* const kLitSceneryMeshNames[6];

// The contents, one function per group of packs.
void AddDigitPack(PackSet& packs);
void AddEffectPacks(PackSet& packs);
void AddCourseObjectPack(PackSet& packs);
// Also gives the compiled-in scenery lists that draw the courses.
void AddCoursePacks(PackSet& packs, std::string& scenerySource);
void AddInstrumentPacks(PackSet& packs);
// The race HUD's pictures (texture pack 3) and the minimap markers (model pack 123).
void AddHudPack(PackSet& packs);
void AddMinimapMarkers(PackSet& packs);
void AddMachinePacks(PackSet& packs);
void AddShadowPacks(PackSet& packs);
void AddPitBayPack(PackSet& packs);
void AddCourseMiniaturePack(PackSet& packs);
void AddSpritePackA(PackSet& packs);
void AddSpritePackB(PackSet& packs);
// The logo, the title picture and the title menu's and title prompt's pictures in packs 0
// and 1.
void AddTitlePictures(PackSet& packs);
void AddSelectPicturePack(PackSet& packs);
// The race's loading pictures of every course (texture pack 4).
void AddLoadingPicturePack(PackSet& packs);

}  // namespace content

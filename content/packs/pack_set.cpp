/*
 * Gives a new PackSet its defaults and places members into its packs. The constructor names the
 * model packs MDL0 to MDL123 and the texture packs SPR0 to SPR114, and looks up a category for
 * each model pack. The member lists stay empty until code that fills a pack calls Set, which also
 * uses the pack's name in its error message.
 */
#include "packs/pack_set.h"

#include <cstdio>
#include <cstdlib>

namespace content {
namespace {

// Default draw layer of every model pack (the course packs by their role).
int DefaultCategory(int id) {
    switch (id) {
        case 0:
        case 4:
        case 7:
        case 10:
        case 13:
        case 16:
        case 19:
        case 31:
            return 18;
        case 1:
        case 2:
            return 6;
        case 5:
        case 8:
        case 11:
        case 14:
        case 17:
        case 20:
        case 26:
        case 32:
        case 35:
        case 119:
            return 3;
        case 12:
            return 2;
        case 48:
        case 122:
            return 14;
        case 123:
            return 15;
        case 81:
        case 120:
            return 5;
        case 82:
        case 121:
            return 0;
        case 83:
            return 4;
        default:
            break;
    }
    if (id >= 100 && id <= 118) return 2;
    static const int kCourseRoad[] = {62, 50, 54, 58, 66, 70, 74, 78, 89, 85, 93, 97};
    static const int kCourseLights[] = {61, 49, 53, 57, 65, 69, 73, 77, 88, 84, 92, 96};
    static const int kCourseSky[] = {63, 51, 55, 59, 67, 71, 75, 79, 90, 86, 94, 98};
    static const int kCourseMap[] = {64, 52, 56, 60, 68, 72, 76, 80, 91, 87, 95, 99};
    // The tables are indexed by course and share no id, so the order of the four tests does not
    // matter: id 85 stands at index 9 of kCourseRoad and gives 6.
    for (int c = 0; c < 12; ++c) {
        if (id == kCourseRoad[c]) return 6;
        if (id == kCourseLights[c]) return 13;
        if (id == kCourseSky[c]) return 11;
        if (id == kCourseMap[c]) return 15;
    }
    return 0;
}

}  // namespace

const char* const kLitSceneryMeshNames[6] = {"TEAMBASE0", "TEAMBASE1", "TEAMBASE2",
                                             "TEAMBASE3", "TEAMBASE4", "TEAMBASE5"};

std::string NumberedName(const std::string& prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

void PackContent::Set(int index, std::string memberName, Bytes bytes) {
    // An empty member ends the whole program, so an entry that has been set holds at least one
    // byte.
    if (bytes.empty()) {
        std::fprintf(stderr, "content: %s member %d (%s) is empty\n", name.c_str(), index,
                     memberName.c_str());
        std::exit(1);
    }
    // Growing on demand lets members arrive in any order. Skipped indices stay without name or
    // bytes until they are set, and a repeated index replaces the earlier entry.
    if (index >= int(members.size())) members.resize(size_t(index) + 1);
    members[size_t(index)] = {std::move(memberName), std::move(bytes)};
}

PackSet::PackSet() {
    for (int id = 0; id < kModelPacks; ++id) {
        model[id].name = NumberedName("MDL", id);
        model[id].category = DefaultCategory(id);
    }
    for (int id = 0; id < kTexturePacks; ++id) texture[id].name = NumberedName("SPR", id);
}

}  // namespace content

// Texture pack 2: the machine select and course select names, intro letters,
// backgrounds and the transmission pictures.
#include "packs/pack_set.h"
#include "paint/picture_files.h"
#include "sprites/sprite_art.h"

namespace content {
namespace {

constexpr int kSelectPictures = 2;

Bytes BackgroundPart(const std::string& title, bool left) {
    return ScreenHalf(Background(640, 1024, title, Colour8(30, 30, 60), Colour8(6, 6, 12)), left);
}

}  // namespace

void AddSelectPicturePack(PackSet& packs) {
    PackContent& pack = packs.texture[kSelectPictures];
    auto set = [&](int member, Bytes bytes) {
        pack.Set(member, NumberedName("S", member), std::move(bytes));
    };
    const int nameMember[11] = {0, 5, 1, 7, 9, 11, 6, 10, 8, 3, 2};
    for (int machine = 0; machine < 11; ++machine)
        set(nameMember[machine], Label(512, 64, kMachineNames[machine]));
    set(4, Label(512, 64, ""));
    const char* machineIntro = "ACELRST";
    for (int i = 0; i < 7; ++i) set(12 + i, Letter(32, std::string(1, machineIntro[i]), 24, 24));
    set(19, BackgroundPart("CAR SELECT", true));
    set(20, BackgroundPart("CAR SELECT", false));
    set(21, Plate(128, 64, "AT", Colour8(40, 120, 200)));
    set(22, Plate(128, 64, "MT", Colour8(200, 90, 40)));
    const int courseOfMember[10] = {3, 9, 4, 2, 8, 7, 10, 6, 5, 1};
    for (int i = 0; i < 10; ++i) set(23 + i, Label(512, 64, CourseTitle(courseOfMember[i])));
    const char* courseIntro = "CELORSTU";
    for (int i = 0; i < 8; ++i) set(33 + i, Letter(32, std::string(1, courseIntro[i]), 24, 24));
    set(41, BackgroundPart("COURSE SELECT", true));
    set(42, BackgroundPart("COURSE SELECT", false));
    set(43, Label(256, 64, CourseTitle(0)));
    for (int m = 44; m <= 53; ++m) set(m, Placeholder(32));
    set(54, Label(256, 64, CourseTitle(11)));
}

}  // namespace content

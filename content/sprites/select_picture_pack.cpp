// Texture pack 2: the machine select and course select names, intro letters,
// backgrounds and the transmission pictures.
#include <algorithm>

#include "packs/pack_set.h"
#include "paint/picture_files.h"
#include "paint/shapes.h"
#include "paint/text.h"
#include "sprites/sprite_art.h"

namespace content {
namespace {

constexpr int kSelectPictures = 2;

// The machines and miniatures are drawn before the pictures, so the background is a frame:
// a title band with a neon rule across the top, the left edge darkened, the middle clear.
Bytes BackgroundPart(const std::string& title, Colour neon, bool left, bool mapGrid) {
    constexpr int kWidth = 640, kHeight = 1024, kBand = 64;
    Canvas frame(kWidth, kHeight);
    // The course select's night map table: a faint grid over the miniatures.
    for (int line = 0; mapGrid && line < kHeight; line += 32)
        for (int along = 0; along < std::max(kWidth, kHeight); ++along) {
            if (along < kWidth) frame.Blend(along, line, WithAlpha(neon, 0.12f), 1);
            if (along < kHeight && line < kWidth) frame.Blend(line, along, WithAlpha(neon, 0.12f), 1);
        }
    frame.FillAll(VerticalGradient(0, kBand + 40, Colour8(8, 8, 22, 240), Colour8(8, 8, 22, 0)));
    frame.Fill(Rect(0, 0, kWidth, kBand), Solid(Colour8(10, 10, 28, 235)));
    frame.Glow({0, kBand}, {kWidth, kBand}, 10, neon, 0.8f);
    frame.Stroke({0, kBand}, {kWidth, kBand}, 2, neon);
    // Only the left edge darkens: the strip repeats to the right on wide screens.
    for (int x = 0; x < 48; ++x)
        for (int y = kBand; y < kHeight; ++y)
            frame.Blend(x, y, Colour8(6, 6, 16), 0.6f * float(48 - x) / 48);
    DrawTextCentred(frame, {20, 8, kWidth - 40, 48}, title, Colour8(255, 255, 255, 230), 40);
    return ScreenHalf(frame, left);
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
    const Colour pitNeon = Colour8(255, 60, 200);
    set(19, BackgroundPart("CAR SELECT", pitNeon, true, false));
    set(20, BackgroundPart("CAR SELECT", pitNeon, false, false));
    set(21, Plate(128, 64, "AT", Colour8(40, 120, 200)));
    set(22, Plate(128, 64, "MT", Colour8(200, 90, 40)));
    const int courseOfMember[10] = {3, 9, 4, 2, 8, 7, 10, 6, 5, 1};
    for (int i = 0; i < 10; ++i) set(23 + i, Label(512, 64, CourseTitle(courseOfMember[i])));
    const char* courseIntro = "CELORSTU";
    for (int i = 0; i < 8; ++i) set(33 + i, Letter(32, std::string(1, courseIntro[i]), 24, 24));
    const Colour mapNeon = Colour8(40, 220, 255);
    set(41, BackgroundPart("COURSE SELECT", mapNeon, true, true));
    set(42, BackgroundPart("COURSE SELECT", mapNeon, false, true));
    set(43, Label(256, 64, CourseTitle(0)));
    for (int m = 44; m <= 53; ++m) set(m, Placeholder(32));
    set(54, Label(256, 64, CourseTitle(11)));
}

}  // namespace content

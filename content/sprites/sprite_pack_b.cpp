// Sprite set B (texture pack 1): the option screens of both menu families, the wheel menus,
// the classic menus and the entry rooms.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/course_select.h"
#include "packs/pack_set.h"
#include "paint/picture_files.h"
#include "paint/text.h"
#include "sprites/machine_icons.h"
#include "sprites/sprite_art.h"
#include "title/title_pictures.h"

namespace content {
namespace {

constexpr int kSpritePackB = 1;
// The room's rows show names from x 200; their pictures start at x 56, after the ready mark.
constexpr int kRoomItemWords = 140;

// A classic pair's members and its word, placed in its picture.
struct WordPair {
    int first, second;
    std::string text;
    WordPlace place;
};

// The tallest capitals of the classic pairs, a little under the 32-row pictures' height.
constexpr float kTallestWord = 17;
// The tallest a 32-row glass plate holds clear of its edges.
constexpr float kTallestSmallPlateWord = 13;
// Option rows end here on the 640x480 screen, whether their picture starts at x 17 or 145, so
// the labels read as one column before the values at x 361.
constexpr float kLabelGutter = 271;
constexpr WordPlace kValuePlace = {WordPlace::kFromLeft, 4};
constexpr WordPlace kCentredPlace = {WordPlace::kCentred, 0};

constexpr WordPlace RowLabelPlace(float screenX) {
    return {WordPlace::kToRight, kLabelGutter - screenX};
}

// Pairs on consecutive members from the first, each word placed alike.
std::vector<WordPair> Consecutive(int first, const std::vector<std::string>& texts,
                                  WordPlace place) {
    std::vector<WordPair> pairs;
    for (size_t i = 0; i < texts.size(); ++i)
        pairs.push_back({first + int(i) * 2, first + int(i) * 2 + 1, texts[i], place});
    return pairs;
}

class PackWriter {
public:
    explicit PackWriter(PackContent& pack) : pack_(pack) {}
    void Set(int member, Bytes bytes) {
        pack_.Set(member, NumberedName("B", member), std::move(bytes));
    }
    // One screen's column of classic pairs in w x h pictures, every word at the one capital
    // height, at most `most`, that fits them all.
    void Column(int w, int h, const std::vector<WordPair>& pairs, float most = kTallestWord) {
        const float height = FittingHeight(Rooms(w, pairs), most);
        for (const WordPair& p : pairs) {
            Set(p.first, ChromeWord(w, h, p.text, height, p.place));
            Set(p.second, NeonWord(w, h, p.text, height, p.place));
        }
    }
    // An option screen's row labels (256 x 32) and values (128 x 32), all in one size.
    void OptionScreen(const std::vector<WordPair>& labels, const std::vector<WordPair>& values) {
        const float height = std::min(FittingHeight(Rooms(256, labels), kTallestWord),
                                      FittingHeight(Rooms(128, values), kTallestWord));
        Column(256, 32, labels, height);
        Column(128, 32, values, height);
    }
    // A column on consecutive members from the first, each word placed alike.
    void Column(int first, int w, int h, const std::vector<std::string>& texts, WordPlace place) {
        Column(w, h, Consecutive(first, texts, place));
    }
    // Glass plates on consecutive members from the first, shown in turn in one place: every
    // word in the one size, at most `most`, that fits them all.
    void GlassPlates(int first, int w, int h, const std::vector<std::string>& texts, float most) {
        const float height = GlassWordHeight(w, texts, most);
        for (size_t i = 0; i < texts.size(); ++i)
            Set(first + int(i), GlassPlate(w, h, texts[i], height));
    }

private:
    static std::vector<std::pair<std::string, float>> Rooms(int w,
                                                            const std::vector<WordPair>& pairs) {
        std::vector<std::pair<std::string, float>> rooms;
        for (const WordPair& p : pairs) rooms.emplace_back(p.text, WordRoom(w, p.place));
        return rooms;
    }

    PackContent& pack_;
};

// The night road of the title, darker and without the machine, as the menus show it.
Canvas NightRoad(float light) {
    return title::RoadPicture({.machine = false, .name = false, .night = 1, .light = light});
}

// A wheel-family option screen at 640x480: the night road under a glass header band holding the
// title, and a dark glass panel, calm where the rows (x 48) and values (x 324) are printed.
Canvas OptionScreenPicture(const std::string& title) {
    Canvas c = NightRoad(0.5f);
    const Polygon band = ChamferedRect(12, 8, 616, 68, 16);
    c.Fill(band, Solid(Colour8(2, 4, 16, 200)));
    PaintGlass(c, band, 8, 76);
    DrawGlassWord(c, {12, 8, 616, 68}, title, GlassWordHeight(616, {title}, 30));
    const Polygon panel = ChamferedRect(24, 88, 592, 382, 18);
    c.Fill(panel, VerticalGradient(88, 470, Colour8(4, 8, 26, 225), Colour8(2, 3, 12, 240)));
    c.FillShape(Outline(panel, 1.5f), Solid(Colour8(77, 235, 255, 150)));
    return c;
}

// A 640x480 option-screen background cut into a top band (85 rows) and the rest.
void OptionBackground(PackWriter& out, const std::string& title, int lowerLeft, int lowerRight,
                      int topLeft, int topRight) {
    const Canvas full = OptionScreenPicture(title);
    out.Set(topLeft, EncodePng(full.Crop(0, 0, 512, 85, 512, 128)));
    out.Set(topRight, EncodePng(full.Crop(512, 0, 128, 85, 128, 128)));
    out.Set(lowerLeft, EncodePng(full.Crop(0, 85, 512, 395, 512, 512)));
    out.Set(lowerRight, EncodePng(full.Crop(512, 85, 128, 395, 128, 512)));
}

// A white turn marker pointing up or down: a chevron with a soft halo.
Bytes Marker(bool up) {
    Canvas canvas(32, 32, {1, 1, 1, 0});
    const auto at = [up](float x, float y) { return Point{x, up ? y : 32 - y}; };
    Polygon chevron = {at(16, 7), at(28, 21), at(28, 26), at(16, 15), at(4, 26), at(4, 21)};
    if (!up) std::reverse(chevron.begin(), chevron.end());
    canvas.GlowOutline(chevron, 4, {1, 1, 1, 1}, 0.35f);
    canvas.Fill(chevron, Solid({1, 1, 1, 1}));
    return EncodePng(canvas);
}

// The spinning decoration, centred on texel (131, 131)'s middle: two neon rings with ticks between
// them (long ones every quarter turn, so the spin shows) over a faint glass disc.
Bytes Disc() {
    constexpr float kCentre = 131.5f, kOuter = 114, kInner = 82;
    const Colour cyan = Colour8(77, 235, 255), magenta = Colour8(240, 80, 220);
    Canvas canvas(256, 256, {cyan.r, cyan.g, cyan.b, 0});
    canvas.Fill(
        Ellipse(kCentre, kCentre, kOuter, kOuter),
        RadialGlow(kCentre, kCentre, kOuter, kOuter, Colour8(30, 60, 130, 150), Falloff::kSmooth));
    const Polygon outer = Ellipse(kCentre, kCentre, kOuter, kOuter);
    const Polygon inner = Ellipse(kCentre, kCentre, kInner, kInner);
    canvas.GlowOutline(outer, 9, cyan, 0.6f);
    canvas.GlowOutline(inner, 6, magenta, 0.5f);
    canvas.FillShape(Outline(outer, 3), Solid(cyan));
    canvas.FillShape(Outline(inner, 2), Solid(magenta));
    Shape ticks;
    for (int i = 0; i < 24; ++i) {
        const float a = float(i) * 0.2617994f;
        const float from = i % 6 == 0 ? kInner + 4 : kOuter - 14;
        const Point dir = {std::cos(a), std::sin(a)};
        ticks.push_back(ThickLine({kCentre + dir.x * from, kCentre + dir.y * from},
                                  {kCentre + dir.x * (kOuter - 5), kCentre + dir.y * (kOuter - 5)},
                                  i % 6 == 0 ? 3.0f : 1.6f));
    }
    canvas.FillShape(ticks, Solid(WithAlpha(cyan, 0.85f)));
    return EncodePng(canvas);
}

// A reveal caption: a cyan pointer, then the line in light sans over its dark shadow.
Bytes Caption(const std::string& text, int size) {
    Canvas canvas(256, 32, {1, 1, 1, 0});
    canvas.Fill({{3, 10}, {10, 16}, {3, 22}}, Solid(Colour8(77, 235, 255)));
    DrawTextFromLeft(canvas, {16, 1, 239, 31}, text, Colour8(2, 4, 16, 230), size);
    DrawTextFromLeft(canvas, {15, 0, 239, 31}, text, Colour8(225, 240, 255), size);
    return EncodePng(canvas);
}

// The wheel menus' pictures, item by item in exit order: the glass plates, and 25 members on,
// the reveal captions.
struct WheelMenuArt {
    int firstItem;
    std::vector<std::string> words, captions;
};
constexpr int kCaptionsAfterItems = 25;

// Every word as large as its plate allows; the captions of one menu in one size.
void WheelMenu(PackWriter& out, const WheelMenuArt& menu) {
    constexpr float kTallestItemWord = 24;
    constexpr int kLargestCaption = 16, kCaptionRoom = 238;
    const int captionSize = FittingTextSize(menu.captions, kCaptionRoom, kLargestCaption);
    for (size_t i = 0; i < menu.words.size(); ++i) {
        const int member = menu.firstItem + int(i);
        out.Set(member, GlassPlate(256, 64, menu.words[i],
                                   GlassWordHeight(256, {menu.words[i]}, kTallestItemWord)));
        out.Set(member + kCaptionsAfterItems, Caption(menu.captions[i], captionSize));
    }
}

}  // namespace

void AddSpritePackB(PackSet& packs) {
    PackWriter out(packs.texture[kSpritePackB]);
    OptionBackground(out, "CONTROLLER OPTION", 5, 6, 7, 8);
    OptionBackground(out, "VIDEO OPTION", 9, 10, 11, 12);

    // Classic controller screen: rows at x 17 and 145, one column of labels either way, and the
    // values in the labels' size.
    const std::vector<WordPair> controllerLabels = {
        {55, 54, "DEVICE", RowLabelPlace(17)},      {14, 13, "ACCELERATOR", RowLabelPlace(17)},
        {18, 17, "BRAKE", RowLabelPlace(145)},      {16, 15, "BOOST", RowLabelPlace(145)},
        {45, 44, "TRANSFORM", RowLabelPlace(17)},   {53, 52, "SHIFT-UP", RowLabelPlace(145)},
        {51, 50, "SHIFT-DOWN", RowLabelPlace(145)}, {59, 58, "VIEW-CHANGE", RowLabelPlace(17)},
        {49, 48, "PAUSE", RowLabelPlace(145)}};
    std::vector<WordPair> controllerValues = {{56, 57, "JOYPAD", kValuePlace},
                                              {40, 41, "HANDLE", kValuePlace}};
    const int buttons[10][2] = {{19, 22}, {23, 24}, {25, 26}, {27, 28}, {29, 30},
                                {31, 32}, {33, 34}, {35, 36}, {37, 38}, {20, 21}};
    for (int b = 0; b < 10; ++b)
        controllerValues.push_back(
            {buttons[b][0], buttons[b][1], NumberedName("BUTTON ", b + 1), kValuePlace});
    out.OptionScreen(controllerLabels, controllerValues);
    out.Set(39, GlassPlate(512, 64, "CONTROLLER", 30));

    // Classic video screen.
    const std::vector<WordPair> videoLabels = {{97, 96, "RESOLUTION", RowLabelPlace(17)},
                                               {83, 82, "EFFECT", RowLabelPlace(17)},
                                               {85, 84, "FPS LIMIT", RowLabelPlace(17)},
                                               {81, 80, "SHOW FPS", RowLabelPlace(17)}};
    std::vector<WordPair> videoValues = {
        {76, 77, "640-480", kValuePlace},    {78, 79, "800-600", kValuePlace},
        {60, 61, "1024-768", kValuePlace},   {64, 65, "1280-960", kValuePlace},
        {98, 99, "1600-1200", kValuePlace},  {86, 87, "FULL EFFECT", kValuePlace},
        {101, 102, "NO SMOKE", kValuePlace}, {89, 90, "NO EFFECT", kValuePlace},
        {91, 92, "OFF", kValuePlace},        {93, 94, "ON", kValuePlace}};
    const int rates[6][3] = {{74, 75, 60}, {72, 73, 30}, {70, 71, 20},
                             {68, 69, 15}, {66, 67, 12}, {62, 63, 10}};
    for (const auto& r : rates)
        videoValues.push_back({r[0], r[1], std::to_string(r[2]) + " FPS", kValuePlace});
    out.OptionScreen(videoLabels, videoValues);
    out.Set(100, GlassPlate(512, 64, "OPTION", 30));
    for (int m : {42, 43, 46, 47, 88, 95}) out.Set(m, Placeholder(32));

    // Wheel menus: decoration, items and reveal captions, in the title's dusk.
    Canvas gradient(16, 16);
    gradient.Fill(Rect(0, 0, 16, 8),
                  VerticalGradient(0, 8, Colour8(2, 4, 20), Colour8(26, 10, 52)));
    gradient.Fill(Rect(0, 8, 16, 8),
                  VerticalGradient(8, 16, Colour8(26, 10, 52), Colour8(70, 18, 60)));
    out.Set(103, EncodePng(gradient));
    // The halo lies round the disc's rim, where the disc does not cover it.
    Canvas glow(256, 256, Colour8(77, 235, 255, 0));
    glow.GlowOutline(Ellipse(128, 128, 114, 114), 14, Colour8(77, 235, 255), 0.9f);
    out.Set(104, EncodePng(glow));
    out.Set(105, Disc());
    out.Set(106, GlassPlate(512, 64, "VELMORANT", 30));
    out.Set(107, Marker(true));
    out.Set(108, Marker(false));
    // Each line says what its item does; every BACK returns to the main menu.
    const WheelMenuArt wheelMenus[] = {
        {109,
         {"SERIES", "SINGLE RACE", "NETWORK", "RECORDS", "REPLAYS", "NAME ENTRY", "CAR SHOWCASE",
          "OPTIONS", "QUIT"},
         {"Race a series for the title", "Race the clock right away",
          "Race friends over the network", "Best times on six courses", "Watch saved replays",
          "Enter your driver name", "Look at the unlocked machines", "Change the settings",
          "Leave the game"}},
        {118,
         {"CONTROLLER", "VIDEO", "SOUND", "GAME", "BACK"},
         {"Pad or wheel, and its buttons", "Screen and effects", "Music volume and course music",
          "Difficulty and laps", "Back to the main menu"}},
        {123,
         {"SINGLE RACE", "FREE RACE", "GHOST RACE", "BACK"},
         {"Alone against the clock", "Eight machines, free race", "Race against a replay",
          "Back to the main menu"}},
        {127,
         {"REPLAY LIST", "DEMONSTRATION", "BACK"},
         {"Watch a saved replay", "Watch the replays in turn", "Back to the main menu"}},
        {130,
         {"LOBBY", "HOST", "JOIN BY ADDRESS", "BACK"},
         {"Find races in the lobby", "Host a race", "Join a host by its address",
          "Back to the main menu"}},
    };
    for (const WheelMenuArt& menu : wheelMenus) WheelMenu(out, menu);

    // Classic menus.
    out.Column(159, 256, 32,
               {"SERIES", "MODE MENU", "NETWORK", "RECORDS", "REPLAYS", "OPTIONS", "TITLE", "QUIT"},
               kCentredPlace);
    out.Column(175, 256, 32, {"NAME ENTRY", "CONTROLLER", "VIDEO", "SOUND", "GAME", "BACK"},
               kCentredPlace);
    out.Column(187, 256, 32, {"SINGLE RACE", "GHOST RACE", "BACK"}, kCentredPlace);
    out.Column(193, 256, 32, {"REPLAY LIST", "DEMONSTRATION", "BACK"}, kCentredPlace);
    out.Column(199, 256, 32, {"HOST", "JOIN BY ADDRESS", "BACK"}, kCentredPlace);
    out.Column(205, 256, 32, {"ADDRESS", "BACK"}, kCentredPlace);
    const Canvas classic = NightRoad(0.6f).Crop(0, 0, 640, 480, 640, 512);
    out.Set(209, ScreenHalf(classic, true));
    out.Set(210, ScreenHalf(classic, false));

    // Classic sound and game screens.
    std::vector<std::string> soundRows = {"BGM VOLUME"};
    for (int course : g_courseList) soundRows.push_back(CourseTitle(course));
    soundRows.push_back("EXIT");
    std::vector<std::string> music = {"DEFAULT", "RANDOM"};
    for (int b = 1; b <= 20; ++b) music.push_back(NumberedName("BGM ", b));
    out.OptionScreen(Consecutive(211, soundRows, RowLabelPlace(17)),
                     Consecutive(253, music, kValuePlace));
    std::vector<std::string> digits;
    for (int d = 0; d < 10; ++d) digits.push_back(std::to_string(d));
    out.Column(233, 16, 32, digits, kCentredPlace);
    const std::vector<std::string> laps = {"3 LAPS",  "5 LAPS",  "8 LAPS",
                                           "12 LAPS", "16 LAPS", "32 LAPS"};
    std::vector<WordPair> gameValues =
        Consecutive(303, {"EASY", "NORMAL", "HARD", "ZERO"}, kValuePlace);
    for (const WordPair& p : Consecutive(311, laps, kValuePlace)) gameValues.push_back(p);
    out.OptionScreen(Consecutive(297, {"DIFFICULTY", "LAPS", "EXIT"}, RowLabelPlace(17)),
                     gameValues);

    // Race entry rooms: the item words keep left of the values printed at x 200; item 10 is
    // the guest's ready and the host's start.
    std::vector<std::string> room = {"COURSE", "LAPS"};
    for (int p = 1; p <= 8; ++p) room.push_back(NumberedName("PLAYER ", p));
    room.push_back("READY/START");
    room.push_back("EXIT");
    // The entry room's words end left of the names drawn over the same row.
    out.Column(323, 256, 32, room, {WordPlace::kToRight, float(kRoomItemWords - 4)});
    for (int m = 0; m < kMachineTypeCount; ++m) out.Set(347 + m, MachineIcon(m));
    out.GlassPlates(362, 128, 32, laps, kTallestSmallPlateWord);
    // An empty row's dash, drawn three times 22 apart: the classic pairs' largest, so that it
    // reads beside the names' own dashes.
    out.Set(368, ChromeWord(32, 32, "-", kTallestWord, {WordPlace::kFromLeft, 1}));

    // Records viewer machine names and the character-grid name entry.
    for (int m = 0; m < 15; ++m) out.Set(369 + m, LetteredName(256, 32, kMachineNames[m]));
    // Drawn at (64, 0) of the screen: a frame down to row 472, a box round the name at
    // (93, 120) and one round the row's character under the cursor at (393, 239). The row
    // runs from x 9 off the screen's right edge, wider than the frame: the frame is open at
    // the row's band, whose rails run out to the picture's sides.
    Canvas frame(512, 512);
    const Colour rim = Colour8(120, 180, 255), inside = Colour8(10, 20, 40, 160);
    const auto box = [&](float x, float y, float w, float h, float line, Colour colour) {
        frame.FillShape({Rect(x, y, w, line), Rect(x, y + h - line, w, line), Rect(x, y, line, h),
                         Rect(x + w - line, y, line, h)},
                        Solid(colour));
    };
    constexpr float kBandTop = 228, kBandBottom = 288;
    frame.FillShape({Rect(8, 8, 496, 6), Rect(8, 466, 496, 6), Rect(8, 8, 6, kBandTop - 8),
                     Rect(498, 8, 6, kBandTop - 8), Rect(8, kBandBottom, 6, 472 - kBandBottom),
                     Rect(498, kBandBottom, 6, 472 - kBandBottom)},
                    Solid(rim));
    frame.Fill(Rect(14, 14, 484, 452), Solid(inside));
    frame.FillShape({Rect(0, kBandTop, 14, kBandBottom - kBandTop),
                     Rect(498, kBandTop, 14, kBandBottom - kBandTop)},
                    Solid(inside));
    frame.FillShape({Rect(0, kBandTop, 512, 3), Rect(0, kBandBottom - 3, 512, 3)}, Solid(rim));
    box(26, 112, 200, 48, 3, rim);
    box(333, 236, 28, 40, 3, Colour8(255, 200, 80));
    out.Set(384, EncodePng(frame));
    // The mode markers, lit in turn in place.
    out.GlassPlates(385, 128, 32, {"DELETE", "TYPE", "END"}, kTallestSmallPlateWord);
}

}  // namespace content

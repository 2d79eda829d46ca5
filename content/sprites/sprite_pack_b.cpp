// Sprite set B (texture pack 1): the option screens of both menu families, the wheel menus,
// the classic menus and the entry rooms.
#include <cmath>
#include <vector>

#include "frontend/course_select.h"
#include "packs/pack_set.h"
#include "paint/picture_files.h"
#include "sprites/sprite_art.h"

namespace content {
namespace {

constexpr int kSpritePackB = 1;

class PackWriter {
public:
    explicit PackWriter(PackContent& pack) : pack_(pack) {}
    void Set(int member, Bytes bytes) {
        pack_.Set(member, NumberedName("B", member), std::move(bytes));
    }
    // A classic pair: the plain first layer and its highlighted second layer.
    void Pair(int first, int second, int w, int h, const std::string& text) {
        Set(first, Label(w, h, text));
        Set(second, HighlightLabel(w, h, text));
    }
    // Pairs on consecutive members from the first.
    void Pairs(int first, int w, int h, const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size(); ++i)
            Pair(first + int(i) * 2, first + int(i) * 2 + 1, w, h, texts[i]);
    }
    void Plates(int first, int w, int h, const std::vector<std::string>& texts, Colour fill) {
        for (size_t i = 0; i < texts.size(); ++i) Set(first + int(i), Plate(w, h, texts[i], fill));
    }

private:
    PackContent& pack_;
};

// A 640x480 option-screen background cut into a top band (85 rows) and the rest.
void OptionBackground(PackWriter& out, const std::string& title, int lowerLeft, int lowerRight,
                      int topLeft, int topRight, Colour tint) {
    const Canvas full = Background(640, 480, title, tint, Colour8(4, 4, 8));
    out.Set(topLeft, EncodePng(full.Crop(0, 0, 512, 85, 512, 128)));
    out.Set(topRight, EncodePng(full.Crop(512, 0, 128, 85, 128, 128)));
    out.Set(lowerLeft, EncodePng(full.Crop(0, 85, 512, 395, 512, 512)));
    out.Set(lowerRight, EncodePng(full.Crop(512, 85, 128, 395, 128, 512)));
}

Bytes Marker(bool up) {
    Canvas canvas(32, 32);
    for (int row = 0; row < 14; ++row) {
        const float y = float(up ? 9 + row : 22 - row);
        canvas.Fill(Rect(float(16 - row), y, float(2 * row), 1), Solid({1, 1, 1, 1}));
    }
    return EncodePng(canvas);
}

Bytes Disc() {
    Canvas canvas(256, 256);
    canvas.Fill(Ellipse(131, 131, 120, 120), Solid(Colour8(120, 170, 255, 200)));
    for (int i = 0; i < 12; ++i) {
        const float a = i * 0.5235988f;
        canvas.Fill(Ellipse(131 + 110 * std::cos(a), 131 + 110 * std::sin(a), 7, 7),
                    Solid({1, 1, 1, 1}));
    }
    return EncodePng(canvas);
}

}  // namespace

void AddSpritePackB(PackSet& packs) {
    PackWriter out(packs.texture[kSpritePackB]);
    OptionBackground(out, "CONTROLLER", 5, 6, 7, 8, Colour8(60, 20, 20));
    OptionBackground(out, "VIDEO", 9, 10, 11, 12, Colour8(20, 50, 30));

    // Classic controller screen.
    out.Pair(55, 54, 256, 32, "DEVICE");
    out.Pair(14, 13, 256, 32, "ACCELERATOR");
    out.Pair(18, 17, 256, 32, "BRAKE");
    out.Pair(16, 15, 256, 32, "BOOST");
    out.Pair(45, 44, 256, 32, "TRANSFORM");
    out.Pair(53, 52, 256, 32, "SHIFT-UP");
    out.Pair(51, 50, 256, 32, "SHIFT-DOWN");
    out.Pair(59, 58, 256, 32, "VIEW-CHANGE");
    out.Pair(49, 48, 256, 32, "PAUSE");
    out.Pair(56, 57, 128, 32, "JOYPAD");
    out.Pair(40, 41, 128, 32, "HANDLE");
    const int buttons[10][2] = {{19, 22}, {23, 24}, {25, 26}, {27, 28}, {29, 30},
                                {31, 32}, {33, 34}, {35, 36}, {37, 38}, {20, 21}};
    for (int b = 0; b < 10; ++b)
        out.Pair(buttons[b][0], buttons[b][1], 128, 32, NumberedName("BUTTON ", b + 1));
    out.Set(39, Plate(512, 64, "CONTROLLER", Colour8(90, 30, 30)));

    // Classic video screen.
    out.Pair(97, 96, 256, 32, "RESOLUTION");
    out.Pair(83, 82, 256, 32, "EFFECT");
    out.Pair(85, 84, 256, 32, "FPS LIMIT");
    out.Pair(81, 80, 256, 32, "SHOW FPS");
    out.Pair(76, 77, 128, 32, "640x480");
    out.Pair(78, 79, 128, 32, "800x600");
    out.Pair(60, 61, 128, 32, "1024x768");
    out.Pair(64, 65, 128, 32, "1280x960");
    out.Pair(98, 99, 128, 32, "1600x1200");
    out.Pair(86, 87, 128, 32, "FULL EFFECT");
    out.Pair(101, 102, 128, 32, "NO SMOKE");
    out.Pair(89, 90, 128, 32, "NO EFFECT");
    const int rates[6][3] = {{74, 75, 60}, {72, 73, 30}, {70, 71, 20},
                             {68, 69, 15}, {66, 67, 12}, {62, 63, 10}};
    for (const auto& r : rates) out.Pair(r[0], r[1], 128, 32, std::to_string(r[2]) + " FPS");
    out.Pair(91, 92, 128, 32, "OFF");
    out.Pair(93, 94, 128, 32, "ON");
    out.Set(100, Plate(512, 64, "OPTION", Colour8(30, 60, 90)));
    for (int m : {42, 43, 46, 47, 88, 95}) out.Set(m, Placeholder(32));

    // Wheel menus: decoration, items and reveal captions.
    Canvas gradient(16, 16);
    gradient.FillAll(VerticalGradient(0, 16, Colour8(20, 30, 80), Colour8(0, 0, 10)));
    out.Set(103, EncodePng(gradient));
    Canvas glow(256, 256);
    glow.FillAll(RadialGlow(128, 128, 128, 128, Colour8(140, 190, 255, 180), Falloff::kSmooth));
    out.Set(104, EncodePng(glow));
    out.Set(105, Disc());
    out.Set(106, Plate(512, 64, "VELMORANT", Colour8(30, 50, 110, 220)));
    out.Set(107, Marker(true));
    out.Set(108, Marker(false));
    const std::vector<std::string> items = {
        "SERIES",     "SINGLE RACE", "NETWORK",      "RECORDS",
        "REPLAYS",    "NAME ENTRY",  "CAR SHOWCASE", "OPTIONS",
        "QUIT",       "CONTROLLER",  "VIDEO",        "SOUND",
        "GAME",       "BACK",        "SINGLE RACE",  "FREE RACE",
        "GHOST RACE", "BACK",        "REPLAY LIST",  "DEMONSTRATION",
        "BACK",       "LOBBY",       "HOST",         "JOIN BY ADDRESS",
        "BACK"};
    const std::vector<std::string> captions = {"Race a series for the title",
                                               "One race on any course",
                                               "Race friends over the network",
                                               "The best times of every course",
                                               "Watch saved replays",
                                               "Enter your driver name",
                                               "Look at every machine",
                                               "Change the settings",
                                               "Leave the game",
                                               "Keys, pad and wheel",
                                               "Screen and effects",
                                               "Music and sound",
                                               "Difficulty and laps",
                                               "Back",
                                               "One race against the field",
                                               "Eight machines, free race",
                                               "Race against a replay",
                                               "Back",
                                               "Saved replays",
                                               "Watch a demonstration race",
                                               "Back",
                                               "Find races in the lobby",
                                               "Host a race",
                                               "Join a host by its address",
                                               "Back"};
    out.Plates(109, 256, 64, items, Colour8(30, 60, 140));
    for (size_t i = 0; i < captions.size(); ++i) out.Set(134 + int(i), Label(256, 32, captions[i]));

    // Classic menus.
    out.Pairs(159, 256, 32,
              {"SERIES", "MODE MENU", "NETWORK", "RECORDS", "REPLAYS", "OPTIONS", "TITLE", "QUIT"});
    out.Pairs(175, 256, 32, {"NAME ENTRY", "CONTROLLER", "VIDEO", "SOUND", "GAME", "BACK"});
    out.Pairs(187, 256, 32, {"SINGLE RACE", "GHOST RACE", "BACK"});
    out.Pairs(193, 256, 32, {"REPLAY LIST", "DEMONSTRATION", "BACK"});
    out.Pairs(199, 256, 32, {"HOST", "JOIN BY ADDRESS", "BACK"});
    out.Pairs(205, 256, 32, {"ADDRESS", "BACK"});
    const Canvas classic = Background(640, 512, "", Colour8(40, 40, 50), Colour8(5, 5, 8));
    out.Set(209, ScreenHalf(classic, true));
    out.Set(210, ScreenHalf(classic, false));

    // Classic sound and game screens.
    std::vector<std::string> soundRows = {"BGM VOLUME"};
    for (int course : g_courseList) soundRows.push_back(CourseTitle(course));
    soundRows.push_back("EXIT");
    out.Pairs(211, 256, 32, soundRows);
    std::vector<std::string> digits;
    for (int d = 0; d < 10; ++d) digits.push_back(std::to_string(d));
    out.Pairs(233, 16, 32, digits);
    std::vector<std::string> music = {"DEFAULT", "RANDOM"};
    for (int b = 1; b <= 20; ++b) music.push_back(NumberedName("BGM ", b));
    out.Pairs(253, 128, 32, music);
    out.Pairs(297, 256, 32, {"DIFFICULTY", "LAPS", "EXIT"});
    out.Pairs(303, 128, 32, {"EASY", "NORMAL", "HARD", "ZERO"});
    const std::vector<std::string> laps = {"3 LAPS",  "5 LAPS",  "8 LAPS",
                                           "12 LAPS", "16 LAPS", "32 LAPS"};
    out.Pairs(311, 128, 32, laps);

    // Race entry rooms.
    std::vector<std::string> room = {"COURSE", "LAPS"};
    for (int p = 1; p <= 8; ++p) room.push_back(NumberedName("PLAYER ", p));
    room.push_back("READY");
    room.push_back("EXIT");
    out.Pairs(323, 256, 32, room);
    for (int m = 0; m < 15; ++m)
        out.Set(347 + m, Plate(64, 32, std::to_string(m), Colour8(40, 90, 160)));
    out.Plates(362, 128, 32, laps, Colour8(60, 60, 90));
    out.Set(368, Letter(32, "-", 32, 32));

    // Records viewer machine names and the character-grid name entry.
    for (int m = 0; m < 15; ++m) out.Set(369 + m, LetteredName(256, 32, kMachineNames[m]));
    // Drawn at (64, 0) of the screen: a frame down to row 472, a box round the name at
    // (93, 120) and one round the row's character under the cursor at (393, 239).
    Canvas frame(512, 512);
    const auto box = [&](float x, float y, float w, float h, float line, Colour colour) {
        frame.FillShape({Rect(x, y, w, line), Rect(x, y + h - line, w, line), Rect(x, y, line, h),
                         Rect(x + w - line, y, line, h)},
                        Solid(colour));
    };
    box(8, 8, 496, 464, 6, Colour8(120, 180, 255));
    frame.Fill(Rect(14, 14, 484, 452), Solid(Colour8(10, 20, 40, 160)));
    box(26, 112, 200, 48, 3, Colour8(120, 180, 255));
    box(333, 236, 28, 40, 3, Colour8(255, 200, 80));
    out.Set(384, EncodePng(frame));
    out.Set(385, Label(128, 32, "DELETE"));
    out.Set(386, Label(128, 32, "TYPE"));
    out.Set(387, Label(128, 32, "END"));
}

}  // namespace content

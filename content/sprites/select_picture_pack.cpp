// Texture pack 2: the machine select and course select names, intro letters,
// backgrounds and the transmission pictures, in the title's chrome lettering.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "machines/machine_designs.h"
#include "packs/pack_set.h"
#include "paint/lettering.h"
#include "paint/picture_files.h"
#include "paint/shapes.h"
#include "race/course/course_generator.h"
#include "sprites/sprite_art.h"
#include "title/title_pictures.h"

namespace content {
namespace {

constexpr int kSelectPictures = 2;
constexpr float kSlant = 0.2f;
constexpr Colour kNight = {0.02f, 0.03f, 0.10f, 1};
constexpr Colour kCyan = {0.30f, 0.92f, 1.0f, 1};
constexpr Colour kDusk = {0.98f, 0.45f, 0.22f, 1};
constexpr Colour kStartRed = {1.0f, 0.22f, 0.20f, 1};

// The text in the title's lettering centred on a line between left and right, its capitals
// as tall as height or less, so that it fits.
void DrawFittedTitle(Canvas& c, const std::string& text, float left, float right, float middle,
                     float height) {
    Lettering style = {height, 1.3f, 1.6f, kSlant};
    const float width = LetteringWidth(text, style) + style.slant * style.height;
    if (width > right - left) style.height *= (right - left) / width;
    const float fitted = LetteringWidth(text, style) + style.slant * style.height;
    const float boxHeight = style.height * 10 / 7;
    title::DrawTitleLettering(c, text, left + (right - left - fitted) / 2, middle - boxHeight / 2,
                              style);
}

// A machine's name on a band leaning like the letters, in its team's colours: the main colour
// shaded top to foot, an accent stripe along the foot, the second colour in the edge and in the
// team's three slashes.
Bytes MachineNamePlate(int machine) {
    const Livery livery = LiveryOf(machine);
    const Colour main = ColourRgb(livery.main), second = ColourRgb(livery.second),
                 accent = ColourRgb(livery.accent);
    Canvas c(512, 64);
    const Polygon band = {{34, 8}, {506, 8}, {496, 56}, {24, 56}};
    c.Fill(band, VerticalGradient(8, 56, Mix(main, {1, 1, 1, 1}, 0.3f), Mix(main, kNight, 0.6f)));
    c.Fill({{26, 48}, {498, 48}, {496, 53}, {25, 53}}, Solid(accent));
    for (int slash = 0; slash < 3; ++slash) {
        const float x = 44 + 12.0f * float(slash);
        c.Fill({{x + 10, 14}, {x + 16, 14}, {x + 8, 50}, {x + 2, 50}}, Solid(second));
    }
    c.FillShape(Outline(band, 2), Solid(WithAlpha(second, 0.9f)));
    DrawFittedTitle(c, kMachineNames[machine], 90, 496, 32, 30);
    return EncodePng(c);
}

// A transmission: its two letters in chrome on a night plate edged in its own light.
Bytes TransmissionPlate(const std::string& letters, Colour edge) {
    Canvas c(128, 64);
    const Polygon plate = ChamferedRect(4, 4, 120, 56, 10);
    c.Fill(plate, VerticalGradient(4, 60, Mix(edge, kNight, 0.3f), Mix(edge, kNight, 0.75f)));
    c.FillShape(Outline(plate, 4.5f), Solid(Mix(edge, {1, 1, 1, 1}, 0.3f)));
    DrawFittedTitle(c, letters, 10, 118, 32, 34);
    return EncodePng(c);
}

// An intro letter in chrome, its glyph in the cell's top-left 24 x 24.
Bytes IntroLetter(char letter) {
    Canvas c(32, 32);
    title::DrawTitleLettering(c, std::string(1, letter), 0, 0, {17, 1.3f, 0, kSlant});
    return EncodePng(c);
}

// The course's plan from its centre line, top down, fitted into the box; a bar across the road
// marks the start line.
void DrawCoursePlan(Canvas& c, int course, float x, float y, float size) {
    GeneratedCourse generated;
    std::string error;
    if (!GenerateCourse(GetCourseDescription(course), generated, error)) {
        std::fprintf(stderr, "content: course %d: %s\n", course, error.c_str());
        std::exit(1);
    }
    std::vector<Point> line;
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    for (const CourseRow& row : generated.rows) {
        const auto& left = row.points[kRowEdgeLeft];
        const auto& right = row.points[kRowEdgeRight];
        const Point p = {(left[0] + right[0]) / 2, (left[2] + right[2]) / 2};
        line.push_back(p);
        low[0] = std::min(low[0], p.x);
        high[0] = std::max(high[0], p.x);
        low[1] = std::min(low[1], p.y);
        high[1] = std::max(high[1], p.y);
    }
    const float span = std::max(high[0] - low[0], high[1] - low[1]);
    const float scale = size / span;
    auto place = [&](Point p) {
        return Point{x + (size - (high[0] - low[0]) * scale) / 2 + (p.x - low[0]) * scale,
                     y + (size - (high[1] - low[1]) * scale) / 2 + (p.y - low[1]) * scale};
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const Point a = place(line[i]), b = place(line[(i + 1) % line.size()]);
        c.Glow(a, b, 4, kCyan, 0.35f);
        c.Stroke(a, b, 2.2f, Mix(kCyan, {1, 1, 1, 1}, 0.6f));
    }
    const CourseRow& start = generated.rows.front();
    const auto& left = start.points[kRowEdgeLeft];
    const auto& right = start.points[kRowEdgeRight];
    const Point a = place({left[0], left[2]}), b = place({right[0], right[2]});
    // The road is narrow at this size: the bar reaches past both edges.
    const Point mid = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::max(0.001f, std::hypot(dx, dy));
    dx = dx / length * 5, dy = dy / length * 5;
    c.Glow({mid.x - dx, mid.y - dy}, {mid.x + dx, mid.y + dy}, 4, kStartRed, 0.6f);
    c.Stroke({mid.x - dx, mid.y - dy}, {mid.x + dx, mid.y + dy}, 3, kStartRed);
}

// A course's name beside its plan on a map-table plate.
Bytes CourseNamePlate(int course, int width) {
    Canvas c(width, 64);
    const Polygon plate = ChamferedRect(2, 3, float(width - 4), 58, 10);
    c.Fill(plate,
           VerticalGradient(3, 61, {0.04f, 0.07f, 0.20f, 0.9f}, {0.01f, 0.02f, 0.08f, 0.88f}));
    c.FillShape(Outline(plate, 2), Solid(WithAlpha(kCyan, 0.9f)));
    c.Fill(Rect(64, 10, 1.5f, 44), Solid(WithAlpha(kCyan, 0.5f)));
    DrawCoursePlan(c, course == 11 ? 0 : course, 10, 8, 48);
    DrawFittedTitle(c, CourseTitle(course), 72, float(width - 12), 32, 26);
    return EncodePng(c);
}

// The machines and miniatures are drawn before the pictures, so the background is a frame:
// a title band with a neon rule across the top, the left edge darkened, the middle clear.
Bytes BackgroundPart(const std::string& title, Colour neon, bool left, bool mapGrid) {
    constexpr int kWidth = 640, kHeight = 1024, kBand = 64;
    Canvas frame(kWidth, kHeight);
    // The course select's night map table: a faint grid over the miniatures.
    for (int line = 0; mapGrid && line < kHeight; line += 32)
        for (int along = 0; along < std::max(kWidth, kHeight); ++along) {
            if (along < kWidth) frame.Blend(along, line, WithAlpha(neon, 0.12f), 1);
            if (along < kHeight && line < kWidth)
                frame.Blend(line, along, WithAlpha(neon, 0.12f), 1);
        }
    frame.FillAll(VerticalGradient(0, kBand + 40, Colour8(8, 8, 22, 240), Colour8(8, 8, 22, 0)));
    frame.Fill(Rect(0, 0, kWidth, kBand), Solid(Colour8(10, 10, 28, 235)));
    frame.Glow({0, kBand}, {kWidth, kBand}, 10, neon, 0.8f);
    frame.Stroke({0, kBand}, {kWidth, kBand}, 2, neon);
    // Only the left edge darkens: the strip repeats to the right on wide screens.
    for (int x = 0; x < 48; ++x)
        for (int y = kBand; y < kHeight; ++y)
            frame.Blend(x, y, Colour8(6, 6, 16), 0.6f * float(48 - x) / 48);
    DrawFittedTitle(frame, title, 20, kWidth - 20, kBand / 2, 30);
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
        set(nameMember[machine], MachineNamePlate(machine));
    set(4, Label(512, 64, ""));
    const char* machineIntro = "ACELRST";
    for (int i = 0; i < 7; ++i) set(12 + i, IntroLetter(machineIntro[i]));
    const Colour pitNeon = Colour8(255, 60, 200);
    set(19, BackgroundPart("CAR SELECT", pitNeon, true, false));
    set(20, BackgroundPart("CAR SELECT", pitNeon, false, false));
    set(21, TransmissionPlate("AT", kCyan));
    set(22, TransmissionPlate("MT", kDusk));
    const int courseOfMember[10] = {3, 9, 4, 2, 8, 7, 10, 6, 5, 1};
    for (int i = 0; i < 10; ++i) set(23 + i, CourseNamePlate(courseOfMember[i], 512));
    const char* courseIntro = "CELORSTU";
    for (int i = 0; i < 8; ++i) set(33 + i, IntroLetter(courseIntro[i]));
    const Colour mapNeon = Colour8(40, 220, 255);
    set(41, BackgroundPart("COURSE SELECT", mapNeon, true, true));
    set(42, BackgroundPart("COURSE SELECT", mapNeon, false, true));
    set(43, CourseNamePlate(0, 256));
    for (int m = 44; m <= 53; ++m) set(m, Placeholder(32));
    set(54, CourseNamePlate(11, 256));
}

}  // namespace content

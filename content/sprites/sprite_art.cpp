/*
 * Paints the menu pictures as PNG bytes, apart from the shared backgrounds, which stay canvases
 * until they are cut into pieces. Words in the chrome and neon looks share one path: a style is
 * built from a height, the word is measured in it, its corner is worked out from its placing, and
 * the layers are painted from back to front. The painters draw at the height they are given
 * without shrinking it, so a caller picks one that fits first, through FittingHeight or
 * GlassWordHeight.
 */
#include "sprites/sprite_art.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "paint/lettering.h"
#include "paint/picture_files.h"
#include "paint/text.h"
#include "race/course/course_description.h"
#include "title/title_pictures.h"

namespace content {

// The suffix goes on after the capitals are made, so course 11 gives course 0's name in capitals
// followed by " II".
std::string CourseTitle(int course) {
    constexpr int kRepeatedCourse = 11;
    std::string title = GetCourseDescription(course == kRepeatedCourse ? 0 : course).name;
    // toupper is undefined for negative values other than EOF, which a plain char may hold, hence
    // the cast to unsigned char.
    for (char& c : title) c = char(std::toupper(static_cast<unsigned char>(c)));
    return course == kRepeatedCourse ? title + " II" : title;
}

namespace {

constexpr Colour kWhite = {1, 1, 1, 1};
constexpr Colour kCyan = {0.30f, 0.92f, 1.0f, 1.0f};
constexpr Colour kEdge = {0.02f, 0.02f, 0.08f, 1.0f};
constexpr float kMarginUnits = 1.5f;  // the lettering's box margin, in grid units of height / 7
constexpr float kGridRows = 7;
// A glass plate keeps its edge's glow inside the picture, and its word clear of the edges.
constexpr float kGlassInset = 5;
constexpr float kGlassWordMargin = 22;

// Only the height varies; FittingHeight relies on this when it scales a word's width in proportion
// to its height.
Lettering WordStyle(float height) {
    return {height, 1.3f, 0.7f, 0.18f};
}

float WordWidth(const std::string& text, const Lettering& style) {
    // The slant carries the capitals' tops sideways by slant times height, about 3 texels at
    // height 17, which is added to the measured width.
    return LetteringWidth(text, style) + style.slant * style.height;
}

// The top-left of the word's lettering box in the picture.
Point WordCorner(int w, int h, const std::string& text, const Lettering& style, WordPlace place) {
    const float width = WordWidth(text, style);
    // The box has a margin above and below the capitals: height 14 gives 14 + 2 * 3 = 20, so in a
    // 32-row picture the box starts at row 6 and the capitals at row 9.
    const float box = style.height * (1 + 2 * kMarginUnits / kGridRows);
    const float y = (float(h) - box) / 2;
    switch (place.align) {
        case WordPlace::kFromLeft:
            return {place.at, y};
        case WordPlace::kCentred:
            return {(float(w) - width) / 2, y};
        case WordPlace::kToRight:
            break;
    }
    return {place.at - width, y};
}

}  // namespace

float WordRoom(int w, WordPlace place) {
    switch (place.align) {
        case WordPlace::kFromLeft:
            return float(w) - place.at;
        case WordPlace::kCentred:
            return float(w);
        case WordPlace::kToRight:
            break;
    }
    // A right-aligned word grows leftwards to column 0, so its right edge is also its room.
    return place.at;
}

// Each word is measured at `most`, not at the height reached so far, so their order does not
// matter. With `most` 17, a word 200 wide in a room of 100 brings the height down to 8.5. An empty
// list returns `most`.
float FittingHeight(const std::vector<std::pair<std::string, float>>& words, float most) {
    float height = most;
    for (const auto& [text, room] : words) {
        const float width = WordWidth(text, WordStyle(most));
        if (width > room) height = std::min(height, most * room / width);
    }
    return height;
}

namespace {

// The word in chrome over a dark edge, its lettering box's top-left at `at`.
void DrawChromeWord(Canvas& canvas, const std::string& text, Point at, const Lettering& style) {
    // The heavier copy goes down first at the same corner, so its extra weight shows as a border
    // round the chrome.
    Lettering edge = style;
    edge.weight += 0.9f;
    canvas.FillShape(LetterShape(text, at.x, at.y, edge), Solid(kEdge));
    // Skips the box margin so that the chrome gradient spans just the capitals.
    const float top = at.y + kMarginUnits * style.height / kGridRows;
    canvas.FillShape(LetterShape(text, at.x, at.y, style), title::Chrome(top, top + style.height));
}

}  // namespace

Bytes ChromeWord(int w, int h, const std::string& text, float height, WordPlace place) {
    const Lettering style = WordStyle(height);
    Canvas canvas(w, h, {1, 1, 1, 0});
    DrawChromeWord(canvas, text, WordCorner(w, h, text, style, place), style);
    return EncodePng(canvas);
}

// Uses the same style and corner as ChromeWord, so equal arguments make the two layers of a pair
// coincide. The halo lies at the back, then a cyan tube of weight 1.8, then a pale core of weight
// 1.3.
Bytes NeonWord(int w, int h, const std::string& text, float height, WordPlace place) {
    const Lettering style = WordStyle(height);
    const Point at = WordCorner(w, h, text, style, place);
    Canvas canvas(w, h, {kCyan.r, kCyan.g, kCyan.b, 0});
    GlowLettering(canvas, text, at.x, at.y, style, height * 0.4f, kCyan, 0.9f);
    Lettering tube = style;
    tube.weight += 0.5f;
    canvas.FillShape(LetterShape(text, at.x, at.y, tube), Solid(kCyan));
    canvas.FillShape(LetterShape(text, at.x, at.y, style), Solid(Colour{0.85f, 1.0f, 1.0f, 1}));
    return EncodePng(canvas);
}

Bytes Label(int w, int h, const std::string& text, int textWidth) {
    Canvas canvas(w, h);
    // A textWidth of 0 means the full width. A 128 x 32 picture gives a text box of 124 x 30 and a
    // text size of 24.
    DrawTextCentred(canvas, {2, 1, (textWidth > 0 ? textWidth : w) - 4, h - 2}, text, kWhite,
                    h * 3 / 4);
    return EncodePng(canvas);
}

Bytes LetteredName(int w, int h, const std::string& text) {
    constexpr float kBoxWidth = 200, kBoxHeight = 24;
    Lettering style = {14, 1.1f, 1.0f, 0.2f};
    const float margin = 1.5f * style.height / 7;
    // Long names shrink to stay inside the box.
    const float width = LetteringWidth(text, style) + style.slant * style.height;
    // A name measuring 250 goes from height 14 to 11.2.
    if (width > kBoxWidth) style.height *= kBoxWidth / width;
    Canvas canvas(w, h, {1, 1, 1, 0});
    const float top = (kBoxHeight - style.height) / 2 - margin;
    canvas.FillShape(LetterShape(text, 0, top, style),
                     VerticalGradient(top + margin, top + margin + style.height, {1, 1, 1},
                                      Colour8(200, 210, 230)));
    return EncodePng(canvas);
}

Bytes HighlightLabel(int w, int h, const std::string& text, int textWidth) {
    Canvas canvas(w, h, {1, 1, 1, 0});
    for (int y = 0; y < h; ++y) {
        // Zero on the first and last rows and near 1 in the middle: with h 32, row 15 gives 0.97,
        // an alpha of 87. The divisor means h must be above 1.
        const float t = 1.0f - std::abs(2.0f * y / float(h - 1) - 1.0f);
        canvas.Fill(Rect(0, float(y), float(textWidth > 0 ? textWidth : w), 1),
                    Solid(Colour8(255, 255, 255, int(90 * t))));
    }
    DrawTextCentred(canvas, {2, 1, (textWidth > 0 ? textWidth : w) - 4, h - 2}, text, kWhite,
                    h * 3 / 4);
    return EncodePng(canvas);
}

// The gradients run between `top` and `bottom`, not the polygon's own extent, so the caller passes
// rows that match the plate. The sharp outline comes last to stay crisp over the glow.
void PaintGlass(Canvas& canvas, const Polygon& plate, float top, float bottom) {
    const float height = bottom - top;
    canvas.Fill(plate,
                VerticalGradient(top, bottom, Colour8(34, 70, 140, 120), Colour8(8, 14, 48, 165)));
    // A sheen across the upper part, slanting down to the right.
    canvas.Fill(plate, LinearGradient({0, top}, {height * 0.3f, top + height * 0.55f},
                                      WithAlpha(kWhite, 0.24f), WithAlpha(kWhite, 0)));
    canvas.GlowOutline(plate, 4, kCyan, 0.45f);
    canvas.FillShape(Outline(plate, 1.6f), Solid(WithAlpha(kCyan, 0.95f)));
}

float GlassWordHeight(int w, const std::vector<std::string>& texts, float most) {
    std::vector<std::pair<std::string, float>> rooms;
    // The margin comes off both sides: a plate 256 wide leaves a word 212.
    for (const std::string& text : texts) rooms.emplace_back(text, float(w) - kGlassWordMargin * 2);
    return FittingHeight(rooms, most);
}

void DrawGlassWord(Canvas& canvas, const Box& area, const std::string& text, float height) {
    const Lettering style = WordStyle(height);
    const Point corner = WordCorner(area.w, area.h, text, style, {WordPlace::kCentred, 0});
    // WordCorner works within a picture of the area's size, so the area's origin is added to reach
    // canvas positions.
    const Point at = {float(area.x) + corner.x, float(area.y) + corner.y};
    GlowLettering(canvas, text, at.x, at.y, style, height * 0.35f, kCyan, 0.45f);
    DrawChromeWord(canvas, text, at, style);
}

Bytes GlassPlate(int w, int h, const std::string& text, float height) {
    Canvas canvas(w, h, {kCyan.r, kCyan.g, kCyan.b, 0});
    // The same inset on all four sides keeps the plate's centre on the picture's, where the word
    // is centred.
    const float inset = kGlassInset;
    PaintGlass(
        canvas,
        ChamferedRect(inset, inset, float(w) - 2 * inset, float(h) - 2 * inset, float(h) * 0.22f),
        inset, float(h) - inset);
    DrawGlassWord(canvas, {0, 0, w, h}, text, height);
    return EncodePng(canvas);
}

Bytes Letter(int size, const std::string& text, int glyphWidth, int glyphHeight) {
    Canvas canvas(size, size);
    DrawTextCentred(canvas, {0, 0, glyphWidth, glyphHeight}, text, kWhite, glyphHeight);
    return EncodePng(canvas);
}

Bytes Placeholder(int size) {
    return EncodePng(Canvas(size, size, Colour8(96, 96, 104)));
}

Canvas Background(int w, int h, const std::string& title, Colour top, Colour bottom) {
    Canvas canvas(w, h);
    canvas.FillAll(VerticalGradient(0, float(h), top, bottom));
    // Speed lines across the picture.
    for (int i = 0; i < 14; ++i) {
        // Multiplying before dividing keeps the integer spacing even: with h 512 the lines start
        // at rows 40, 74, 108 and so on.
        const int y = 40 + i * h / 15;
        // Each line drops one row every 6 columns, and i % 3 lifts it by 0, 9 or 18 rows to vary
        // the gaps. Low lines run past the bottom edge, and this loop does no clipping of its own.
        for (int x = 0; x < w; ++x) canvas.Blend(x, y + x / 6 - (i % 3) * 9, kWhite, 0.06f);
    }
    // The title stays centred in the left 640 columns even when the picture is wider.
    if (!title.empty())
        DrawTextCentred(canvas, {20, h / 20, std::min(w, 640) - 40, 56}, title,
                        Colour8(255, 255, 255, 200), 44);
    return canvas;
}

// The cut columns are fixed, so `full` should be 640 wide; taking both halves from the same
// picture makes them meet at column 512.
Bytes ScreenHalf(const Canvas& full, bool left) {
    return EncodePng(left ? full.Crop(0, 0, 512, full.Height())
                          : full.Crop(512, 0, 128, full.Height()));
}

}  // namespace content

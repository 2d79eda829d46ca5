// The start-up pictures built into the program: the intro picture in two parts, the lit and
// unlit progress dots and the now-loading plate, as 256-colour bitmaps.
#include <cmath>
#include <string>

#include "paint/lettering.h"
#include "paint/picture_files.h"

namespace content {
namespace {

constexpr Colour kNight = {0.02f, 0.025f, 0.07f};
constexpr Colour kDusk = {0.10f, 0.05f, 0.16f};
constexpr Colour kRoad = {0.035f, 0.035f, 0.06f};
constexpr Colour kAmber = {1.0f, 0.55f, 0.10f};
constexpr Colour kCyan = {0.25f, 0.85f, 1.0f};
constexpr Colour kGold = {1.0f, 0.88f, 0.35f};
constexpr Colour kEmber = {1.0f, 0.32f, 0.04f};

// 640×512: a road running to a glowing horizon under the title. The dots of the loading
// screen sit at x 256..384, y 384..448 on the plain road surface; the bottom 32 rows fall off
// a 640×480 screen.
Canvas IntroPicture() {
    constexpr float kHorizon = 250, kBottom = 480, kCentre = 320;
    Canvas canvas(640, 512, kNight);
    canvas.Fill(Rect(0, 0, 640, kHorizon), VerticalGradient(0, kHorizon, kNight, kDusk));
    canvas.Fill(Rect(0, kHorizon, 640, 512 - kHorizon),
                VerticalGradient(kHorizon, 512, kRoad, kNight));
    // Road edges from the bottom corners to the vanishing point, and the lines across the
    // road that rush toward the player, spaced closer toward the horizon.
    for (float side : {-1.0f, 1.0f}) {
        canvas.Glow({kCentre, kHorizon}, {kCentre + side * 320, kBottom}, 10, kAmber, 0.5f);
        canvas.Stroke({kCentre, kHorizon}, {kCentre + side * 320, kBottom}, 3, kAmber);
    }
    for (int i = 1; i <= 6; ++i) {
        const float depth = float(i) / 7.0f;
        const float y = kHorizon + (370 - kHorizon) * depth * depth;
        const float half = 320 * (y - kHorizon) / (kBottom - kHorizon);
        canvas.Stroke({kCentre - half, y}, {kCentre + half, y}, 1 + depth,
                      Mix(kRoad, kCyan, 0.35f));
    }
    canvas.Glow({0, kHorizon}, {640, kHorizon}, 26, kAmber, 0.35f);
    canvas.Stroke({0, kHorizon}, {640, kHorizon}, 2, kGold);
    // Streaks of light in the sky, fixed so the picture never changes.
    const float streaks[][3] = {{60, 150, 200},  {420, 170, 190}, {120, 205, 160},
                                {470, 222, 140}, {30, 60, 90},    {520, 40, 100}};
    for (const auto& s : streaks) {
        canvas.Glow({s[0], s[1]}, {s[0] + s[2], s[1]}, 5, kCyan, 0.25f);
        canvas.Stroke({s[0], s[1]}, {s[0] + s[2], s[1]}, 1.2f, Mix(kCyan, kGold, 0.2f));
    }

    // The title in the game's lettering, warm from top to bottom, over its shadow and glow.
    const Lettering title = {56, 1.25f, 1.6f, 0.28f};
    const std::string name = "VELMORANT";
    const float width = LetteringWidth(name, title) + title.slant * title.height;
    const float margin = 1.5f * title.height / 7, capsTop = 92, capsBottom = capsTop + 56;
    const float x = kCentre - width / 2, y = capsTop - margin;
    GlowLettering(canvas, name, x, y, title, 22, kEmber, 0.35f);
    canvas.FillShape(LetterShape(name, x + 4, y + 4, title), Solid(kNight));
    canvas.FillShape(LetterShape(name, x, y, title),
                     VerticalGradient(capsTop, capsBottom, kGold, kEmber));
    const float underline = capsBottom + 22;
    canvas.Glow({x + margin + 20, underline}, {x + width - margin - 20, underline}, 8, kCyan, 0.5f);
    canvas.Stroke({x + margin + 20, underline}, {x + width - margin - 20, underline}, 2, kCyan);
    return canvas;
}

// 16×64, on the intro's road: a bright bar for a lit dot, a dim one for an unlit dot.
Canvas ProgressDot(bool lit) {
    Canvas canvas(16, 64, kRoad);
    if (lit) {
        canvas.Glow({8, 12}, {8, 52}, 8, kAmber, 0.9f);
        canvas.Stroke({8, 14}, {8, 50}, 8, kGold);
        canvas.Stroke({8, 18}, {8, 46}, 3, {1, 1, 0.9f});
    } else {
        canvas.Stroke({8, 14}, {8, 50}, 8, {0.16f, 0.17f, 0.24f});
        canvas.Stroke({8, 14}, {8, 50}, 4, Mix(kRoad, {0.16f, 0.17f, 0.24f}, 0.4f));
    }
    return canvas;
}

// 256×64: "NOW LOADING" in the title's lettering on a dark plate.
Canvas NowLoadingPlate() {
    Canvas canvas(256, 64, kNight);
    canvas.Fill(Rect(0, 8, 256, 48), VerticalGradient(8, 56, kDusk, kNight));
    canvas.Stroke({4, 8}, {252, 8}, 2, kAmber);
    canvas.Stroke({4, 55}, {252, 55}, 2, kAmber);
    const Lettering style = {24, 1.15f, 1.2f, 0.2f};
    const std::string text = "NOW LOADING";
    const float capsTop = 20, margin = 1.5f * style.height / 7;
    const float x = 128 - (LetteringWidth(text, style) + style.slant * style.height) / 2;
    GlowLettering(canvas, text, x, capsTop - margin, style, 8, kCyan, 0.3f);
    canvas.FillShape(LetterShape(text, x, capsTop - margin, style),
                     VerticalGradient(capsTop, capsTop + style.height, {1, 1, 1}, kCyan));
    return canvas;
}

bool WriteBitmap(Output& out, const std::string& name, const Canvas& canvas,
                 const std::vector<Colour>& palette) {
    const Bytes bytes = EncodeBitmap8(canvas, palette);
    return out.WriteSource(name + ".bmp", std::string(bytes.begin(), bytes.end()));
}

bool WriteLoadingBitmaps(Output& out) {
    const Canvas intro = IntroPicture();
    // Both halves share one palette, so no seam shows between them.
    const std::vector<Colour> palette = MakePalette(intro);
    bool ok = WriteBitmap(out, "IDB_INTRO_L", intro.Crop(0, 0, 512, 512), palette) &&
              WriteBitmap(out, "IDB_INTRO_R", intro.Crop(512, 0, 128, 512), palette);
    for (bool lit : {true, false}) {
        const Canvas dot = ProgressDot(lit);
        ok = ok &&
             WriteBitmap(out, lit ? "IDB_LOADING_ON" : "IDB_LOADING_OFF", dot, MakePalette(dot));
    }
    const Canvas plate = NowLoadingPlate();
    return ok && WriteBitmap(out, "IDB_NOWLOADING", plate, MakePalette(plate));
}

}  // namespace

VLMR_CONTENT_GENERATOR("loading_bitmaps", WriteLoadingBitmaps);

}  // namespace content

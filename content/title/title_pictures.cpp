/*
 * Paints the title screen's pictures from code and gathers them for the sprite packs. RoadPicture
 * layers a scene from back to front: sky, skyline, ground, then the optional machine and name, and
 * last a dimming layer, so each step may cover what came before. The smaller pictures each start
 * on a transparent canvas of their own. TitlePictures collects them and cuts the wide title scene
 * in two. Scattered details come from generators local to each drawing function, so no state
 * passes from one call to another.
 */
#include "title/title_pictures.h"

#include <cmath>
#include <cstdint>

#include "paint/lettering.h"

namespace content::title {
namespace {

constexpr Colour kNavy = {0.02f, 0.03f, 0.12f, 1.0f};
constexpr Colour kViolet = {0.30f, 0.07f, 0.36f, 1.0f};
constexpr Colour kDusk = {0.98f, 0.45f, 0.22f, 1.0f};
constexpr Colour kCyan = {0.30f, 0.92f, 1.0f, 1.0f};
constexpr Colour kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour kGold = {1.0f, 0.80f, 0.38f, 1.0f};

// Sky, skyline, ground and machine are all placed by these two values. Several coordinates in the
// drawing functions are plain numbers that suit them, such as the mountain peaks, so moving the
// horizon means checking those too.
constexpr float kHorizon = 300.0f;
constexpr float kVanishX = 320.0f;

// A fixed sequence, so that the pictures are the same on every build.
class Scatter {
public:
    // A linear congruential step that relies on unsigned wrap-around at 32 bits. The upper 24 bits
    // are kept, which a float holds exactly, so the result runs from 0 up to but not including 1.
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return float(state_ >> 8) / float(1u << 24);
    }

private:
    // Every new Scatter starts here, so the stars and the city draw from the same sequence
    // independently. Adding a Next call inside one function shifts all later values there but
    // leaves the other function alone.
    uint32_t state_ = 20261216u;
};

// After sunset the sky's colours sink toward these, and only an afterglow stays on the horizon.
constexpr Colour kNightTop = {0.0f, 0.01f, 0.04f, 1.0f};
constexpr Colour kNightMiddle = {0.05f, 0.03f, 0.14f, 1.0f};
constexpr Colour kAfterglow = {0.26f, 0.05f, 0.30f, 1.0f};

// night runs from 0 for sunset to 1 for full night. Both gradients use the same middle colour at
// row 190, so no seam shows where they meet.
void DrawSky(Canvas& c, float night) {
    const Colour top = Mix(kNavy, kNightTop, night), middle = Mix(kViolet, kNightMiddle, night);
    c.Fill(Rect(0, 0, 640, 190), VerticalGradient(0, 190, top, middle));
    c.Fill(Rect(0, 190, 640, kHorizon - 190),
           VerticalGradient(190, kHorizon, middle, Mix(kDusk, kAfterglow, night)));
    Scatter scatter;
    for (int i = 0; i < 90; ++i) {
        // x, y, radius and alpha are drawn in separate steps, which fixes which value goes to
        // which.
        const float x = scatter.Next() * 640, y = scatter.Next() * 170;
        const float r = 0.6f + scatter.Next() * 0.9f;
        c.Fill(Ellipse(x, y, r, r), Solid(WithAlpha(kWhite, 0.35f + scatter.Next() * 0.6f)));
    }
    // At full night the sun and its glow would have zero alpha, so they are left out. Before that
    // both fade with day.
    if (night >= 1) return;
    // The sun on the horizon, banded like a heat shimmer.
    const float day = 1 - night;
    c.Fill(
        Rect(0, 140, 640, kHorizon - 140),
        RadialGlow(kVanishX, kHorizon, 330, 170, WithAlpha({1.0f, 0.55f, 0.35f, 1}, 0.7f * day)));
    Shape sun;
    const float r = 92;
    // Bands start every 12 rows from the top of the disc. Down to 50 rows above the horizon they
    // fill their step; below that a gap opens. The band at 260 is 6.8 high, so it paints rows 260
    // to 266 and leaves the rest of its step open.
    for (float top = kHorizon - 8 - r; top < kHorizon; top += 12) {
        const float band = top > kHorizon - 50 ? 6.0f + (top - (kHorizon - 50)) * 0.08f : 12.0f;
        const float gap = 12.0f - band > 0 ? 12.0f - band : 0.0f;
        for (float y = top; y < top + 12 - gap; y += 1) {
            const float dy = kHorizon - 8 - y;
            // Half the width of the circle at this row, with its centre 8 rows above the horizon.
            // The last band runs past the horizon, but DrawGround paints over that part
            // afterwards.
            const float half = dy < r ? std::sqrt(r * r - dy * dy) : 0.0f;
            sun.push_back(Rect(kVanishX - half, y, 2 * half, 1));
        }
    }
    // All strips go into one shape so that the gradient spans the whole disc instead of restarting
    // in each strip.
    c.FillShape(sun, VerticalGradient(kHorizon - r, kHorizon, {1.0f, 0.92f, 0.45f, day},
                                      {1.0f, 0.30f, 0.45f, day}));
}

void DrawSkyline(Canvas& c) {
    // Mountains on both sides, and a far city across the middle.
    const Polygon left = {{0, kHorizon}, {0, 228},   {40, 246},  {78, 214},      {120, 250},
                          {160, 236},    {210, 272}, {250, 264}, {280, kHorizon}};
    // The two ranges end at x 280 and 360, leaving a gap around the vanishing point where the city
    // stands against the sky.
    const Polygon right = {{640, kHorizon}, {640, 222}, {604, 240}, {566, 206},     {522, 248},
                           {480, 232},      {430, 270}, {392, 262}, {360, kHorizon}};
    const Brush rock =
        VerticalGradient(205, kHorizon, {0.12f, 0.04f, 0.20f, 1}, {0.05f, 0.02f, 0.10f, 1});
    c.Fill(left, rock);
    c.Fill(right, rock);
    Scatter scatter;
    Shape city;
    // Steps are 6 to 16 and widths 5 to 12, so neighbours may overlap. As one shape they still get
    // a single even coat of the 0.95 alpha.
    for (float x = 180; x < 460; x += 6 + scatter.Next() * 10) {
        // Buildings grow toward the middle: up to 32 high at x 320 but 9.25 at x 180. The loop's
        // range keeps the factor above zero.
        const float h = 6 + scatter.Next() * 26 * (1.0f - std::fabs(x - kVanishX) / 160.0f);
        city.push_back(Rect(x, kHorizon - h, 5 + scatter.Next() * 7, h));
    }
    c.FillShape(city, Solid({0.10f, 0.03f, 0.16f, 0.95f}));
    for (int i = 0; i < 40; ++i) {
        const float x = 190 + scatter.Next() * 260, y = kHorizon - 2 - scatter.Next() * 18;
        c.Fill(Rect(x, y, 1.5f, 1.5f), Solid(WithAlpha(kGold, 0.8f)));
    }
}

void DrawGround(Canvas& c) {
    // Opaque, so it also hides whatever the sky painted below the horizon. It must come before the
    // grid and the track.
    c.Fill(Rect(0, kHorizon, 640, 480 - kHorizon),
           VerticalGradient(kHorizon, 480, {0.16f, 0.03f, 0.22f, 1}, {0.01f, 0.0f, 0.03f, 1}));
    Shape grid;
    for (int k = -14; k <= 14; ++k)
        grid.push_back(
            ThickLine({kVanishX + k * 6.0f, kHorizon}, {kVanishX + k * 70.0f, 480}, 1.4f));
    // Squaring t crowds the lines toward the horizon, as distance does: the first lies about 0.9
    // below it, the seventh 45, and the last at row 480, just off the picture.
    for (int i = 1; i <= 14; ++i) {
        const float t = float(i) / 14.0f;
        const float y = kHorizon + (480 - kHorizon) * t * t;
        grid.push_back(Rect(0, y, 640, 0.6f + 1.6f * t));
    }
    c.FillShape(grid, VerticalGradient(kHorizon, 480, WithAlpha({1.0f, 0.3f, 0.8f, 1}, 0.25f),
                                       WithAlpha({0.9f, 0.2f, 0.9f, 1}, 0.85f)));
    // The track, with glowing edges and a dashed centre line.
    c.Fill({{kVanishX - 8, kHorizon}, {kVanishX + 8, kHorizon}, {560, 480}, {80, 480}},
           VerticalGradient(kHorizon, 480, {0.10f, 0.08f, 0.14f, 1}, {0.05f, 0.04f, 0.08f, 1}));
    // These lines follow the slanted sides of the track polygon, so their 8 and 240 must change
    // together with its corners.
    for (float side : {-1.0f, 1.0f})
        c.Fill(ThickLine({kVanishX + side * 8, kHorizon}, {kVanishX + side * 240, 480}, 3.0f),
               VerticalGradient(kHorizon, 480, WithAlpha(kCyan, 0.5f), kCyan));
    Shape dashes;
    // Each dash fills 45 percent of its step before squaring, so dashes and gaps lengthen toward
    // the viewer. The last runs from about y 442 to 459. Its width grows with the same t, so the
    // sides follow the perspective.
    for (int i = 0; i < 9; ++i) {
        const float t0 = std::pow(float(i) / 9.0f, 2.0f), t1 = std::pow((i + 0.45f) / 9.0f, 2.0f);
        const float y0 = kHorizon + 180 * t0, y1 = kHorizon + 180 * t1;
        const float w0 = 0.5f + 3.0f * t0, w1 = 0.5f + 3.0f * t1;
        dashes.push_back(
            {{kVanishX - w0, y0}, {kVanishX + w0, y0}, {kVanishX + w1, y1}, {kVanishX - w1, y1}});
    }
    c.FillShape(dashes, Solid(WithAlpha(kWhite, 0.75f)));
}

// A racing machine seen from behind, running toward the sun on its thrusters.
void DrawMachine(Canvas& c, float cx, float ground) {
    // Parts are given relative to the machine's centre line and the ground, with negative y above
    // it. They are painted from back to front, so moving a fill changes what covers what.
    const auto at = [&](float x, float y) { return Point{cx + x, ground + y}; };
    // Takes points already placed by at(), hence the reflection about cx: 2 * cx - x. Walking
    // backwards restores the turning direction that mirroring reverses.
    const auto mirrored = [&](const Polygon& half) {
        Polygon other;
        for (auto it = half.rbegin(); it != half.rend(); ++it)
            other.push_back({2 * cx - it->x, it->y});
        return other;
    };
    // Shadow and ground glow come first so that the body hides their middle and they show around
    // it.
    c.Fill(Ellipse(cx, ground, 140, 13), Solid({0, 0, 0, 0.55f}));
    c.Fill(Rect(cx - 170, ground - 30, 340, 50),
           RadialGlow(cx, ground - 4, 165, 22, WithAlpha(kCyan, 0.8f)));

    const Brush bodyPaint = VerticalGradient(ground - 72, ground - 20, {0.95f, 0.16f, 0.16f, 1},
                                             {0.35f, 0.02f, 0.05f, 1});
    const Brush darkPaint =
        VerticalGradient(ground - 60, ground, {0.22f, 0.22f, 0.26f, 1}, {0.05f, 0.05f, 0.07f, 1});
    // Diffuser and side pods under the body.
    c.Fill({at(-118, -8), at(118, -8), at(128, -26), at(-128, -26)}, darkPaint);
    // Its inner edge reaches under the main body, which is painted after both pods and covers the
    // joint.
    const Polygon pod = {at(-132, -22), at(-122, -50), at(-100, -56), at(-96, -22)};
    c.Fill(pod, bodyPaint);
    c.Fill(mirrored(pod), bodyPaint);
    c.Fill({at(-122, -22), at(122, -22), at(112, -50), at(70, -70), at(-70, -70), at(-112, -50)},
           bodyPaint);
    // A white racing stripe and the car's tail lights.
    c.Fill({at(-104, -44), at(104, -44), at(101, -39), at(-101, -39)},
           Solid(WithAlpha(kWhite, 0.85f)));
    for (float side : {-1.0f, 1.0f}) {
        // Left edges of the two 75-wide lights: -100 to -25 and 25 to 100, symmetrical about the
        // centre. The glow's centre at x + 37 is the middle of the light, rounded down.
        const float x = side < 0 ? -100.0f : 25.0f;
        c.Fill(Rect(cx + x, ground - 34, 75, 5), Solid({1.0f, 0.25f, 0.3f, 1}));
        c.Fill(
            Rect(cx + x - 20, ground - 50, 115, 36),
            RadialGlow(cx + x + 37, ground - 31, 60, 12, WithAlpha({1.0f, 0.2f, 0.3f, 1}, 0.7f)));
    }
    // Canopy and engine fin.
    c.Fill({at(-48, -68), at(48, -68), at(34, -88), at(-34, -88)},
           VerticalGradient(ground - 88, ground - 68, {0.55f, 0.95f, 1.0f, 1},
                            {0.05f, 0.10f, 0.25f, 1}));
    c.Fill({at(-6, -70), at(6, -70), at(3, -104), at(-3, -104)}, bodyPaint);
    // Rear wing on two pylons, with swept end plates.
    for (float side : {-1.0f, 1.0f})
        c.Fill(ThickLine(at(side * 30, -70), at(side * 40, -96), 6), darkPaint);
    // Painted after the pylons so that it covers their upper ends.
    c.Fill(ChamferedRect(cx - 112, ground - 106, 224, 12, 4),
           VerticalGradient(ground - 106, ground - 94, {0.35f, 0.35f, 0.40f, 1},
                            {0.06f, 0.06f, 0.08f, 1}));
    c.Fill(Rect(cx - 110, ground - 106, 220, 2.5f), Solid({1.0f, 0.2f, 0.2f, 1}));
    for (float side : {-1.0f, 1.0f})
        c.Fill(
            {at(side * 108, -114), at(side * 118, -110), at(side * 118, -86), at(side * 108, -90)},
            darkPaint);
    // Two thrusters, white-hot in the middle.
    for (float side : {-1.0f, 1.0f}) {
        // Three layers: a wide blue glow, the dark nozzle, then the white core. The core's glow
        // radii are just larger than its ellipse, so the white has almost faded where the ellipse
        // ends.
        const float x = cx + side * 42, y = ground - 16;
        c.Fill(Rect(x - 48, y - 30, 96, 60),
               RadialGlow(x, y, 48, 30, WithAlpha({0.35f, 0.6f, 1.0f, 1}, 0.9f)));
        c.Fill(Ellipse(x, y, 14, 10), Solid({0.08f, 0.08f, 0.1f, 1}));
        c.Fill(Ellipse(x, y, 10, 7), RadialGlow(x, y, 11, 8, kWhite));
    }
}

void DrawTitleName(Canvas& c) {
    const Lettering style = {62, 1.3f, 2.0f, 0.22f};
    // Slanted letters lean beyond their plain width. Here that adds 0.22 * 62, about 13.6, which
    // is counted so that the name looks centred.
    const float width = LetteringWidth("VELMORANT", style) + style.slant * style.height;
    DrawTitleLettering(c, "VELMORANT", (640 - width) * 0.5f, 20, style);
}

Canvas PromptText() {
    Canvas c(512, 64);
    const Lettering style = {30, 1.3f, 1.8f, 0.2f};
    const float width = LetteringWidth("PRESS ENTER", style) + style.slant * style.height;
    const float x = (512 - width) * 0.5f, y = (64 - style.height) * 0.5f - 5;
    // The cyan copy is placed at the same position with more weight and painted first, leaving a
    // rim around the white letters.
    Lettering edge = style;
    edge.weight += 1.0f;
    c.FillShape(LetterShape("PRESS ENTER", x, y, edge), Solid(WithAlpha(kCyan, 0.8f)));
    c.FillShape(LetterShape("PRESS ENTER", x, y, style), Solid(kWhite));
    return c;
}

Canvas PromptBacking() {
    Canvas c(512, 64);
    // The top corners lie 18 to the right of the bottom ones. The bars beside the plate use the
    // same offset, so all the slanted sides are parallel.
    const Polygon plate = {{60, 8}, {470, 8}, {452, 56}, {42, 56}};
    c.Fill(plate, VerticalGradient(8, 56, {0.05f, 0.07f, 0.20f, 1}, {0.01f, 0.01f, 0.06f, 1}));
    c.FillShape(Outline(plate, 2), Solid(WithAlpha(kCyan, 0.9f)));
    for (float x : {20.0f, 30.0f}) {
        c.Fill({{x + 18, 8}, {x + 24, 8}, {x + 6, 56}, {x, 56}}, Solid(WithAlpha(kCyan, 0.8f)));
        // The right bars swap sides but keep the lean instead of mirroring it: for x = 20 the top
        // spans 474 to 480 and the bottom 456 to 462.
        c.Fill({{512 - x - 18, 8}, {512 - x - 12, 8}, {512 - x - 30, 56}, {512 - x - 36, 56}},
               Solid(WithAlpha(kCyan, 0.8f)));
    }
    return c;
}

Canvas ItemPanel() {
    Canvas c(256, 256);
    // Inset by 2 because the outline is centred on the edge: half of its 2.5 thickness lies
    // outside the panel and would otherwise be cut off at the picture's border.
    const Polygon panel = ChamferedRect(2, 2, 252, 252, 26);
    c.Fill(panel,
           VerticalGradient(0, 256, {0.04f, 0.06f, 0.20f, 0.86f}, {0.01f, 0.02f, 0.08f, 0.80f}));
    c.FillShape(Outline(panel, 2.5f), Solid(WithAlpha(kCyan, 0.95f)));
    const Lettering style = {14, 1.4f, 2.0f, 0.2f};
    c.FillShape(LetterShape("SELECT", 30, 14, style), Solid(WithAlpha(kCyan, 0.95f)));
    c.Fill(Rect(30, 44, 196, 2), VerticalGradient(44, 46, kCyan, WithAlpha(kCyan, 0.3f)));
    c.Fill({{236, 44}, {244, 36}, {244, 46}}, Solid(kCyan));
    return c;
}

// A key cap with the return arrow: the title prompt's "press a key" without words.
Canvas EnterKey() {
    Canvas c(128, 32);
    const Polygon cap = ChamferedRect(34, 1, 60, 30, 6);
    c.Fill(cap, VerticalGradient(1, 31, {0.95f, 0.96f, 1.0f, 1}, {0.62f, 0.66f, 0.74f, 1}));
    c.FillShape(Outline(cap, 2), Solid({0.10f, 0.12f, 0.20f, 1}));
    const Colour ink = {0.08f, 0.10f, 0.18f, 1};
    // The level stroke starts at 81.7, close to the outer side of the upright (80 + 1.75), which
    // squares the corner. It ends at 54, beyond the arrowhead's base at 56, so no gap shows
    // between them.
    c.FillShape({ThickLine({80, 7}, {80, 19}, 3.5f), ThickLine({81.7f, 19}, {54, 19}, 3.5f)},
                Solid(ink));
    c.Fill({{44, 19}, {56, 11}, {56, 27}}, Solid(ink));
    return c;
}

// The studio's mark, an orrery, above its name; the top 160 rows of the picture.
Canvas StudioLogo() {
    Canvas c(256, 256);
    const float cx = 128, cy = 52;
    // The rings are painted before the central disc, which hides the parts that pass behind it.
    // The small discs go on last and sit on top.
    c.FillShape(Outline(Ellipse(cx, cy, 74, 20), 3), Solid(kGold));
    c.FillShape(Outline(Ellipse(cx, cy, 50, 32), 2), Solid(WithAlpha(kGold, 0.7f)));
    c.Fill(Ellipse(cx, cy, 17, 17), VerticalGradient(cy - 17, cy + 17, kWhite, kGold));
    c.Fill(Ellipse(cx - 5, cy - 6, 7, 5), RadialGlow(cx - 5, cy - 6, 7, 5, kWhite));
    c.Fill(Ellipse(cx + 66, cy + 10, 6, 6), Solid(kWhite));
    c.Fill(Ellipse(cx - 30, cy - 29, 4, 4), Solid(kWhite));
    const Lettering name = {20, 1.25f, 2.0f, 0.0f};
    const float nameWidth = LetteringWidth("ORRERY NINE", name);
    c.FillShape(LetterShape("ORRERY NINE", (256 - nameWidth) * 0.5f, 88, name), Solid(kWhite));
    const Lettering studio = {10, 1.3f, 3.5f, 0.0f};
    const float studioWidth = LetteringWidth("STUDIO", studio);
    c.FillShape(LetterShape("STUDIO", (256 - studioWidth) * 0.5f, 124, studio), Solid(kGold));
    return c;
}

}  // namespace

// t runs from 0 at top to 1 at bottom: white to pale blue, a narrow dark band, then orange to
// cream. For the title name, with top 30 and bottom 92, the dark band lies from about 59.8 to
// 63.5. t is not clamped, so rows outside continue the blend past its end colours; top and bottom
// must differ.
Brush Chrome(float top, float bottom) {
    return [=](float, float py) {
        const float t = (py - top) / (bottom - top);
        if (t < 0.48f) return Mix(kWhite, {0.55f, 0.75f, 0.95f, 1}, t / 0.48f);
        if (t < 0.54f) return Colour{0.10f, 0.14f, 0.30f, 1};
        return Mix({0.95f, 0.55f, 0.25f, 1}, {1.0f, 0.9f, 0.7f, 1}, (t - 0.54f) / 0.46f);
    };
}

Canvas RoadPicture(const RoadScene& scene) {
    Canvas c(640, 480);
    DrawSky(c, scene.night);
    DrawSkyline(c);
    DrawGround(c);
    if (scene.machine) DrawMachine(c, kVanishX, 404);
    if (scene.name) DrawTitleName(c);
    // Black over the finished, opaque scene scales everything at once: light 0.25 gives alpha 0.75
    // and leaves a quarter of each colour. It has to come last or later parts would stay bright.
    if (scene.light < 1) c.FillAll(Solid({0, 0, 0, 1 - scene.light}));
    return c;
}

std::vector<TitleMember> TitlePictures() {
    const Canvas title = RoadPicture({});
    std::vector<TitleMember> members;
    members.push_back({0, 1, EnterKey()});
    members.push_back({0, 7, StudioLogo()});
    // The 640-wide scene is split at x 512. Both pieces are padded from 480 to 512 rows, so the
    // bottom 32 are transparent and whoever shows them must place the second piece 512 to the
    // right.
    members.push_back({1, 0, title.Crop(0, 0, 512, 480, 512, 512)});
    members.push_back({1, 1, title.Crop(512, 0, 128, 480, 128, 512)});
    members.push_back({1, 2, PromptText()});
    members.push_back({1, 3, PromptBacking()});
    members.push_back({1, 4, ItemPanel()});
    return members;
}

void DrawTitleLettering(Canvas& c, const std::string& text, float x, float y,
                        const Lettering& style) {
    // The wide faint glow goes first and the narrower, stronger one over it, so the light builds
    // up toward the letters. The dark edge and the chrome then cover the middle; in any other
    // order the heavier shapes would hide the lighter ones.
    for (float extra : {2.4f, 1.6f}) {
        Lettering glow = style;
        glow.weight += extra;
        c.FillShape(LetterShape(text, x, y, glow),
                    Solid(WithAlpha(kCyan, extra > 2 ? 0.25f : 0.55f)));
    }
    Lettering edge = style;
    edge.weight += 0.8f;
    c.FillShape(LetterShape(text, x, y, edge), Solid({0.02f, 0.02f, 0.08f, 1}));
    // The chrome's horizon lies across the middle of the capitals.
    const float top = y + 10 * style.height / 62, bottom = top + style.height;
    c.FillShape(LetterShape(text, x, y, style), Chrome(top, bottom));
}

}  // namespace content::title

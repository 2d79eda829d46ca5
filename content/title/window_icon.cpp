// The program's icon (resource 101): the title's chrome "V" over its sunset on a tile, at
// 32 x 32 for the task bar and 256 x 256 for large views, in one icon file.
#include <algorithm>
#include <cmath>
#include <string>

#include "paint/lettering.h"
#include "paint/picture_files.h"
#include "title/title_pictures.h"

namespace content {
namespace {

constexpr Colour kNavy = {0.02f, 0.03f, 0.12f, 1.0f};
constexpr Colour kViolet = {0.30f, 0.07f, 0.36f, 1.0f};
constexpr Colour kDusk = {0.98f, 0.45f, 0.22f, 1.0f};
constexpr Colour kCyan = {0.30f, 0.92f, 1.0f, 1.0f};

// Drawn on a 256-unit square scaled to the icon's size; the small icon gets heavier strokes
// so that it still reads at 32 pixels.
Canvas Icon(int size) {
    const float s = float(size) / 256.0f;
    const bool small = size < 64;
    Canvas c(size, size);
    const Polygon tile = ChamferedRect(6 * s, 6 * s, 244 * s, 244 * s, 40 * s);
    const float horizon = 168 * s;
    c.Fill(tile, [=](float, float y) {
        if (y < horizon * 0.55f) return Mix(kNavy, kViolet, y / (horizon * 0.55f));
        if (y < horizon) return Mix(kViolet, kDusk, (y - horizon * 0.55f) / (horizon * 0.45f));
        return Mix(Colour{0.16f, 0.03f, 0.22f, 1}, Colour{0.02f, 0.0f, 0.05f, 1},
                   (y - horizon) / (250 * s - horizon));
    });
    // The sun on the horizon, its lower part cut into bands.
    const float cx = 128 * s, r = 74 * s, band = small ? 4 * s * 4 : 10 * s;
    Shape sun;
    for (float top = horizon - r; top < horizon; top += band) {
        const float gap = top > horizon - r * 0.5f
                              ? band * (0.2f + 0.5f * (top - (horizon - r * 0.5f)) / (r * 0.5f))
                              : 0;
        for (float y = top; y < top + band - gap; y += 0.5f) {
            const float dy = horizon - y;
            const float half = dy < r ? std::sqrt(r * r - dy * dy) : 0.0f;
            sun.push_back(Rect(cx - half, y, 2 * half, 0.5f));
        }
    }
    c.FillShape(sun, VerticalGradient(horizon - r, horizon, {1.0f, 0.92f, 0.45f, 1},
                                      {1.0f, 0.30f, 0.45f, 1}));
    // The grid of the ground running to the sun.
    Shape grid;
    const float lineWidth = small ? 1.0f : 2.0f * s;
    for (int k = -3; k <= 3; ++k)
        grid.push_back(ThickLine({cx + k * 6 * s, horizon}, {cx + k * 34 * s, 244 * s}, lineWidth));
    for (float t : {0.15f, 0.4f, 0.75f})
        grid.push_back(Rect(30 * s, horizon + (244 * s - horizon) * t, 196 * s, lineWidth));
    c.FillShape(grid, Solid(WithAlpha({1.0f, 0.3f, 0.85f, 1}, 0.7f)));

    // The "V" in the title's lettering: a blurred cyan glow, a dark edge, then chrome.
    const Lettering style = {150 * s, small ? 2.2f : 1.7f, 0, 0.22f};
    const float width = LetteringWidth("V", style) + style.slant * style.height;
    const float x = (float(size) - width) * 0.5f, y = 22 * s;
    const float capsTop = y + 1.5f * style.height / 7, capsBottom = capsTop + style.height;
    Canvas glow(size, size);
    Lettering heavy = style;
    heavy.weight += 1.2f;
    glow.FillShape(LetterShape("V", x, y, heavy), Solid(kCyan));
    glow.Blur(std::max(1, int(std::lround(10 * s))));
    c.Compose(glow);
    Lettering edge = style;
    edge.weight += 0.5f;
    c.FillShape(LetterShape("V", x, y, edge), Solid({0.02f, 0.02f, 0.08f, 1}));
    c.FillShape(LetterShape("V", x, y, style), title::Chrome(capsTop, capsBottom));
    c.FillShape(Outline(tile, small ? 1.2f : 4 * s), Solid(WithAlpha(kCyan, 0.9f)));
    return c;
}

bool WriteWindowIcon(Output& out) {
    const Bytes icon = EncodeIcon({Icon(32), Icon(256)});
    return out.WriteSource("101.ico", std::string(icon.begin(), icon.end()));
}

}  // namespace

VLMR_CONTENT_GENERATOR("window_icon", WriteWindowIcon);

}  // namespace content

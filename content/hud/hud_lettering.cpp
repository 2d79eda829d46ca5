/*
 * Draws HUD words and plates onto a canvas. HudLetter first fits the lettering to its box, then
 * paints from back to front: optional glow, outline, cyan edge and face. HudWord wraps that in a
 * transparent picture of its own and encodes it as PNG.
 */
#include "hud/hud_lettering.h"

#include <algorithm>

#include "paint/lettering.h"
#include "paint/picture_files.h"

namespace content {
namespace {

constexpr Colour kOutline = {0.02f, 0.03f, 0.08f, 1};
constexpr Colour kPlateFill = {0.04f, 0.07f, 0.16f, 0.82f};

// The lettering that fills the box as far as both its width and height allow.
Lettering FitLettering(const std::string& text, const Area& box, float weight, float slant) {
    const Lettering unit = {7, weight, 1.2f, slant};
    // Measured at height 7, then divided by it; the slant adds its own share of the height to the
    // width.
    const float widthPerHeight = LetteringWidth(text, unit) / 7 + slant;
    // Letters take 7 tenths of the box's height, the rest being margin: a 40-high box allows at
    // most 28.
    const float height = std::min(box.h * 7 / 10, box.w / widthPerHeight);
    return {height, weight, 1.2f, slant};
}

}  // namespace

void HudLetter(Canvas& c, const std::string& text, const Area& box, Align align, float glow,
               Colour face, float weight, float slant) {
    const Lettering style = FitLettering(text, box, weight, slant);
    const float width = LetteringWidth(text, style) + style.slant * style.height;
    const float x = align == Align::kCentre ? box.x + (box.w - width) / 2 : box.x;
    const float y = box.y + (box.h - style.height * 10 / 7) / 2;
    if (glow > 0) {
        GlowLettering(c, text, x, y, style, glow, kHudCyan, 0.8f);
        GlowLettering(c, text, x, y, style, glow * 0.4f, kHudWhite, 0.5f);
    }
    // Each layer uses a thinner stroke than the one below, leaving a rim visible: weight 1.3 gives
    // 2.9, 2.1 and 1.3.
    Lettering outline = style;
    outline.weight = std::min(3.0f, style.weight + 1.6f);
    c.FillShape(LetterShape(text, x, y, outline), Solid(kOutline));
    Lettering edge = style;
    edge.weight = std::min(3.0f, style.weight + 0.8f);
    c.FillShape(LetterShape(text, x, y, edge), Solid(kHudCyan));
    // Skips the margin above the letters, so the gradient spans just their height.
    const float top = y + 1.5f * style.height / 7;
    c.FillShape(
        LetterShape(text, x, y, style),
        VerticalGradient(top, top + style.height, face, Mix(face, Colour8(170, 190, 220), 0.5f)));
}

Bytes HudWord(int w, int h, const std::string& text, const Area& box, Align align, float glow) {
    Canvas c(w, h);
    HudLetter(c, text, box, align, glow);
    return EncodePng(c);
}

void HudPlate(Canvas& c, const Area& box, float chamfer) {
    const Polygon plate = ChamferedRect(box.x, box.y, box.w, box.h, chamfer);
    c.Fill(plate, Solid(kPlateFill));
    c.FillShape(Outline(plate, 2), Solid(WithAlpha(kHudCyan, 0.9f)));
}

}  // namespace content

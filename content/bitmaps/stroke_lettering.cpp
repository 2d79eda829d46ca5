/*
 * Turns text into slanted line segments and paints them on a canvas. Each character is looked up
 * in a fixed table of polylines, scaled from grid units to pixels and handed segment by segment to
 * a callback. Drawing and glowing share that walk, so with equal position, text and style the
 * light falls on the same segments as the letters. The width calculation repeats the walk's
 * advance rules separately, so a change to spacing must be made in both.
 */
#include "stroke_lettering.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace content {
namespace {

// Letters on a grid 4 wide and 6 tall (y down); each polyline is a run of points.
struct Point {
    float x, y;
};
using Polyline = std::vector<Point>;
struct Letter {
    char character;
    float width;
    std::vector<Polyline> lines;
};

const std::vector<Letter>& Letters() {
    // Built once on the first call and kept, so the pointers Find hands out stay valid.
    static const std::vector<Letter> letters = {
        {'A', 4, {{{0, 6}, {2, 0}, {4, 6}}, {{0.9f, 3.8f}, {3.1f, 3.8f}}}},
        {'D', 4, {{{0, 0}, {0, 6}, {2.6f, 6}, {4, 4.6f}, {4, 1.4f}, {2.6f, 0}, {0, 0}}}},
        {'E', 4, {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'G',
         4,
         {{{4, 1},
           {3, 0},
           {1, 0},
           {0, 1},
           {0, 5},
           {1, 6},
           {3, 6},
           {4, 5},
           {4, 3.4f},
           {2.2f, 3.4f}}}},
        {'I', 0, {{{0, 0}, {0, 6}}}},
        {'L', 4, {{{0, 0}, {0, 6}, {4, 6}}}},
        {'M', 4.6f, {{{0, 6}, {0, 0}, {2.3f, 3.6f}, {4.6f, 0}, {4.6f, 6}}}},
        {'N', 4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', 4, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'R',
         4,
         {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2.2f}, {3, 3.2f}, {0, 3.2f}}, {{2, 3.2f}, {4, 6}}}},
        {'T', 4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'V', 4, {{{0, 0}, {2, 6}, {4, 0}}}},
        {'W', 5, {{{0, 0}, {1.2f, 6}, {2.5f, 2.4f}, {3.8f, 6}, {5, 0}}}},
    };
    return letters;
}

constexpr float kGap = 1.4f;    // between letters, in grid units
constexpr float kBlank = 3.0f;  // a blank's width

const Letter* Find(char c) {
    for (const Letter& letter : Letters())
        if (letter.character == c) return &letter;
    return nullptr;
}

// Calls draw with every stroke in pixels.
void ForEachStroke(float x, float y, const std::string& text, const LetteringStyle& style,
                   const std::function<void(float, float, float, float)>& draw) {
    const float unit = style.height / 6.0f;
    float pen = 0;
    for (char c : text) {
        const Letter* letter = Find(c);
        if (!letter) {
            // Any character without a table entry, lower case included, advances like a blank,
            // with no gap added: in "A A" the second A starts at 4 + 1.4 + 3 = 8.4 units.
            pen += kBlank;
            continue;
        }
        for (const Polyline& line : letter->lines)
            for (size_t i = 1; i < line.size(); ++i) {
                // The slant grows with distance above the baseline, which stays put: at height 60
                // and slant 0.2 the top moves right by 12 pixels, the middle by 6.
                auto place = [&](Point p, float* px, float* py) {
                    *py = y + p.y * unit;
                    *px = x + (pen + p.x) * unit + (style.height - p.y * unit) * style.slant;
                };
                float x0, y0, x1, y1;
                place(line[i - 1], &x0, &y0);
                place(line[i], &x1, &y1);
                draw(x0, y0, x1, y1);
            }
        pen += letter->width + kGap;
    }
}

}  // namespace

float LetteringWidth(const std::string& text, const LetteringStyle& style) {
    float width = 0;
    for (char c : text) {
        const Letter* letter = Find(c);
        width += letter ? letter->width + kGap : kBlank;
    }
    // The last letter has no gap after it: "AI" at height 60 spans 5.4 units, 54 pixels, before
    // slant and thickness are added.
    if (!text.empty()) width -= kGap;
    return width * style.height / 6.0f + style.height * style.slant + style.thickness;
}

void DrawLettering(Canvas& canvas, float x, float y, const std::string& text,
                   const LetteringStyle& style) {
    // The colour runs from top to bottom of the caps: each stroke is drawn in bands.
    ForEachStroke(x, y, text, style, [&](float x0, float y0, float x1, float y1) {
        // Bands are at most 2 pixels tall; a level stroke still needs one, or it would vanish.
        const int steps = std::max(1, int(std::ceil(std::abs(y1 - y0) / 2.0f)));
        for (int s = 0; s < steps; ++s) {
            const float t0 = float(s) / float(steps), t1 = float(s + 1) / float(steps);
            const float ya = y0 + (y1 - y0) * t0, yb = y0 + (y1 - y0) * t1;
            // Measured from the top of the caps, not of the stroke, so strokes at the same height
            // match in colour across letters.
            const float mid = std::clamp(((ya + yb) * 0.5f - y) / style.height, 0.0f, 1.0f);
            canvas.Stroke(x0 + (x1 - x0) * t0, ya, x0 + (x1 - x0) * t1, yb, style.thickness,
                          Mix(style.top, style.bottom, mid));
        }
    });
}

void GlowLettering(Canvas& canvas, float x, float y, const std::string& text,
                   const LetteringStyle& style, float radius, Colour colour, float amount) {
    // One colour throughout, so whole segments go out without bands.
    ForEachStroke(x, y, text, style, [&](float x0, float y0, float x1, float y1) {
        canvas.Glow(x0, y0, x1, y1, radius, colour, amount);
    });
}

}  // namespace content

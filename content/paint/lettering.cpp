/*
 * Draws text as vector strokes from a built-in glyph table. Text is laid out in grid units, with a
 * pen that moves right by each glyph's width plus the tracking, and Place then scales the result
 * to the requested height and position. LetterShape returns filled outlines for Canvas::FillShape,
 * while GlowLettering lights the bare centre lines directly on a canvas. Both take the same layout
 * and placement path, so a glow sits exactly under or over its letters.
 */
#include "paint/lettering.h"

#include <map>
#include <vector>

namespace content {
namespace {

// Capitals and digits run from y = 0 at the top to y = 7 at the foot, so one grid unit is
// style.height / 7 pixels.
constexpr float kGridHeight = 7.0f;

using Stroke = std::vector<Point>;

// The width is the distance the pen advances, not counting tracking. A stroke is an open path; one
// that should close, as in 'O', repeats its first point at the end.
struct Glyph {
    float width;
    std::vector<Stroke> strokes;
};

// Corners are cut at 0.8 grid units so that the face reads as machined.
const std::map<char, Glyph>& Glyphs() {
    // Built on the first call and shared from then on. Lower-case letters have no entry, so
    // callers that want them drawn must pass capitals; the space has none either and relies on the
    // blank advance.
    static const std::map<char, Glyph> glyphs = {
        {'A',
         {5, {{{0, 7}, {0, 1.5f}, {1.5f, 0}, {3.5f, 0}, {5, 1.5f}, {5, 7}}, {{0, 4}, {5, 4}}}}},
        {'B',
         {5,
          {{{0, 0}, {0, 7}, {4.2f, 7}, {5, 6.2f}, {5, 4.3f}, {4.2f, 3.5f}, {0, 3.5f}},
           {{0, 0}, {3.7f, 0}, {4.5f, 0.8f}, {4.5f, 2.7f}, {3.7f, 3.5f}}}}},
        {'C', {5, {{{5, 0}, {0.8f, 0}, {0, 0.8f}, {0, 6.2f}, {0.8f, 7}, {5, 7}}}}},
        {'D', {5, {{{0, 0}, {0, 7}, {3.5f, 7}, {5, 5.5f}, {5, 1.5f}, {3.5f, 0}, {0, 0}}}}},
        {'E',
         {5,
          {{{5, 0}, {0.8f, 0}, {0, 0.8f}, {0, 6.2f}, {0.8f, 7}, {5, 7}}, {{0, 3.5f}, {4, 3.5f}}}}},
        {'G',
         {5,
          {{{5, 0.8f},
            {4.2f, 0},
            {0.8f, 0},
            {0, 0.8f},
            {0, 6.2f},
            {0.8f, 7},
            {4.2f, 7},
            {5, 6.2f},
            {5, 3.5f},
            {2.8f, 3.5f}}}}},
        {'H', {5, {{{0, 0}, {0, 7}}, {{5, 0}, {5, 7}}, {{0, 3.5f}, {5, 3.5f}}}}},
        {'I', {1, {{{0.5f, 0}, {0.5f, 7}}}}},
        {'K', {5, {{{0, 0}, {0, 7}}, {{5, 0}, {1.2f, 3.5f}, {5, 7}}}}},
        {'L', {5, {{{0, 0}, {0, 6.2f}, {0.8f, 7}, {5, 7}}}}},
        {'M', {6, {{{0, 7}, {0, 0}, {3, 4}, {6, 0}, {6, 7}}}}},
        {'N', {5, {{{0, 7}, {0, 0}, {5, 7}, {5, 0}}}}},
        {'O',
         {5,
          {{{0.8f, 0},
            {4.2f, 0},
            {5, 0.8f},
            {5, 6.2f},
            {4.2f, 7},
            {0.8f, 7},
            {0, 6.2f},
            {0, 0.8f},
            {0.8f, 0}}}}},
        {'P', {5, {{{0, 7}, {0, 0}, {4.2f, 0}, {5, 0.8f}, {5, 2.7f}, {4.2f, 3.5f}, {0, 3.5f}}}}},
        {'Q',
         {5,
          {{{0.8f, 0}, {4.2f, 0}, {5, 0.8f}, {5, 6.2f}, {4.2f, 7}, {0.8f, 7}, {0, 6.2f}, {0, 0.8f},
            {0.8f, 0}},
           {{3, 5}, {5, 7}}}}},
        {'R',
         {5,
          {{{0, 7}, {0, 0}, {4.2f, 0}, {5, 0.8f}, {5, 2.7f}, {4.2f, 3.5f}, {0, 3.5f}},
           {{2.6f, 3.5f}, {5, 7}}}}},
        {'S',
         {5,
          {{{5, 0},
            {0.8f, 0},
            {0, 0.8f},
            {0, 2.7f},
            {0.8f, 3.5f},
            {4.2f, 3.5f},
            {5, 4.3f},
            {5, 6.2f},
            {4.2f, 7},
            {0, 7}}}}},
        {'T', {5, {{{0, 0}, {5, 0}}, {{2.5f, 0}, {2.5f, 7}}}}},
        {'U', {5, {{{0, 0}, {0, 6.2f}, {0.8f, 7}, {4.2f, 7}, {5, 6.2f}, {5, 0}}}}},
        {'V', {5, {{{0, 0}, {2.5f, 7}, {5, 0}}}}},
        {'W', {6, {{{0, 0}, {1.4f, 7}, {3, 2.6f}, {4.6f, 7}, {6, 0}}}}},
        {'X', {5, {{{0, 0}, {5, 7}}, {{5, 0}, {0, 7}}}}},
        {'Y', {5, {{{0, 0}, {2.5f, 3.5f}, {5, 0}}, {{2.5f, 3.5f}, {2.5f, 7}}}}},
        {'F', {5, {{{5, 0}, {0.8f, 0}, {0, 0.8f}, {0, 7}}, {{0, 3.5f}, {4, 3.5f}}}}},
        {'J', {5, {{{5, 0}, {5, 6.2f}, {4.2f, 7}, {0.8f, 7}, {0, 6.2f}, {0, 5}}}}},
        {'Z', {5, {{{0, 0}, {5, 0}, {0, 7}, {5, 7}}}}},
        // Digits share one width so that times keep their columns.
        {'0',
         {5,
          {{{0.8f, 0}, {4.2f, 0}, {5, 0.8f}, {5, 6.2f}, {4.2f, 7}, {0.8f, 7}, {0, 6.2f}, {0, 0.8f},
            {0.8f, 0}},
           {{1.6f, 4.6f}, {3.4f, 2.4f}}}}},
        {'1', {5, {{{1.2f, 1.4f}, {2.8f, 0}, {2.8f, 7}}, {{1.2f, 7}, {4.4f, 7}}}}},
        {'2',
         {5,
          {{{0, 0.8f}, {0.8f, 0}, {4.2f, 0}, {5, 0.8f}, {5, 2.7f}, {4.2f, 3.5f}, {0.8f, 3.5f},
            {0, 4.3f}, {0, 7}, {5, 7}}}}},
        {'3',
         {5,
          {{{0, 0}, {4.2f, 0}, {5, 0.8f}, {5, 2.7f}, {4.2f, 3.5f}, {5, 4.3f}, {5, 6.2f}, {4.2f, 7},
            {0, 7}},
           {{1.6f, 3.5f}, {4.2f, 3.5f}}}}},
        {'4', {5, {{{3.8f, 7}, {3.8f, 0}, {0, 4.8f}, {5, 4.8f}}}}},
        {'5',
         {5,
          {{{5, 0}, {0, 0}, {0, 3.5f}, {4.2f, 3.5f}, {5, 4.3f}, {5, 6.2f}, {4.2f, 7}, {0, 7}}}}},
        {'6',
         {5,
          {{{4.6f, 0}, {0.8f, 0}, {0, 0.8f}, {0, 6.2f}, {0.8f, 7}, {4.2f, 7}, {5, 6.2f},
            {5, 4.3f}, {4.2f, 3.5f}, {0, 3.5f}}}}},
        {'7', {5, {{{0, 0}, {5, 0}, {5, 0.8f}, {2, 7}}}}},
        {'8',
         {5,
          {{{0.8f, 0}, {4.2f, 0}, {5, 0.8f}, {5, 2.7f}, {4.2f, 3.5f}, {5, 4.3f}, {5, 6.2f},
            {4.2f, 7}, {0.8f, 7}, {0, 6.2f}, {0, 4.3f}, {0.8f, 3.5f}, {0, 2.7f}, {0, 0.8f},
            {0.8f, 0}},
           {{0.8f, 3.5f}, {4.2f, 3.5f}}}}},
        {'9',
         {5,
          {{{5, 3.5f}, {0.8f, 3.5f}, {0, 2.7f}, {0, 0.8f}, {0.8f, 0}, {4.2f, 0}, {5, 0.8f},
            {5, 6.2f}, {4.2f, 7}, {0.4f, 7}}}}},
        // Marks: a single point is a square block of the stroke's weight.
        {'.', {1, {{{0.5f, 6.6f}}}}},
        {':', {1, {{{0.5f, 2}}, {{0.5f, 6}}}}},
        {'\'', {1, {{{0.5f, 0}, {0.5f, 1.8f}}}}},
        {'"', {2.6f, {{{0.5f, 0}, {0.5f, 1.8f}}, {{2.1f, 0}, {2.1f, 1.8f}}}}},
        {'-', {4, {{{0.5f, 3.5f}, {3.5f, 3.5f}}}}},
        {'+', {5, {{{0.5f, 3.5f}, {4.5f, 3.5f}}, {{2.5f, 1.5f}, {2.5f, 5.5f}}}}},
        {'/', {4, {{{0, 7}, {4, 0}}}}},
    };
    return glyphs;
}

// The advance for a character without a glyph, which leaves a gap and does not stop the text.
constexpr float kBlankWidth = 3.0f;
// Room around the strokes for any weight up to 3 grid units, so that a heavier copy of the
// same text (an outline) lines up with the lighter one.
constexpr float kMargin = 1.5f;

// One stroke: a bar per segment and a square block at every joint, so corners stay square.
void AddStroke(const Stroke& stroke, float weight, Shape& out) {
    // A stroke of one point has no segment, so this loop adds nothing and the block below is the
    // whole mark, as for '.' and both dots of ':'.
    for (size_t i = 0; i + 1 < stroke.size(); ++i)
        out.push_back(ThickLine(stroke[i], stroke[i + 1], weight));
    // Bars and blocks overlap at the joints. That is harmless for drawing, since FillShape joins
    // overlapping polygons and blends a pixel once.
    for (const Point& p : stroke)
        out.push_back(Rect(p.x - weight * 0.5f, p.y - weight * 0.5f, weight, weight));
}

}  // namespace

// Returns the width in pixels of the box that LetterShape fills, margins included. The stroke
// weight does not enter, so copies of different weight get the same width and can be centred
// alike; the slant is not counted.
float LetteringWidth(const std::string& text, const Lettering& style) {
    const float unit = style.height / kGridHeight;
    float width = 0.0f;
    for (char c : text) {
        const auto glyph = Glyphs().find(c);
        // This advance must match the one in ForEachStroke, or measured and drawn text would drift
        // apart.
        width += (glyph != Glyphs().end() ? glyph->second.width : kBlankWidth) + style.tracking;
    }
    // Tracking stands between letters, so the last one's is taken off again. For "AB" at height 14
    // with tracking 1, the unit is 2, the advances are 6 + 6, and (12 - 1 + 3) * 2 gives 28. Empty
    // text is handled apart because it has no last letter and needs no margins.
    return text.empty() ? 0.0f : (width - style.tracking + 2.0f * kMargin) * unit;
}

namespace {

// Every letter's strokes with the pen position they stand at, in grid units from the box's
// top-left once moved by (pen, kMargin).
template <typename PerStroke>
void ForEachStroke(const std::string& text, const Lettering& style, PerStroke perStroke) {
    // The left margin is already part of the pen, so perStroke receives the full horizontal
    // offset.
    float pen = kMargin;
    for (char c : text) {
        const auto glyph = Glyphs().find(c);
        if (glyph == Glyphs().end()) {
            pen += kBlankWidth + style.tracking;
            continue;
        }
        // The stroke is passed as it stands in the table; the callback has to move it by the pen
        // itself.
        for (const Stroke& stroke : glyph->second.strokes) perStroke(stroke, pen);
        pen += glyph->second.width + style.tracking;
    }
}

// Strokes are built where the glyph table draws them and moved after, so that every letter
// keeps its exact outline wherever it stands.
void Move(Shape& shape, float pen) {
    // The pen brings its own left margin, so a margin is added here for y alone. A stroke drawn at
    // y = 0 ends up at 1.5, leaving room above it for half of a stroke 3 units thick.
    for (Polygon& polygon : shape)
        for (Point& p : polygon) p = {p.x + pen, p.y + kMargin};
}

Shape Place(const Shape& grid, float x, float y, const Lettering& style) {
    const float unit = style.height / kGridHeight;
    // The last argument is the y of the letters' feet: top margin 1.5 plus 7 rows make 8.5 units.
    // At height 14 and y = 10 that is 10 + 8.5 * 2 = 27.
    return Transform(grid, unit, x, y, style.slant, y + (kGridHeight + kMargin) * unit);
}

}  // namespace

// Returns the whole text as one shape, so a single FillShape call paints it evenly even with a
// translucent brush. Here x and y are the top left of the box including the margin, so the strokes
// themselves begin 1.5 units further in. Text without any known character gives an empty shape.
Shape LetterShape(const std::string& text, float x, float y, const Lettering& style) {
    Shape grid;
    ForEachStroke(text, style, [&](const Stroke& stroke, float pen) {
        // Each stroke is outlined at its table position before it is moved, so rounding in the
        // outline does not depend on where the letter stands.
        Shape letter;
        AddStroke(stroke, style.weight, letter);
        Move(letter, pen);
        grid.insert(grid.end(), letter.begin(), letter.end());
    });
    return Place(grid, x, y, style);
}

// The radius is in pixels and does not scale with the style's height. The style's weight has no
// effect, because the light is measured from the centre lines.
void GlowLettering(Canvas& canvas, const std::string& text, float x, float y,
                   const Lettering& style, float radius, Colour colour, float amount) {
    Shape segments;
    ForEachStroke(text, style, [&](const Stroke& stroke, float pen) {
        Shape lines;
        // These polygons have two points and serve as plain segments for Transform and Glow;
        // FillShape would skip them. A stroke of one point yields no segment and so no light.
        for (size_t i = 0; i + 1 < stroke.size(); ++i) lines.push_back({stroke[i], stroke[i + 1]});
        Move(lines, pen);
        segments.insert(segments.end(), lines.begin(), lines.end());
    });
    // Segments are lit one by one and their light adds up, so joints and crossings come out
    // brighter than the middle of a bar. Canvas::GlowOutline, by contrast, measures to the nearest
    // side and lights a pixel once.
    for (const Polygon& segment : Place(segments, x, y, style))
        canvas.Glow(segment[0], segment[1], radius, colour, amount);
}

}  // namespace content

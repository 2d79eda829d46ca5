/*
 * Paints shapes, strokes and glows into a float picture with straight alpha, then filters, cuts or
 * exports it. Fills and strokes work out a coverage per pixel and hand it to Blend, which does the
 * bounds check and the alpha arithmetic. Glows bypass Blend and add light straight to the stored
 * pixels, so they clip their own area first. Brushes are functions of position and capture their
 * parameters by value, so they can outlive the call that made them.
 */
#include "paint/canvas.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

// Each sub-row adds at most a fifth of a pixel's coverage, so nearly horizontal edges are smoothed
// in steps of 0.2.
constexpr int kSubRows = 5;

// A non-horizontal polygon side stored with a above b (a.y < b.y). The winding keeps the direction
// that this swap would lose.
struct Edge {
    Point a, b;
    int winding;
};

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// Shoelace sum. With y pointing down, a polygon that runs clockwise on screen is positive: (0,0),
// (1,0), (1,1) gives 0.5.
float SignedArea(const Polygon& polygon) {
    float area = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % polygon.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5f;
}

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a fraction of the segment. A segment of no length
    // takes t = 0, so the result is the distance to a point.
    float t = lengthSquared > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / lengthSquared : 0;
    // Holding t within the segment measures from the end point beyond either end, which gives
    // strokes their round ends.
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

}  // namespace

Colour WithAlpha(Colour c, float a) {
    return {c.r, c.g, c.b, a};
}

// t is not clamped here; the brushes clamp it before they call.
Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Brush Solid(Colour colour) {
    return [colour](float, float) { return colour; };
}

Brush VerticalGradient(float y0, float y1, Colour top, Colour bottom) {
    // y0 and y1 must differ because their difference is the divisor. With y0 = 10 and y1 = 30, y =
    // 15 gives t = 0.25, a quarter of the way to the bottom colour.
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Brush LinearGradient(Point from, Point to, Colour start, Colour end) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float lengthSquared = dx * dx + dy * dy;
    return [=](float x, float y) {
        // Projects the point onto the line from start to end. If both points coincide, t is 0 and
        // the start colour is used everywhere.
        const float t =
            lengthSquared > 0 ? ((x - from.x) * dx + (y - from.y) * dy) / lengthSquared : 0;
        return Mix(start, end, Clamp01(t));
    };
}

Brush RadialGlow(float cx, float cy, float rx, float ry, Colour colour, Falloff falloff) {
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        const float t = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        // Halfway to the rim t is 0.5: the squared fall leaves 0.25 of the alpha, the smooth one
        // 0.5. Both radii must be non-zero.
        const float fall = falloff == Falloff::kSquared ? t * t : t * t * (3 - 2 * t);
        return Colour{colour.r, colour.g, colour.b, colour.a * fall};
    };
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

void Canvas::Set(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * width_ + x] = colour;
}

// Source over destination, written as a mix toward the source so that over an opaque
// pixel it is exactly the plain mix by coverage.
void Canvas::Blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Colour& d = pixels_[size_t(y) * width_ + x];
    const float sa = Clamp01(c.a * coverage);
    const float outA = sa + d.a * (1.0f - sa);
    // Nothing to lay down leaves the pixel untouched, and the division below never sees a zero
    // alpha.
    if (sa <= 0.0f || outA <= 0.0f) return;
    // The source's share of the result. Over a clear pixel it is 1, so the hidden colour there
    // does not tint the result; with sa and d.a both 0.5, outA is 0.75 and w is 2/3.
    const float w = sa / outA;
    d = {d.r + (c.r - d.r) * w, d.g + (c.g - d.g) * w, d.b + (c.b - d.b) * w, outA};
}

// Scanline fill with the non-zero rule over all edges of the shape, several sub-rows per
// pixel row and exact horizontal coverage, so edges come out smooth.
void Canvas::FillShape(const Shape& shape, const Brush& brush) {
    std::vector<Edge> edges;
    float top = float(height_), bottom = 0.0f;
    for (const Polygon& polygon : shape) {
        if (polygon.size() < 3) continue;
        // Multiplying by the orientation gives simple polygons the same winding sign whichever way
        // they were drawn. Overlapping pieces therefore join instead of cancelling, and a polygon
        // drawn in reverse does not cut a hole.
        const int orientation = SignedArea(polygon) >= 0.0f ? 1 : -1;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Point& p = polygon[i];
            const Point& q = polygon[(i + 1) % polygon.size()];
            // A horizontal side bounds no span on a sample row, and its zero height would be a
            // divisor below.
            if (p.y == q.y) continue;
            edges.push_back(p.y < q.y ? Edge{p, q, orientation} : Edge{q, p, -orientation});
            top = std::min(top, std::min(p.y, q.y));
            bottom = std::max(bottom, std::max(p.y, q.y));
        }
    }
    // If no edge was collected, top is still the height and bottom 0, so the row loop does not
    // run.
    const int y0 = std::max(0, int(std::floor(top)));
    const int y1 = std::min(height_ - 1, int(std::ceil(bottom)));
    std::vector<float> coverage(static_cast<size_t>(width_));
    std::vector<std::pair<float, int>> crossings;
    for (int y = y0; y <= y1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        bool any = false;
        for (int sub = 0; sub < kSubRows; ++sub) {
            // Samples lie at the middle of the sub-rows: 0.1, 0.3, 0.5, 0.7 and 0.9 below the
            // pixel's top.
            const float sy = float(y) + (float(sub) + 0.5f) / kSubRows;
            crossings.clear();
            for (const Edge& e : edges) {
                // The upper end counts and the lower one does not, so a vertex shared by two
                // stacked edges yields one crossing and the winding returns to zero after the
                // last.
                if (sy < e.a.y || sy >= e.b.y) continue;
                const float t = (sy - e.a.y) / (e.b.y - e.a.y);
                crossings.push_back({e.a.x + (e.b.x - e.a.x) * t, e.winding});
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                if (winding == 0) continue;
                const float xa = std::max(0.0f, crossings[i].first);
                const float xb = std::min(float(width_), crossings[i + 1].first);
                // Each pixel gets the width of its overlap with the span. A span from 2.25 to 4.5
                // covers 0.75 of pixel 2, all of pixel 3 and half of pixel 4, so this sub-row adds
                // 0.15, 0.2 and 0.1.
                for (int x = int(xa); x < width_ && float(x) < xb; ++x) {
                    const float covered = std::min(xb, float(x + 1)) - std::max(xa, float(x));
                    if (covered > 0.0f) coverage[x] += covered / kSubRows;
                }
                any = true;
            }
        }
        if (!any) continue;
        // Blending waits until all sub-rows are summed, so a pixel is mixed once and a translucent
        // brush does not build up where polygons overlap. The clamp absorbs rounding above 1.
        for (int x = 0; x < width_; ++x)
            if (coverage[x] > 0.0f)
                Blend(x, y, brush(float(x) + 0.5f, float(y) + 0.5f), Clamp01(coverage[x]));
    }
}

// The brush is blended, not copied, so its transparent parts leave the old picture showing.
void Canvas::FillAll(const Brush& brush) {
    Fill(Rect(0.0f, 0.0f, float(width_), float(height_)), brush);
}

void Canvas::Stroke(Point from, Point to, float thickness, Colour colour) {
    const float half = thickness * 0.5f;
    // The box has a spare pixel for the soft edge and may reach outside the picture, where Blend
    // ignores it.
    const int left = int(std::floor(std::min(from.x, to.x) - half - 1));
    const int right = int(std::ceil(std::max(from.x, to.x) + half + 1));
    const int top = int(std::floor(std::min(from.y, to.y) - half - 1));
    const int bottom = int(std::ceil(std::max(from.y, to.y) + half + 1));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const float d = SegmentDistance(x + 0.5f, y + 0.5f, from, to);
            // Coverage falls from 1 to 0 across one pixel centred on the edge. For thickness 4,
            // distance 1.5 gives 1, distance 2 gives 0.5 and distance 2.5 gives 0.
            Blend(x, y, colour, Clamp01(half - d + 0.5f));
        }
}

void Canvas::Glow(Point from, Point to, float radius, Colour colour, float amount) {
    GlowNear({from, to}, false, radius, colour, amount);
}

void Canvas::GlowOutline(const Polygon& outline, float radius, Colour colour, float amount) {
    GlowNear(outline, true, radius, colour, amount);
}

// Light by the distance to the nearest segment of the points' path, closed or open.
void Canvas::GlowNear(const Polygon& path, bool closed, float radius, Colour colour, float amount) {
    if (path.empty() || radius <= 0) return;
    float minX = path[0].x, maxX = path[0].x, minY = path[0].y, maxY = path[0].y;
    for (const Point& p : path) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // This clipping is required: the loop below writes to pixels_ without Blend's bounds check.
    const int left = std::max(0, int(std::floor(minX - radius)));
    const int right = std::min(width_ - 1, int(std::ceil(maxX + radius)));
    const int top = std::max(0, int(std::floor(minY - radius)));
    const int bottom = std::min(height_ - 1, int(std::ceil(maxY + radius)));
    // A closed path has as many segments as points, the last returning to the first through the
    // modulo. An open one has one fewer, but a lone point still counts as a segment to itself and
    // glows as a round spot.
    const size_t segments = closed ? path.size() : std::max<size_t>(1, path.size() - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            // Starting at the radius caps the distance, so pixels farther away get no light and
            // are skipped.
            float d = radius;
            for (size_t i = 0; i < segments; ++i)
                d = std::min(
                    d, SegmentDistance(x + 0.5f, y + 0.5f, path[i], path[(i + 1) % path.size()]));
            const float fall = 1.0f - d / radius;
            // At half the radius the light is a quarter of the amount.
            const float light = amount * fall * fall;
            if (light <= 0) continue;
            Colour& p = pixels_[size_t(y) * width_ + x];
            // Alpha rises along with the colour, so a glow also shows on a clear canvas. The glow
            // colour's own alpha scales just the alpha gain.
            p = {std::min(1.0f, p.r + colour.r * light), std::min(1.0f, p.g + colour.g * light),
                 std::min(1.0f, p.b + colour.b * light), std::min(1.0f, p.a + colour.a * light)};
        }
}

// Three box passes each way over premultiplied colour.
void Canvas::Blur(int radius) {
    if (radius <= 0) return;
    std::vector<Colour> pre(pixels_.size());
    // Weighting colour by alpha keeps the hidden colour of clear pixels from bleeding into their
    // neighbours.
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Colour& c = pixels_[i];
        pre[i] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    }
    // The window reaches this far to both sides: radius 4 gives 3, a window of 7 pixels.
    const int box = radius / 2 + 1;
    std::vector<Colour> line;
    const auto pass = [&](int count, int length, auto at) {
        line.resize(size_t(length));
        for (int n = 0; n < count; ++n)
            for (int repeat = 0; repeat < 3; ++repeat) {
                // The averages are written back in place, so they must be read from a copy, or
                // later pixels would average values already blurred.
                for (int i = 0; i < length; ++i) line[size_t(i)] = at(n, i);
                for (int i = 0; i < length; ++i) {
                    Colour sum{0, 0, 0, 0};
                    for (int k = std::max(0, i - box); k <= std::min(length - 1, i + box); ++k) {
                        const Colour& c = line[size_t(k)];
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
                    }
                    // The divisor stays the full window even where it is cut off at the border,
                    // which is what makes the outside count as clear. With a window of 7, the
                    // first pixel of an opaque row keeps 4/7 of its alpha after one repeat.
                    const float share = 1.0f / float(2 * box + 1);
                    at(n, i) = {sum.r * share, sum.g * share, sum.b * share, sum.a * share};
                }
            }
    };
    pass(height_, width_, [&](int y, int x) -> Colour& { return pre[size_t(y) * width_ + x]; });
    // The same pass with the roles of x and y swapped, so the lines are now columns.
    pass(width_, height_, [&](int x, int y) -> Colour& { return pre[size_t(y) * width_ + x]; });
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Colour& c = pre[i];
        // Returns to straight alpha; a fully clear pixel has no colour to recover and would divide
        // by zero.
        pixels_[i] = c.a > 0 ? Colour{c.r / c.a, c.g / c.a, c.b / c.a, c.a} : Colour{0, 0, 0, 0};
    }
}

// Layers of different sizes are aligned at the top left and only the shared area is blended.
void Canvas::Compose(const Canvas& layer) {
    for (int y = 0; y < std::min(height_, layer.height_); ++y)
        for (int x = 0; x < std::min(width_, layer.width_); ++x) Blend(x, y, layer.At(x, y), 1);
}

Canvas Canvas::Crop(int x, int y, int w, int h, int padW, int padH) const {
    Canvas out(padW, padH);
    // The limits keep At, which does no checking, inside the picture on the right and bottom; x
    // and y must not be negative. What is not copied stays transparent.
    for (int row = 0; row < h && row < padH && y + row < height_; ++row)
        for (int col = 0; col < w && col < padW && x + col < width_; ++col)
            out.pixels_[size_t(row) * padW + col] = At(x + col, y + row);
    return out;
}

std::vector<uint8_t> Canvas::Rgba8() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels_.size() * 4);
    for (const Colour& c : pixels_)
        for (float v : {c.r, c.g, c.b, c.a})
            bytes.push_back(uint8_t(std::lround(Clamp01(v) * 255)));
    return bytes;
}

}  // namespace content

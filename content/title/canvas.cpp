/*
 * Fills polygon shapes with smooth edges on a picture of float colours. The free functions build
 * the inputs: polygons to cover and paints that give a colour for a position. FillShape turns a
 * shape into edges, measures how much of each pixel they enclose, asks the paint for the colour at
 * the pixel's centre and passes both to Blend, which changes the stored picture. FillAll goes the
 * same way with one rectangle. Later fills lie over earlier ones, so the order of calls matters.
 */
#include "title/canvas.h"

#include <algorithm>
#include <cmath>

namespace content::title {
namespace {

constexpr int kSubRows = 5;

// FillShape stores the upper end in a and the lower in b, so b.y - a.y is positive. The winding is
// +1 or -1 and keeps the direction that the swap would lose.
struct Edge {
    Point a, b;
    int winding;
};

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// Shoelace sum. With y pointing down, the point order used by Rect gives +w * h and the reverse
// order gives -w * h.
float SignedArea(const Polygon& polygon) {
    float area = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % polygon.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5f;
}

}  // namespace

Paint Solid(Colour colour) {
    return [colour](float, float) { return colour; };
}

Paint VerticalGradient(float y0, float y1, Colour top, Colour bottom) {
    // Rows outside y0..y1 take the nearer end's colour. The two must differ, as their distance is
    // the divisor.
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Paint RadialGlow(float cx, float cy, float rx, float ry, Colour colour) {
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        // Squaring the falloff softens the rim: halfway to the radius it is 0.5, which leaves a
        // quarter of the alpha.
        const float falloff = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        return Colour{colour.r, colour.g, colour.b, colour.a * falloff * falloff};
    };
}

Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Polygon Rect(float x, float y, float w, float h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

Polygon ChamferedRect(float x, float y, float w, float h, float c) {
    return {{x + c, y},         {x + w - c, y}, {x + w, y + c}, {x + w, y + h - c},
            {x + w - c, y + h}, {x + c, y + h}, {x, y + h - c}, {x, y + c}};
}

Polygon Ellipse(float cx, float cy, float rx, float ry) {
    Polygon polygon;
    constexpr int kSides = 72;
    for (int i = 0; i < kSides; ++i) {
        const float a = float(i) * 6.2831853f / kSides;
        polygon.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return polygon;
}

Polygon ThickLine(Point from, Point to, float thickness) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Equal ends have no direction and would divide by zero. The empty polygon returned is skipped
    // by FillShape.
    if (length <= 0.0f) return {};
    const float nx = -dy / length * thickness * 0.5f, ny = dx / length * thickness * 0.5f;
    return {{from.x + nx, from.y + ny},
            {to.x + nx, to.y + ny},
            {to.x - nx, to.y - ny},
            {from.x - nx, from.y - ny}};
}

Shape Transform(const Shape& shape, float scale, float dx, float dy, float shear, float baseline) {
    Shape out = shape;
    for (Polygon& polygon : out)
        for (Point& p : polygon) {
            // The slant uses the new y, so baseline is in output coordinates. With shear 0.2, a
            // point 50 above it moves 10 to the right.
            const float y = p.y * scale + dy;
            p = {p.x * scale + dx + shear * (baseline - y), y};
        }
    return out;
}

Shape Outline(const Polygon& polygon, float thickness) {
    Shape out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& p = polygon[i];
        // Bands and discs overlap at the corners, which is harmless because FillShape covers a
        // union once.
        out.push_back(ThickLine(p, polygon[(i + 1) % polygon.size()], thickness));
        out.push_back(Ellipse(p.x, p.y, thickness * 0.5f, thickness * 0.5f));
    }
    return out;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height, Colour{0, 0, 0, 0}) {}

// Source-over for straight alpha: colours are weighted by alpha and divided by the resulting
// alpha. White at 0.5 over black at 0.5 gives alpha 0.75 and channels of 0.67. The position is not
// checked, so callers must keep it inside the picture.
void Canvas::Blend(int x, int y, Colour c, float coverage) {
    Colour& d = pixels_[size_t(y) * width_ + x];
    const float sa = Clamp01(c.a * coverage);
    const float outA = sa + d.a * (1.0f - sa);
    if (outA <= 0.0f) return;
    const auto channel = [&](float s, float dst) {
        return (s * sa + dst * d.a * (1.0f - sa)) / outA;
    };
    d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), outA};
}

// Scanline fill with the non-zero rule over all edges of the shape, several sub-rows per
// pixel row and exact horizontal coverage, so edges come out smooth.
void Canvas::FillShape(const Shape& shape, const Paint& paint) {
    std::vector<Edge> edges;
    float top = float(height_), bottom = 0.0f;
    for (const Polygon& polygon : shape) {
        if (polygon.size() < 3) continue;
        // Flipping by orientation makes all polygons wind the same way, whatever their point
        // order. Otherwise two overlapping ones could cancel to zero and leave a hole.
        const int orientation = SignedArea(polygon) >= 0.0f ? 1 : -1;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Point& p = polygon[i];
            const Point& q = polygon[(i + 1) % polygon.size()];
            // A level edge has no height to divide by below, and its neighbours already bound the
            // area.
            if (p.y == q.y) continue;
            edges.push_back(p.y < q.y ? Edge{p, q, orientation} : Edge{q, p, -orientation});
            top = std::min(top, std::min(p.y, q.y));
            bottom = std::max(bottom, std::max(p.y, q.y));
        }
    }
    // With no edges, top stays at height_ and bottom at 0, so the row loop does not run.
    const int y0 = std::max(0, int(std::floor(top)));
    const int y1 = std::min(height_ - 1, int(std::ceil(bottom)));
    std::vector<float> coverage(static_cast<size_t>(width_));
    std::vector<std::pair<float, int>> crossings;
    for (int y = y0; y <= y1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        bool any = false;
        for (int sub = 0; sub < kSubRows; ++sub) {
            const float sy = float(y) + (float(sub) + 0.5f) / kSubRows;
            crossings.clear();
            for (const Edge& e : edges) {
                // The lower end is excluded so that a corner shared by two edges is counted once.
                if (sy < e.a.y || sy >= e.b.y) continue;
                const float t = (sy - e.a.y) / (e.b.y - e.a.y);
                crossings.push_back({e.a.x + (e.b.x - e.a.x) * t, e.winding});
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                // Zero means the span up to the next crossing lies outside all polygons.
                if (winding == 0) continue;
                const float xa = std::max(0.0f, crossings[i].first);
                const float xb = std::min(float(width_), crossings[i + 1].first);
                for (int x = int(xa); x < width_ && float(x) < xb; ++x) {
                    // A span from 2.25 to 4.5 covers 0.75 of pixel 2, all of pixel 3 and half of
                    // pixel 4; each sub-row adds a fifth of that.
                    const float covered = std::min(xb, float(x + 1)) - std::max(xa, float(x));
                    if (covered > 0.0f) coverage[x] += covered / kSubRows;
                }
                any = true;
            }
        }
        if (!any) continue;
        // Blending waits until all sub-rows are summed, so a translucent shape is laid over each
        // pixel once.
        for (int x = 0; x < width_; ++x)
            if (coverage[x] > 0.0f)
                Blend(x, y, paint(float(x) + 0.5f, float(y) + 0.5f), Clamp01(coverage[x]));
    }
}

void Canvas::FillAll(const Paint& paint) {
    Fill(Rect(0.0f, 0.0f, float(width_), float(height_)), paint);
}

std::vector<uint8_t> Canvas::Rgba8() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels_.size() * 4);
    for (const Colour& c : pixels_)
        for (float v : {c.r, c.g, c.b, c.a})
            bytes.push_back(uint8_t(std::lround(Clamp01(v) * 255)));
    return bytes;
}

Canvas Canvas::Crop(int x, int y, int w, int h, int padW, int padH) const {
    Canvas out(padW, padH);
    // Stops at the source's right and bottom edges; whatever is not copied stays transparent. x
    // and y must not be negative.
    for (int row = 0; row < h && row < padH && y + row < height_; ++row)
        for (int col = 0; col < w && col < padW && x + col < width_; ++col)
            out.pixels_[size_t(row) * padW + col] = At(x + col, y + row);
    return out;
}

}  // namespace content::title

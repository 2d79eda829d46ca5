/*
 * Builds polygons as lists of corner points and puts them together into shapes. Outline is made
 * from ThickLine and Ellipse pieces that may overlap, relying on a shape being a union.
 */
#include "paint/shapes.h"

#include <cmath>

namespace content {

Polygon Rect(float x, float y, float w, float h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// The cut c should be at most half the shorter side; beyond that the corners pass each other and
// the outline crosses itself.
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
    // Coinciding ends give no direction to divide by, so the result is an empty polygon.
    if (length <= 0.0f) return {};
    // Half the thickness along the unit normal: a line from (0, 0) to (10, 0) of thickness 4 gets
    // edges at y = 2 and y = -2.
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
            // The slant uses the y already scaled and moved, so the baseline is in output pixels.
            // With shear 0.2, a point 10 pixels above it moves 2 to the right.
            const float y = p.y * scale + dy;
            p = {p.x * scale + dx + shear * (baseline - y), y};
        }
    return out;
}

Shape Outline(const Polygon& polygon, float thickness) {
    Shape out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& p = polygon[i];
        out.push_back(ThickLine(p, polygon[(i + 1) % polygon.size()], thickness));
        out.push_back(Ellipse(p.x, p.y, thickness * 0.5f, thickness * 0.5f));
    }
    return out;
}

}  // namespace content

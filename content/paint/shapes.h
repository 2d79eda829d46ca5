// Outlines for the painter: polygons and unions of polygons, in pixels with y down.
#pragma once

#include <vector>

namespace content {

struct Point {
    float x, y;
};

using Polygon = std::vector<Point>;
// A union of polygons: overlapping parts are covered once.
using Shape = std::vector<Polygon>;

// A rectangle, a convex polygon with its corners cut by chamfer, an ellipse, a thick line.
Polygon Rect(float x, float y, float w, float h);
Polygon ChamferedRect(float x, float y, float w, float h, float chamfer);
Polygon Ellipse(float cx, float cy, float rx, float ry);
Polygon ThickLine(Point from, Point to, float thickness);

// Every point moved: x by (x, y) scaled and offset, and slanted by shear * (baseline - y).
Shape Transform(const Shape& shape, float scale, float dx, float dy, float shear, float baseline);
// The closed outline of a polygon as a band of the given thickness with round joints.
Shape Outline(const Polygon& polygon, float thickness);

}  // namespace content

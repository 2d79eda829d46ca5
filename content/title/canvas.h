// A small vector painter for the title pictures: filled polygon shapes with smooth edges,
// each coloured by a paint function, blended over an RGBA picture.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace content::title {

struct Colour {
    float r, g, b, a;  // 0..1, straight alpha
};

struct Point {
    float x, y;
};

using Polygon = std::vector<Point>;
// A union of polygons: overlapping parts are covered once.
using Shape = std::vector<Polygon>;
using Paint = std::function<Colour(float x, float y)>;

Paint Solid(Colour colour);
// From the top colour at y0 to the bottom colour at y1.
Paint VerticalGradient(float y0, float y1, Colour top, Colour bottom);
// The colour at the centre, fading to transparent at the radii.
Paint RadialGlow(float cx, float cy, float rx, float ry, Colour colour);

Colour Mix(Colour a, Colour b, float t);

// A rectangle, a convex polygon with its corners cut by chamfer, an ellipse, a thick line.
Polygon Rect(float x, float y, float w, float h);
Polygon ChamferedRect(float x, float y, float w, float h, float chamfer);
Polygon Ellipse(float cx, float cy, float rx, float ry);
Polygon ThickLine(Point from, Point to, float thickness);

// Every point moved: x by (x, y) scaled and offset, and slanted by shear * (baseline - y).
Shape Transform(const Shape& shape, float scale, float dx, float dy, float shear, float baseline);
// The closed outline of a polygon as a band of the given thickness with round joints.
Shape Outline(const Polygon& polygon, float thickness);

class Canvas {
public:
    Canvas(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    void FillShape(const Shape& shape, const Paint& paint);
    void Fill(const Polygon& polygon, const Paint& paint) { FillShape({polygon}, paint); }
    // The whole picture covered by paint.
    void FillAll(const Paint& paint);
    Colour At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
    // Straight-alpha RGBA bytes, row by row from the top.
    std::vector<uint8_t> Rgba8() const;
    // The part at (x, y) of size w x h, in a transparent picture of padW x padH.
    Canvas Crop(int x, int y, int w, int h, int padW, int padH) const;

private:
    void Blend(int x, int y, Colour colour, float coverage);

    int width_, height_;
    std::vector<Colour> pixels_;
};

}  // namespace content::title

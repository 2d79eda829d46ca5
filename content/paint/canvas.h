// The content builder's one 2-D painter: a floating-point RGBA picture with straight alpha.
// Shapes are filled with smooth edges and coloured by a brush; strokes have round
// ends; glows add light. Every picture family of the builder paints through it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "paint/shapes.h"

namespace content {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;  // 0..1, straight alpha
};

// A colour from 0..255 channels.
constexpr Colour Colour8(int r, int g, int b, int a = 255) {
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}
// An opaque colour from a 0xAARRGGBB value's colour channels.
constexpr Colour ColourRgb(uint32_t argb) {
    return Colour8(int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255));
}
Colour WithAlpha(Colour c, float a);
Colour Mix(Colour a, Colour b, float t);

using Brush = std::function<Colour(float x, float y)>;

Brush Solid(Colour colour);
// From the top colour at y0 to the bottom colour at y1.
Brush VerticalGradient(float y0, float y1, Colour top, Colour bottom);
// From the start colour at `from` to the end colour at `to`, constant across that direction and
// held beyond both ends: a slanted sheen or a light from one side.
Brush LinearGradient(Point from, Point to, Colour start, Colour end);
// How a radial glow falls from its centre to its rim.
enum class Falloff { kSquared, kSmooth };
// The colour at the centre, fading to transparent at the radii.
Brush RadialGlow(float cx, float cy, float rx, float ry, Colour colour,
                 Falloff falloff = Falloff::kSquared);

class Canvas {
public:
    explicit Canvas(int width, int height, Colour fill = {0, 0, 0, 0});
    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
    // Replaces a pixel; outside the picture nothing happens.
    void Set(int x, int y, Colour colour);
    // The colour laid over a pixel by coverage 0..1.
    void Blend(int x, int y, Colour colour, float coverage);
    void FillShape(const Shape& shape, const Brush& brush);
    void Fill(const Polygon& polygon, const Brush& brush) { FillShape({polygon}, brush); }
    // The whole picture covered by the brush.
    void FillAll(const Brush& brush);
    // A segment with round ends, thickness in pixels.
    void Stroke(Point from, Point to, float thickness, Colour colour);
    // Light added around a segment, falling to nothing at radius.
    void Glow(Point from, Point to, float radius, Colour colour, float amount);
    // Light added around a closed outline, falling with the distance to its nearest edge, so
    // corners are no brighter than sides.
    void GlowOutline(const Polygon& outline, float radius, Colour colour, float amount);
    // A soft blur, close to a Gaussian of about the radius; outside the picture is clear.
    void Blur(int radius);
    // A picture of the same size laid over this one.
    void Compose(const Canvas& layer);
    // The part at (x, y) of size w x h, in a transparent picture of padW x padH.
    Canvas Crop(int x, int y, int w, int h, int padW, int padH) const;
    Canvas Crop(int x, int y, int w, int h) const { return Crop(x, y, w, h, w, h); }
    // Straight-alpha RGBA bytes, row by row from the top.
    std::vector<uint8_t> Rgba8() const;

private:
    void GlowNear(const Polygon& path, bool closed, float radius, Colour colour, float amount);

    int width_, height_;
    std::vector<Colour> pixels_;
};

}  // namespace content

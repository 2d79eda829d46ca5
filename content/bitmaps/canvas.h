// A floating-point RGB picture for the built-in bitmaps: gradients, soft strokes and glows,
// written out as a 256-colour bitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "builder.h"

namespace content {

struct Colour {
    float r = 0, g = 0, b = 0;  // 0..1
};

Colour Mix(Colour a, Colour b, float t);

class Canvas {
public:
    Canvas(int width, int height, Colour fill = {});
    int Width() const { return width_; }
    int Height() const { return height_; }
    Colour Get(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
    // Covers the pixel with the colour by coverage 0..1.
    void Blend(int x, int y, Colour colour, float coverage);
    // Brightens the pixel by colour × amount.
    void Add(int x, int y, Colour colour, float amount);
    void VerticalGradient(int x, int y, int w, int h, Colour top, Colour bottom);
    // A segment with round ends, thickness in pixels, edges antialiased.
    void Stroke(float x0, float y0, float x1, float y1, float thickness, Colour colour);
    // A soft light around a segment, falling to nothing at radius.
    void Glow(float x0, float y0, float x1, float y1, float radius, Colour colour, float amount);
    // The part at (x, y) of size w × h.
    Canvas Crop(int x, int y, int w, int h) const;

private:
    int width_, height_;
    std::vector<Colour> pixels_;
};

// The colours of a picture reduced to at most 256 by median cut.
std::vector<Colour> MakePalette(const Canvas& canvas);
// An uncompressed 8-bit bitmap file with the given palette (up to 256 entries).
Bytes EncodeBitmap8(const Canvas& canvas, const std::vector<Colour>& palette);

}  // namespace content

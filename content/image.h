// RGBA pictures for the texture packs, drawn by the builder and written as PNG.
#pragma once

#include <cstdint>
#include <string>

#include "builder.h"

namespace content {

struct Rgba {
    uint8_t r, g, b, a;
};

class Image {
public:
    Image(int width, int height, Rgba fill = {0, 0, 0, 0});
    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba colour);
    // Source-over blend of a colour with extra coverage 0..1.
    void Blend(int x, int y, Rgba colour, float coverage);
    void FillRect(int x, int y, int w, int h, Rgba colour);
    void FrameRect(int x, int y, int w, int h, int thickness, Rgba colour);
    // Vertical gradient over a rectangle.
    void GradientRect(int x, int y, int w, int h, Rgba top, Rgba bottom);
    // A disc whose alpha falls from the centre to 0 at the radius (soft = 1) or stays
    // solid with a one-pixel soft rim (soft = 0).
    void SoftDisc(float cx, float cy, float radius, Rgba colour, float soft);
    Bytes EncodePng() const;

private:
    int width_, height_;
    Bytes pixels_;
};

// Text drawn with the builder's font, centred in a box, scaled down to fit its width.
void DrawTextCentred(Image& image, int x, int y, int w, int h, const std::string& text, Rgba colour,
                     int pixelHeight);
// Text from a top-left pen position; returns the advance in pixels.
int DrawText(Image& image, int x, int baseline, const std::string& text, Rgba colour,
             int pixelHeight);
int MeasureText(const std::string& text, int pixelHeight);

}  // namespace content

/*
 * Keeps a picture as one block of bytes, row after row from y = 0, four bytes per pixel in the
 * order red, green, blue, alpha, with the colour not multiplied by alpha. Shapes end in Set,
 * straight or through Blend, and Set drops pixels outside the picture, so a shape may hang over
 * its edges. EncodePng hands the same block to libpng as it stands.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace content {

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(size_t(width) * height * 4) {
    FillRect(0, 0, width, height, fill);
}

// The point has to lie inside the picture: unlike Set, this does no range check.
Rgba Image::Get(int x, int y) const {
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(coverage, 0.0f, 1.0f) * c.a / 255.0f;
    if (a <= 0) return;
    const Rgba d = Get(x, y);
    const float da = d.a / 255.0f;
    // The mixed colour is divided by the new alpha, which the early return keeps above zero. White
    // at coverage 0.5 over opaque black gives a = 0.5, outA = 1 and 127.5, rounded to 128.
    const float outA = a + da * (1 - a);
    auto mix = [&](uint8_t s, uint8_t t) {
        return uint8_t(std::lround((s * a + t * da * (1 - a)) / outA));
    };
    Set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), uint8_t(std::lround(outA * 255))});
}

void Image::FillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) Set(i, j, c);
}

void Image::FrameRect(int x, int y, int w, int h, int t, Rgba c) {
    FillRect(x, y, w, t, c);
    FillRect(x, y + h - t, w, t, c);
    FillRect(x, y, t, h, c);
    FillRect(x + w - t, y, t, h, c);
}

void Image::GradientRect(int x, int y, int w, int h, Rgba top, Rgba bottom) {
    for (int j = 0; j < h; ++j) {
        // A single row takes the top colour, as h - 1 would be a zero divisor.
        const float t = h > 1 ? float(j) / float(h - 1) : 0.0f;
        auto lerp = [&](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
        FillRect(x, y + j, w, 1,
                 {lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b),
                  lerp(top.a, bottom.a)});
    }
}

void Image::SoftDisc(float cx, float cy, float radius, Rgba c, float soft) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float coverage = soft > 0 ? 1.0f - d / radius : radius - d + 0.5f;
            if (soft > 0) coverage = coverage * coverage * (3 - 2 * coverage);
            if (coverage > 0) Blend(x, y, c, coverage);
        }
    }
}

Bytes Image::EncodePng() const {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(width_);
    png.height = uint32_t(height_);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer the call just works out the size needed; the second call writes and leaves
    // the bytes used in size. A row stride of 0 means tightly packed rows.
    png_image_write_to_memory(&png, nullptr, &size, 0, pixels_.data(), 0, nullptr);
    Bytes out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels_.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

}  // namespace content

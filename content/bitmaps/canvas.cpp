/*
 * Paints in floating-point colours on a canvas and turns the result into an 8-bit BMP in memory.
 * Shapes reach the pixels through Blend, which covers, or Add, which brightens, and both ignore
 * points outside the canvas, so shapes may overhang its edges. To save a picture, MakePalette
 * first reduces its colours to at most 256, then EncodeBitmap8 writes the header, that palette and
 * the index of the nearest entry for each pixel. Both round colours to bytes with ToRgb, so they
 * agree on which colours are equal.
 */
#include "canvas.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>

#include "base/little_endian.h"

namespace content {
namespace {

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float lengthSquared = dx * dx + dy * dy;
    // t is the place along the segment nearest to p, held between the ends. For p (5, 3) and the
    // segment (0, 0) to (4, 0), t is 1.25, becomes 1, and the distance is about 3.16. A segment of
    // no length counts as a point.
    float t = lengthSquared > 0 ? ((px - ax) * dx + (py - ay) * dy) / lengthSquared : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Clamping first keeps values outside 0 to 1 from wrapping round in the byte. 0.5 gives 128.
uint8_t ToByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

using Rgb = std::array<uint8_t, 3>;

Rgb ToRgb(Colour c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b)};
}

// A box of colours with their pixel counts.
struct ColourBox {
    std::vector<std::pair<Rgb, int>> colours;

    int WidestChannel(int* range) const {
        int best = 0;
        *range = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (const auto& [rgb, count] : colours) {
                lo = std::min<int>(lo, rgb[ch]);
                hi = std::max<int>(hi, rgb[ch]);
            }
            if (hi - lo > *range) {
                *range = hi - lo;
                best = ch;
            }
        }
        return best;
    }
    // Weighs each colour by its pixels: three pixels of 10 and one of 50 average 20. The box must
    // not be empty, as the sum is divided by the count.
    Colour Average() const {
        double sum[3] = {0, 0, 0};
        double total = 0;
        for (const auto& [rgb, count] : colours) {
            for (int ch = 0; ch < 3; ++ch) sum[ch] += double(rgb[ch]) * count;
            total += count;
        }
        return {float(sum[0] / total / 255), float(sum[1] / total / 255),
                float(sum[2] / total / 255)};
    }
};

}  // namespace

// t is not clamped here; Blend caps its coverage before calling.
Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

void Canvas::Blend(int x, int y, Colour colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    Colour& p = pixels_[size_t(y) * width_ + x];
    p = Mix(p, colour, std::min(coverage, 1.0f));
}

void Canvas::Add(int x, int y, Colour colour, float amount) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || amount <= 0) return;
    Colour& p = pixels_[size_t(y) * width_ + x];
    p = {std::min(1.0f, p.r + colour.r * amount), std::min(1.0f, p.g + colour.g * amount),
         std::min(1.0f, p.b + colour.b * amount)};
}

void Canvas::VerticalGradient(int x, int y, int w, int h, Colour top, Colour bottom) {
    for (int row = 0; row < h; ++row) {
        // Dividing by h - 1 makes the last row exactly the bottom colour: five rows use 0, 0.25,
        // 0.5, 0.75 and 1. A single row takes the top colour and avoids dividing by zero.
        const Colour c = Mix(top, bottom, h > 1 ? float(row) / float(h - 1) : 0.0f);
        for (int col = 0; col < w; ++col) Blend(x + col, y + row, c, 1.0f);
    }
}

void Canvas::Stroke(float x0, float y0, float x1, float y1, float thickness, Colour colour) {
    const float half = thickness * 0.5f;
    // The box reaches one pixel beyond the half thickness to leave room for the soft edge.
    const int left = int(std::floor(std::min(x0, x1) - half - 1));
    const int right = int(std::ceil(std::max(x0, x1) + half + 1));
    const int top = int(std::floor(std::min(y0, y1) - half - 1));
    const int bottom = int(std::ceil(std::max(y0, y1) + half + 1));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const float d = SegmentDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1);
            // Measured from the pixel's centre, coverage falls from 1 to 0 over one pixel across
            // the edge. With thickness 4 it is 1 at distance 1.5, 0.5 at 2 and 0 at 2.5.
            Blend(x, y, colour, std::clamp(half - d + 0.5f, 0.0f, 1.0f));
        }
}

void Canvas::Glow(float x0, float y0, float x1, float y1, float radius, Colour colour,
                  float amount) {
    const int left = int(std::floor(std::min(x0, x1) - radius));
    const int right = int(std::ceil(std::max(x0, x1) + radius));
    const int top = int(std::floor(std::min(y0, y1) - radius));
    const int bottom = int(std::ceil(std::max(y0, y1) + radius));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const float d = SegmentDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1);
            // The fall-off is squared: with radius 10, a pixel at distance 5 gets a quarter of the
            // amount. The radius must be above zero, and overlapping glows add up to at most 1 per
            // channel.
            const float fall = std::max(0.0f, 1.0f - d / radius);
            Add(x, y, colour, amount * fall * fall);
        }
}

Canvas Canvas::Crop(int x, int y, int w, int h) const {
    Canvas part(w, h);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            part.pixels_[size_t(row) * w + col] = Get(x + col, y + row);
    return part;
}

std::vector<Colour> MakePalette(const Canvas& canvas) {
    // Works on distinct byte colours with their counts. A picture with 256 or fewer ends with one
    // colour per box, so its palette holds them exactly.
    std::map<Rgb, int> counts;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) ++counts[ToRgb(canvas.Get(x, y))];
    std::vector<ColourBox> boxes(1);
    boxes[0].colours.assign(counts.begin(), counts.end());
    // Split the box with the widest channel range until there are 256 or none can split.
    while (boxes.size() < 256) {
        int bestBox = -1, bestRange = 0, bestChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A box of one colour cannot split. Two distinct colours differ in some channel, so
            // any larger box has a range above 0 and can be chosen.
            if (boxes[i].colours.size() < 2) continue;
            int range = 0;
            const int channel = boxes[i].WidestChannel(&range);
            if (range > bestRange) {
                bestBox = int(i);
                bestRange = range;
                bestChannel = channel;
            }
        }
        if (bestBox < 0) break;
        auto& colours = boxes[bestBox].colours;
        std::sort(colours.begin(), colours.end(), [&](const auto& a, const auto& b) {
            return a.first[bestChannel] < b.first[bestChannel];
        });
        // Halves the number of colours, not of pixels: five become two and three. With at least
        // two, neither part is empty, which Average relies on.
        const size_t half = colours.size() / 2;
        ColourBox upper;
        upper.colours.assign(colours.begin() + long(half), colours.end());
        colours.resize(half);
        // colours refers into boxes, and push_back may move its elements, so the reference must
        // not be used after this.
        boxes.push_back(std::move(upper));
    }
    std::vector<Colour> palette;
    for (const ColourBox& box : boxes) palette.push_back(box.Average());
    return palette;
}

// Expects a palette of at most 256 colours, as indices are bytes. The buffer starts zeroed, which
// also supplies the row padding, the unused palette entries and the header fields not set here,
// such as compression 0 for none.
Bytes EncodeBitmap8(const Canvas& canvas, const std::vector<Colour>& palette) {
    const int w = canvas.Width(), h = canvas.Height();
    // BMP rows are padded to a multiple of 4 bytes: width 5 takes 8.
    const uint32_t rowBytes = (uint32_t(w) + 3) & ~3u;
    const uint32_t paletteBytes = 256 * 4;
    // File header, info header and a full table of 256 entries make 1078, even when the palette is
    // shorter.
    const uint32_t pixelOffset = 14 + 40 + paletteBytes;
    Bytes out(pixelOffset + rowBytes * uint32_t(h), 0);
    out[0] = 'B';
    out[1] = 'M';
    StoreLe32(&out[2], uint32_t(out.size()));
    StoreLe32(&out[10], pixelOffset);
    StoreLe32(&out[14], 40);
    StoreLe32(&out[18], uint32_t(w));
    // A positive height tells readers that the rows run from the bottom up, as the loop below
    // writes them.
    StoreLe32(&out[22], uint32_t(h));
    out[26] = 1;  // planes
    out[28] = 8;  // bits per pixel
    StoreLe32(&out[34], rowBytes * uint32_t(h));
    StoreLe32(&out[46], uint32_t(palette.size()));
    std::vector<Rgb> entries;
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        const Rgb rgb = ToRgb(palette[i]);
        entries.push_back(rgb);
        uint8_t* entry = &out[54 + 4 * i];
        // Entries are stored blue, green, red, with the fourth byte left 0.
        entry[0] = rgb[2];
        entry[1] = rgb[1];
        entry[2] = rgb[0];
    }
    // Remembers the answer for each distinct colour, so the palette is searched once per colour
    // and not once per pixel.
    std::map<Rgb, uint8_t> nearest;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb rgb = ToRgb(canvas.Get(x, y));
            auto found = nearest.find(rgb);
            if (found == nearest.end()) {
                int best = 0, bestDistance = INT32_MAX;
                for (size_t i = 0; i < entries.size(); ++i) {
                    int distance = 0;
                    for (int ch = 0; ch < 3; ++ch) {
                        const int d = int(rgb[ch]) - int(entries[i][ch]);
                        distance += d * d;
                    }
                    // Compares squared distances, at most 3 * 255 * 255 = 195075, so an int is
                    // ample. On a tie the lower index stays.
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = int(i);
                    }
                }
                found = nearest.emplace(rgb, uint8_t(best)).first;
            }
            // Rows are stored bottom first.
            out[pixelOffset + uint32_t(h - 1 - y) * rowBytes + uint32_t(x)] = found->second;
        }
    return out;
}

}  // namespace content

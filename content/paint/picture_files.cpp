/*
 * Turns a painted canvas into file bytes: a PNG through libpng, an 8-bit bitmap laid out field by
 * field, and an icon directory followed by PNG images. MakePalette and EncodeBitmap8 work as a
 * pair: the first reduces the canvas to a few colours, the second gives each pixel the index of
 * its nearest one. Both compare colours as rounded 8-bit triples, so shades closer than a byte
 * step merge, and both ignore alpha.
 */
#include "paint/picture_files.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>

#include "base/little_endian.h"

namespace content {
namespace {

// The clamp comes first so that values outside 0 to 1 saturate instead of wrapping in the cast.
// 0.5 becomes 127.5 and rounds to 128.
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

    // Returns the channel whose values spread furthest and stores that spread in range. On a tie
    // the earlier channel wins, because only a larger spread replaces the best one.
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
    // The mean is weighted by pixel count: three pixels of red 0 and one of red 200 average to red
    // 50. The box must hold at least one colour, as the total is the divisor.
    Colour Average() const {
        double sum[3] = {0, 0, 0};
        double total = 0;
        for (const auto& [rgb, count] : colours) {
            for (int ch = 0; ch < 3; ++ch) sum[ch] += double(rgb[ch]) * count;
            total += count;
        }
        return {float(sum[0] / total / 255), float(sum[1] / total / 255),
                float(sum[2] / total / 255), 1.0f};
    }
};

}  // namespace

std::vector<Colour> MakePalette(const Canvas& canvas) {
    // Each distinct colour is held once with its count, so the splitting below sorts colours
    // rather than pixels.
    std::map<Rgb, int> counts;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) ++counts[ToRgb(canvas.At(x, y))];
    std::vector<ColourBox> boxes(1);
    boxes[0].colours.assign(counts.begin(), counts.end());
    // Split the box with the widest channel range until there are 256 or none can split.
    while (boxes.size() < 256) {
        // A box with two or more distinct colours has a range of at least 1 and so beats the
        // initial 0. bestBox stays -1 only when each box is down to one colour.
        int bestBox = -1, bestRange = 0, bestChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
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
        // The cut halves the number of distinct colours, not of pixels: five colours leave two
        // here and send three to the upper box. Neither half is empty, since the chosen box has at
        // least two.
        const size_t half = colours.size() / 2;
        ColourBox upper;
        upper.colours.assign(colours.begin() + long(half), colours.end());
        colours.resize(half);
        // Adding a box can move the vector's storage and leave the colours reference dangling, so
        // this comes after its last use.
        boxes.push_back(std::move(upper));
    }
    std::vector<Colour> palette;
    for (const ColourBox& box : boxes) palette.push_back(box.Average());
    return palette;
}

// The file is a 14-byte file header, a 40-byte info header, a table of 256 four-byte colours and
// then the rows, so pixels start at 14 + 40 + 1024 = 1078. Fields not set here stay zero from the
// buffer's initial fill.
Bytes EncodeBitmap8(const Canvas& canvas, const std::vector<Colour>& palette) {
    const int w = canvas.Width(), h = canvas.Height();
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 takes 8 bytes, a width of 8
    // stays 8.
    const uint32_t rowBytes = (uint32_t(w) + 3) & ~3u;
    const uint32_t paletteBytes = 256 * 4;
    const uint32_t pixelOffset = 14 + 40 + paletteBytes;
    Bytes out(pixelOffset + rowBytes * uint32_t(h), 0);
    out[0] = 'B';
    out[1] = 'M';
    StoreLe32(&out[2], uint32_t(out.size()));
    StoreLe32(&out[10], pixelOffset);
    StoreLe32(&out[14], 40);
    StoreLe32(&out[18], uint32_t(w));
    StoreLe32(&out[22], uint32_t(h));
    out[26] = 1;  // planes
    out[28] = 8;  // bits per pixel
    StoreLe32(&out[34], rowBytes * uint32_t(h));
    StoreLe32(&out[46], uint32_t(palette.size()));
    std::vector<Rgb> entries;
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        const Rgb rgb = ToRgb(palette[i]);
        entries.push_back(rgb);
        // The table follows the two headers at byte 54. Its entries are stored blue, green, red,
        // with the fourth byte left zero.
        uint8_t* entry = &out[54 + 4 * i];
        entry[0] = rgb[2];
        entry[1] = rgb[1];
        entry[2] = rgb[0];
    }
    // Remembers the index found for each colour, so the search through the palette runs once per
    // distinct colour and not once per pixel.
    std::map<Rgb, uint8_t> nearest;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb rgb = ToRgb(canvas.At(x, y));
            auto found = nearest.find(rgb);
            if (found == nearest.end()) {
                // Squared distances reach at most 3 * 255 * 255 = 195075, well inside an int.
                // Equal distances keep the lower index.
                int best = 0, bestDistance = INT32_MAX;
                for (size_t i = 0; i < entries.size(); ++i) {
                    int distance = 0;
                    for (int ch = 0; ch < 3; ++ch) {
                        const int d = int(rgb[ch]) - int(entries[i][ch]);
                        distance += d * d;
                    }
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

Bytes EncodePng(const Canvas& canvas) {
    const std::vector<uint8_t> rgba = canvas.Rgba8();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(canvas.Width());
    png.height = uint32_t(canvas.Height());
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call then writes into a
    // buffer of that size.
    png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr);
    Bytes out(size);
    // A failed write gives an empty result, which is the caller's only sign of it.
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

Bytes EncodeIcon(const std::vector<Canvas>& sizes) {
    constexpr uint32_t kHeader = 6, kEntry = 16;
    // The whole directory is reserved up front, so the size of out is always the offset of the
    // next image. With two pictures the first image starts at 6 + 2 * 16 = 38.
    Bytes out(kHeader + kEntry * sizes.size(), 0);
    out[2] = 1;  // an icon, not a cursor
    out[4] = uint8_t(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const Bytes png = EncodePng(sizes[i]);
        // This pointer is good only until the insert below, which may move the buffer. The offset
        // must also be taken before the insert, while out still ends where this image will begin.
        uint8_t* entry = &out[kHeader + kEntry * i];
        entry[0] = uint8_t(sizes[i].Width());  // 256 is written as 0
        entry[1] = uint8_t(sizes[i].Height());
        entry[4] = 1;   // planes
        entry[6] = 32;  // bits per pixel
        StoreLe32(&entry[8], uint32_t(png.size()));
        StoreLe32(&entry[12], uint32_t(out.size()));
        out.insert(out.end(), png.begin(), png.end());
    }
    return out;
}

}  // namespace content

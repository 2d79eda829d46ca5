// Pictures of a loaded texture pack for the content tests: a member's pixels, and a member laid
// over a grey checker on a contact sheet, so that white and clear differ to the eye.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "packs/texture_manager.h"
#include "support/x11_window.h"

namespace testing_support {

// Null when the member is missing or did not decode.
inline const platform::TextureLevel* PackPicture(int pack, int member) {
    const TexEntry* entry = LookupTexture(MakeTextureHandle(pack, member));
    if (!entry || !entry->texture || entry->texture->Levels().empty()) return nullptr;
    return &entry->texture->Levels().front();
}

// Members first..last: their size, and ink (alpha above 16) that shows and ends before inkWidth.
struct PackMemberSize {
    int first, last;
    uint32_t width, height;
    uint32_t inkWidth;
};

inline void ExpectPackSizes(int pack, const std::vector<PackMemberSize>& sizes) {
    for (const PackMemberSize& size : sizes)
        for (int m = size.first; m <= size.last; ++m) {
            const platform::TextureLevel* level = PackPicture(pack, m);
            ASSERT_NE(level, nullptr) << m;
            EXPECT_EQ(level->width, size.width) << m;
            EXPECT_EQ(level->height, size.height) << m;
            uint32_t inkRight = 0, ink = 0;
            for (uint32_t y = 0; y < level->height; ++y)
                for (uint32_t x = 0; x < level->width; ++x)
                    if (level->rgba[(size_t(y) * level->width + x) * 4 + 3] > 16) {
                        inkRight = std::max(inkRight, x + 1);
                        ++ink;
                    }
            EXPECT_GT(ink, 0u) << m;  // every member shows something
            EXPECT_LE(inkRight, size.inkWidth) << m;
        }
}

// The picture at (x0, y0), `scale` sheet pixels to a texel, clipped to w x h.
inline void DrawOnChecker(Screenshot& sheet, const platform::TextureLevel& level, int x0, int y0, int w,
                          int h, float scale) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t checker = ((x / 8 + y / 8) % 2) ? 0x505060u : 0x303040u;
            uint32_t colour = checker;
            const uint32_t sx = uint32_t(float(x) / scale), sy = uint32_t(float(y) / scale);
            if (sx < level.width && sy < level.height) {
                const uint8_t* p = &level.rgba[(size_t(sy) * level.width + sx) * 4];
                const float a = p[3] / 255.0f;
                auto mix = [&](int shift, uint8_t c) {
                    return uint32_t(float((checker >> shift) & 0xFF) * (1 - a) + float(c) * a) << shift;
                };
                colour = mix(16, p[0]) | mix(8, p[1]) | mix(0, p[2]);
            }
            sheet.pixels[size_t(y0 + y) * size_t(sheet.width) + size_t(x0 + x)] = colour;
        }
}

}  // namespace testing_support

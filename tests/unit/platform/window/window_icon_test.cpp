// The program's icon, resource 101, and the icon reader the window layer opens it with.
#include "platform/window/window_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/little_endian.h"
#include "platform/window/resources.h"

namespace {

using platform::DecodeIcon;
using platform::TextureLevel;

const uint8_t* Pixel(const TextureLevel& image, uint32_t x, uint32_t y) {
    return &image.rgba[(size_t(y) * image.width + x) * 4];
}

// Both sizes, each a tile with clear corners, the chrome "V" bright in the middle and the
// sunset's warm light beside it.
TEST(WindowIconTest, ResourceHoldsTheIconAtBothSizes) {
    const std::span<const uint8_t> file = platform::FindResource("101");
    ASSERT_FALSE(file.empty());
    const std::vector<TextureLevel> images = DecodeIcon(file);
    ASSERT_EQ(images.size(), 2u);
    for (size_t i = 0; i < images.size(); ++i) {
        const TextureLevel& image = images[i];
        const uint32_t size = i == 0 ? 32 : 256;
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        const auto at = [&](float u, float v) {
            return Pixel(image, uint32_t(u * float(size)), uint32_t(v * float(size)));
        };
        EXPECT_EQ(at(0, 0)[3], 0) << size << ": the tile's corners are cut";
        EXPECT_EQ(at(0.5f, 0.5f)[3], 255) << size;
        int bright = 0, warm = 0;
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                const uint8_t* p = Pixel(image, x, y);
                bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
                warm += p[0] > 200 && p[1] < 170 && p[2] < 150;
            }
        EXPECT_GT(bright, int(size * size / 40)) << size << ": the chrome";
        EXPECT_GT(warm, int(size * size / 100)) << size << ": the sunset";
    }
}

// Damaged directories give no images and never read past the file.
TEST(WindowIconTest, DamagedFilesGiveNoImages) {
    const std::span<const uint8_t> resource = platform::FindResource("101");
    ASSERT_GT(resource.size(), 38u);
    const std::vector<uint8_t> good(resource.begin(), resource.end());
    struct Case {
        const char* what;
        size_t at;  // byte to change, or the length to cut the file to
        uint32_t value;
        bool cut;
    };
    const Case cases[] = {
        {"empty", 0, 0, true},
        {"header only", 6, 0, true},
        {"directory cut short", 20, 0, true},
        {"image cut short", 200, 0, true},
        {"a cursor, not an icon", 2, 2, false},
        {"no images", 4, 0, false},
        {"more images than entries", 4, 0xFFFF, false},
        {"image past the end", 6 + 12, 0xFFFFFFF0u, false},
        {"image longer than the file", 6 + 8, 0xFFFFFFFFu, false},
        {"size byte disagrees with the image", 6, 64, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        if (c.cut) {
            file.resize(c.at);
        } else if (c.at == 2 || c.at == 4) {
            file[c.at] = uint8_t(c.value);
            file[c.at + 1] = uint8_t(c.value >> 8);
        } else if (c.at == 6) {
            file[c.at] = uint8_t(c.value);
        } else {
            StoreLe32(&file[c.at], c.value);
        }
        EXPECT_TRUE(DecodeIcon(file).empty()) << c.what;
    }
}

}  // namespace

// The built-in start-up pictures and the bitmap reader that opens them.
#include "platform/gfx/x/bitmap_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "platform/window/resources.h"

namespace {

using platform::gfx::BitmapImage;
using platform::gfx::DecodeBitmap;

// The check is an EXPECT because gtest's ASSERT macros need a function returning void. When the
// reader refuses the resource, the caller still gets the image object and its own size checks
// report the rest.
BitmapImage Resource(const char* name) {
    BitmapImage image;
    EXPECT_TRUE(DecodeBitmap(platform::FindResource(name), &image)) << name;
    return image;
}

// Sums red, green and blue, so the result runs from 0 for black to 765 for white. Alpha is
// ignored.
int Brightness(uint32_t argb) {
    return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF);
}

TEST(BitmapFileTest, StartUpPicturesHaveTheirSizesAndAreOpaque) {
    struct Case {
        const char* name;
        uint32_t w, h;
    };
    for (const Case& c : {Case{"IDB_INTRO_L", 512, 512}, Case{"IDB_INTRO_R", 128, 512},
                          Case{"IDB_LOADING_ON", 16, 64}, Case{"IDB_LOADING_OFF", 16, 64},
                          Case{"IDB_NOWLOADING", 256, 64}}) {
        const BitmapImage image = Resource(c.name);
        EXPECT_EQ(image.width, c.w) << c.name;
        EXPECT_EQ(image.height, c.h) << c.name;
        EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) {
            return p >> 24 == 0xFF;
        })) << c.name;
    }
}

TEST(BitmapFileTest, TheLitDotStandsOutAndTheDotsSitOnPlainDarkGround) {
    auto total = [](const BitmapImage& image) {
        long sum = 0;
        for (uint32_t p : image.pixels) sum += Brightness(p);
        return sum;
    };
    // Both dots are 16 by 64 pixels, so comparing sums is the same as comparing averages. The
    // largest sum, 1024 * 765 = 783360, fits a 32-bit long.
    EXPECT_GT(total(Resource("IDB_LOADING_ON")), 4 * total(Resource("IDB_LOADING_OFF")));
    const BitmapImage intro = Resource("IDB_INTRO_L");
    // Pixels are stored row by row, so this is row 384, column 256. The loop then holds the whole
    // block of 128 by 64 pixels from there to this one colour.
    const uint32_t ground = intro.pixels[384 * 512 + 256];
    for (uint32_t y = 384; y < 448; ++y)
        for (uint32_t x = 256; x < 384; ++x)
            ASSERT_EQ(intro.pixels[y * 512 + x], ground) << x << "," << y;
    // The sum of three channels below 120 means an average below 40 out of 255 for each.
    EXPECT_LT(Brightness(ground), 3 * 40);
}

// Builds an uncompressed 8-bit bitmap: a 14-byte file header, a 40-byte info header, four bytes
// per palette colour, then the rows. Palette and pixels stay zero for the caller to fill.
// Bitmap(3, 2, 2) gives 54 + 8 + 2 * 4 = 70 bytes.
std::vector<uint8_t> Bitmap(int32_t w, int32_t h, uint32_t colours) {
    // Rows are padded to a multiple of four bytes, so a width of 5 takes 8.
    const size_t rowBytes = (size_t(w < 0 ? 0 : w) + 3) & ~size_t(3);
    // A negative height marks rows stored from the top down. Widening before the negation keeps
    // INT32_MIN from overflowing.
    const size_t rows = size_t(h < 0 ? -int64_t(h) : h);
    std::vector<uint8_t> file(14 + 40 + 4 * colours + rowBytes * rows, 0);
    file[0] = 'B';
    file[1] = 'M';
    StoreLe32(&file[10], uint32_t(14 + 40 + 4 * colours));
    StoreLe32(&file[14], 40);
    StoreLe32(&file[18], uint32_t(w));
    StoreLe32(&file[22], uint32_t(h));
    file[26] = 1;
    file[28] = 8;
    StoreLe32(&file[46], colours);
    return file;
}

TEST(BitmapFileTest, ReadsRowsInTheirStoredOrder) {
    for (int32_t h : {2, -2}) {
        std::vector<uint8_t> file = Bitmap(3, h, 2);
        file[54 + 4] = 0x30;  // colour 1: blue 0x30, green 0x20, red 0x10
        file[54 + 5] = 0x20;
        file[54 + 6] = 0x10;
        file[62 + 1] = 1;  // second pixel of the first stored row
        BitmapImage image;
        ASSERT_TRUE(DecodeBitmap(file, &image));
        ASSERT_EQ(image.pixels.size(), 6u);
        const size_t lit = h > 0 ? 3 + 1 : 1;  // the first stored row is the bottom one
        // The palette's fourth byte is zero, yet full alpha is expected: the reader must supply
        // it. The lit pixel is index 4 for height 2 and index 1 for height -2.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(image.pixels[i], i == lit ? 0xFF102030u : 0xFF000000u) << h << " " << i;
    }
}

TEST(BitmapFileTest, RefusesDamagedOrOtherBitmaps) {
    auto fails = [](std::vector<uint8_t> file) {
        BitmapImage image;
        return !DecodeBitmap(file, &image);
    };
    const std::vector<uint8_t> good = Bitmap(5, 4, 16);
    // The unchanged file must load, or the refusals of its edited copies below would prove
    // nothing.
    ASSERT_FALSE(fails(good));
    std::vector<uint8_t> bad = good;
    bad.resize(bad.size() - 1);
    EXPECT_TRUE(fails(bad));  // a row short
    EXPECT_TRUE(fails(std::vector<uint8_t>(good.begin(), good.begin() + 30)));
    EXPECT_TRUE(fails(Bitmap(0, 4, 16)));
    EXPECT_TRUE(fails(Bitmap(5, 0, 16)));
    // The file really holds the 100000 bytes of this row, so the refusal must come from the width
    // and not from missing data.
    EXPECT_TRUE(fails(Bitmap(100000, 1, 16)));
    bad = good;
    bad[28] = 24;
    EXPECT_TRUE(fails(bad));
    bad = good;
    bad[30] = 1;  // run-length compressed
    EXPECT_TRUE(fails(bad));
    bad = good;
    StoreLe32(&bad[46], 300);
    EXPECT_TRUE(fails(bad));
    bad = good;
    // Added to the 32 bytes of pixels in 32-bit arithmetic, this offset would wrap round to 16 and
    // seem to lie inside the file.
    StoreLe32(&bad[10], 0xFFFFFFF0u);
    EXPECT_TRUE(fails(bad));
    bad = good;
    // With the 14 bytes before it, this header size ends at 0x7FFFFFFE. Adding the 64-byte palette
    // in signed 32-bit arithmetic would overflow.
    StoreLe32(&bad[14], 0x7FFFFFF0u);
    EXPECT_TRUE(fails(bad));
}

}  // namespace

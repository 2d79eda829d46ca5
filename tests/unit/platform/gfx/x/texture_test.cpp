#include "platform/gfx/x/texture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/gfx/x/x_result.h"

using namespace platform;

namespace {

std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba,
                               uint32_t format = PNG_FORMAT_RGBA) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = format;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

}  // namespace

TEST(Texture, DecodesRgbaTopRowFirstWithAFullMipChain) {
    // 4 x 2: left half white, right half transparent black; the top row's first pixel red.
    std::vector<uint8_t> rgba(4 * 2 * 4, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c) rgba[(y * 4 + x) * 4 + c] = 255;
    rgba[1] = rgba[2] = 0;
    const auto png = EncodePng(4, 2, rgba);
    std::shared_ptr<XTexture> texture;
    ASSERT_EQ(CreateTextureFromFileInMemory(nullptr, png.data(), png.size(), texture), kXOk);
    const auto& levels = texture->Levels();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].rgba, rgba);
    EXPECT_EQ(levels[1].width, 2u);
    EXPECT_EQ(levels[1].height, 1u);
    EXPECT_EQ(levels[2].width, 1u);
    EXPECT_EQ(levels[2].height, 1u);
    // Level 1: the left texel averages red and three whites, the right one stays clear.
    EXPECT_EQ(levels[1].rgba, (std::vector<uint8_t>{255, 191, 191, 255, 0, 0, 0, 0}));
    EXPECT_EQ(levels[2].rgba[3], 128);
}

TEST(Texture, MalformedImagesFailCleanly) {
    const auto png = EncodePng(8, 8, std::vector<uint8_t>(8 * 8 * 4, 200));
    std::shared_ptr<XTexture> texture;
    // Cut anywhere before the closing chunk (12 bytes), the image data is incomplete.
    for (size_t length = 0; length < png.size() - 12; ++length) {
        EXPECT_EQ(CreateTextureFromFileInMemory(nullptr, png.data(), length, texture),
                  kXErrInvalidData)
            << length;
        EXPECT_EQ(texture, nullptr);
    }
    std::vector<uint8_t> corrupt = png;
    corrupt[40] ^= 0xFF;  // inside the image data: its checksum no longer matches
    EXPECT_EQ(CreateTextureFromFileInMemory(nullptr, corrupt.data(), corrupt.size(), texture),
              kXErrInvalidData);
    const std::vector<uint8_t> notPng = {'x', 'o', 'f', ' ', '0', '3', '0', '3'};
    EXPECT_EQ(CreateTextureFromFileInMemory(nullptr, notPng.data(), notPng.size(), texture),
              kXErrInvalidData);
}

TEST(Texture, OversizedImagesAreRefusedBeforeDecoding) {
    for (uint32_t side : {kMaxTextureSize + 1, 1u << 30}) {
        std::vector<uint8_t> png = EncodePng(8, 8, std::vector<uint8_t>(8 * 8 * 4, 1));
        // IHDR: width and height at bytes 16 and 20, its CRC at 29 over bytes 12..28.
        PutBigEndian(png, 16, side);
        PutBigEndian(png, 20, side);
        PutBigEndian(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
        std::shared_ptr<XTexture> texture;
        EXPECT_EQ(CreateTextureFromFileInMemory(nullptr, png.data(), png.size(), texture),
                  kXErrInvalidData)
            << side;
    }
}

// A 1x1 image (68 bytes) whose header claims sides its data cannot inflate to.
std::vector<uint8_t> ForgedHeader(uint32_t side) {
    std::vector<uint8_t> png = EncodePng(1, 1, {10, 20, 30, 255});
    PutBigEndian(png, 16, side);
    PutBigEndian(png, 20, side);
    PutBigEndian(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
    return png;
}

TEST(Texture, HeadersTheirDataCannotFillAreRefused) {
    for (uint32_t side : {kMaxTextureSize, 512u}) {
        const std::vector<uint8_t> png = ForgedHeader(side);
        TextureLevel image;
        EXPECT_EQ(DecodePng(png.data(), png.size(), image), kXErrInvalidData) << side;
        EXPECT_TRUE(image.rgba.empty());
    }
    // A genuine image near deflate's best ratio still loads.
    const std::vector<uint8_t> png =
        EncodePng(2048, 2048, std::vector<uint8_t>(2048 * 2048, 0), PNG_FORMAT_GRAY);
    TextureLevel image;
    ASSERT_EQ(DecodePng(png.data(), png.size(), image), kXOk) << png.size();
    EXPECT_EQ(image.width, 2048u);
    EXPECT_EQ(image.rgba.size(), size_t(2048) * 2048 * 4);
}

// Exits 0 when the image is refused and the peak resident size grew by less than 16 MiB.
[[noreturn]] void DecodeAndExitOnGrowth(const std::vector<uint8_t>& png) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    TextureLevel image;
    const int result = DecodePng(png.data(), png.size(), image);
    getrusage(RUSAGE_SELF, &after);
    const long grownKb = after.ru_maxrss - before.ru_maxrss;
    std::fprintf(stderr, "peak grew %ld KB\n", grownKb);
    std::exit(result == kXErrInvalidData && grownKb < 16 * 1024 ? 0 : 1);
}

// Refused is not enough: the 64 MiB of pixels must never be touched. The peak resident size
// shows it, measured in a child process so that no earlier test's peak hides it.
TEST(TextureDeathTest, ForgedHeadersAreRefusedBeforeThePixelsAreAllocated) {
    EXPECT_EXIT(DecodeAndExitOnGrowth(ForgedHeader(kMaxTextureSize)), testing::ExitedWithCode(0),
                "");
}

// The font object on Mesa: Japanese and Latin text from IPAGothic, a byte half the pixel
// height wide. The picture goes to the test output folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gfx/x/font.h"
#include "platform/gfx/x/sprite.h"
#include "platform/gfx/x/surface_file.h"
#include "render/renderer.h"
#include "support/build_paths.h"
#include "support/render_fixture.h"

using namespace platform::gfx;

namespace {

constexpr int kHeight = 20;
constexpr int kX = 40, kY = 30;

class FontPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        FontDesc desc;
        desc.height = kHeight;
        desc.faceName = "\x82\x6C\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4E";  // the game's face
        ASSERT_EQ(CreateFontIndirect(g_d3dDevice, desc, &font_), kOk);
        ASSERT_EQ(CreateSprite(g_d3dDevice, &sprite_), kOk);
    }
    void TearDown() override {
        if (font_) font_->Release();
        if (sprite_) sprite_->Release();
    }
    void Draw(const std::string& text, int y, uint32_t colour) {
        const Rect rect{kX, y, kX + 600, y + kHeight};
        font_->DrawText(sprite_, text.c_str(), -1, &rect, 0, colour);
    }
    // Columns of the band [top, top + height) with a lit pixel.
    std::vector<bool> InkColumns(int top) {
        std::vector<bool> ink(640, false);
        for (int y = top; y < top + kHeight; ++y)
            for (int x = 0; x < 640; ++x) {
                const auto p = gl_.At(x, y);
                if (p.r + p.g + p.b > 3 * 80) ink[size_t(x)] = true;
            }
        return ink;
    }

    render_test::GlRenderer gl_;
    Font* font_ = nullptr;
    Sprite* sprite_ = nullptr;
};

TEST_F(FontPicture, JapaneseAndLatinOnTheByteGrid) {
    // The Japanese Gothic alias leads to IPAGothic.
    const std::string file = std::filesystem::canonical(ResolveFontFile("")).string();
    EXPECT_NE(file.find("ipag.ttf"), std::string::npos) << file;
    // "日本語ABC", and a lead byte cut off at the end.
    const std::string text = "\x93\xFA\x96\x7B\x8C\xEA" "ABC";
    g_d3dDevice->Clear(0, nullptr, kClearTarget, 0xFF000000, 1, 0);
    g_d3dDevice->BeginScene();
    sprite_->Begin(kSpriteAlphaBlend);
    Draw(text, kY, 0xFFFFFFFF);
    Draw("cut \x93", kY + 40, 0xFFFFFF00);
    Draw(text, kY + 80, 0xFFFF8080);
    sprite_->End();
    g_d3dDevice->EndScene();

    const std::vector<bool> ink = InkColumns(kY);
    // Character i spans bytes [start, end): its ink lies within 1 px of that span.
    const int spans[][2] = {{0, 2}, {2, 4}, {4, 6}, {6, 7}, {7, 8}, {8, 9}};
    for (const auto& span : spans) {
        const int left = kX + span[0] * kHeight / 2, right = kX + span[1] * kHeight / 2;
        bool inside = false;
        for (int x = left; x < right; ++x) inside |= ink[size_t(x)];
        EXPECT_TRUE(inside) << "character at byte " << span[0];
    }
    for (int x = 0; x < 640; ++x) {
        const bool onText = x >= kX - 1 && x <= kX + 9 * kHeight / 2 + 1;
        if (!onText) {
            EXPECT_FALSE(ink[size_t(x)]) << "ink at column " << x;
        }
    }
    const std::vector<bool> cut = InkColumns(kY + 40);
    bool substitute = false;
    for (int x = kX + 4 * kHeight / 2; x < kX + 5 * kHeight / 2; ++x) substitute |= cut[size_t(x)];
    EXPECT_TRUE(substitute) << "the cut lead byte is drawn as one substitute glyph";

    Surface* back = nullptr;
    g_d3dDevice->GetBackBuffer(0, 0, kBackBufferMono, &back);
    const std::filesystem::path folder = std::filesystem::path(testing_support::TestOutputDir()) / "fonts";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(SaveSurfaceToPng(back, (folder / "japanese_text.png").c_str()), kOk);
    back->Release();
}

TEST_F(FontPicture, TextIsClippedToItsRectangle) {
    g_d3dDevice->Clear(0, nullptr, kClearTarget, 0xFF000000, 1, 0);
    g_d3dDevice->BeginScene();
    sprite_->Begin(kSpriteAlphaBlend);
    const Rect rect{kX, kY, kX + 3 * kHeight / 2, kY + kHeight};
    font_->DrawText(sprite_, "MMMMMMMM", -1, &rect, 0, 0xFFFFFFFF);
    sprite_->End();
    g_d3dDevice->EndScene();
    const std::vector<bool> ink = InkColumns(kY);
    for (int x = rect.right; x < 640; ++x) EXPECT_FALSE(ink[size_t(x)]) << x;
}

}  // namespace

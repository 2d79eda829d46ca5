// The sprite layer, the loading screens, the overlay pieces and the font groups drawn by the
// real renderer on Mesa, pixels read back from the back buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/game_state.h"
#include "fonts/font_groups.h"
#include "packs/texture_manager.h"
#include "platform/gfx/x/bitmap_file.h"
#include "platform/window/resources.h"
#include "render/frame_render.h"
#include "render/renderer.h"
#include "sprites/color_fade.h"
#include "sprites/overlay.h"
#include "sprites/sprite_queue.h"
#include "support/render_fixture.h"

namespace {

using platform::gfx::Texture;
using render_test::GlRenderer;
using render_test::Near;
using render_test::Pixel;

// Splits an ARGB word into the red, green, blue, alpha order that Pixel uses.
Pixel Unpack(uint32_t argb) {
    return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24)};
}

constexpr Pixel kBlack = {0, 0, 0, 255};
constexpr Pixel kRed = {255, 0, 0, 255};

// Textures of texture pack 0 made in the test; the pack is removed again afterwards.
class TestTextures {
public:
    // Tests declare this after their renderer, so it is destroyed first and the textures go while
    // the device still exists.
    ~TestTextures() { g_texManager.DeleteSlot(0); }
    // A w × h texture; pixel(x, y) gives each ARGB word.
    template <class F>
    Texture* Add(int member, uint32_t w, uint32_t h, F pixel) {
        Texture* texture = nullptr;
        EXPECT_EQ(g_d3dDevice->CreateTexture(w, h, 1, 0, platform::gfx::kFmtA8R8G8B8,
                                             platform::gfx::kPoolManaged, &texture),
                  platform::gfx::kOk);
        platform::gfx::LockedRect locked;
        texture->LockRect(0, &locked, nullptr, 0);
        // The pitch is in bytes and may exceed the width of a row, so it is divided by 4 to step
        // in 32-bit words.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                static_cast<uint32_t*>(locked.bits)[y * (locked.pitch / 4) + x] = pixel(x, y);
        texture->UnlockRect(0);
        // The pack is created by the first texture added, and later ones join it. The raw pointer
        // is taken before the move, since the manager owns the group from then on.
        if (!group_) {
            auto group = std::make_unique<CTexGroup>(g_texManager.Name(), "SPR0", 0);
            group_ = group.get();
            g_texManager.SetGroup(0, std::move(group));
        }
        TexEntry entry;
        entry.texture = render_test::Share(texture);
        entry.name = "TEST";
        // Must come after Share: the entry's reference keeps the texture alive once the creation
        // reference is dropped. The pointer returned is therefore borrowed and lasts as long as
        // the entry does.
        texture->Release();  // the entry holds it
        group_->SetEntry(member, entry);
        return texture;
    }
    Texture* Solid(int member, uint32_t w, uint32_t h, uint32_t argb) {
        return Add(member, w, h, [argb](uint32_t, uint32_t) { return argb; });
    }

private:
    // Not owned; null until the first Add.
    CTexGroup* group_ = nullptr;
};

class SpriteLayerTest : public ::testing::Test {
protected:
    // Also runs when a failed ASSERT leaves a test early, so sprites still queued don't reach the
    // next test. The release calls may find nothing created or everything already released.
    void TearDown() override {
        g_spriteCount = 0;
        ReleaseIntroTextures();
        ReleaseSpriteLayer();
    }
    // Draws the queue as the frame does: inside a scene over black.
    void Flush() {
        // Clearing to opaque black gives blended sprites a known background, so a half-transparent
        // white reads back as mid grey.
        g_d3dDevice->Clear(0, nullptr, platform::gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
        g_d3dDevice->BeginScene();
        FlushSprites();
        g_d3dDevice->EndScene();
    }
};

platform::gfx::BitmapImage Picture(const char* name) {
    platform::gfx::BitmapImage image;
    EXPECT_TRUE(platform::gfx::DecodeBitmap(platform::FindResource(name), &image)) << name;
    return image;
}

Pixel PictureAt(const platform::gfx::BitmapImage& image, uint32_t x, uint32_t y) {
    // Decoded rows are packed without padding, top row first, so the index needs no pitch.
    return Unpack(image.pixels[y * image.width + x]);
}

// Compares the screen with the decoded resource pictures at both window sizes, for 0 to 8 lit dots
// out of 8. The sample points on the intro pictures lie clear of the row of dots.
TEST_F(SpriteLayerTest, LoadingScreenShowsTheIntroAndLightsTheDotsOneByOne) {
    const auto left = Picture("IDB_INTRO_L"), right = Picture("IDB_INTRO_R");
    const auto lit = Picture("IDB_LOADING_ON"), unlit = Picture("IDB_LOADING_OFF");
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        GlRenderer renderer(w, h);
        ASSERT_TRUE(renderer.Ready());
        ASSERT_EQ(CreateSpriteLayer(), 0);
        ASSERT_TRUE(CreateIntroTextures());
        // The 640 × 480 picture is centred, not scaled: at 1024 × 768 it starts at (192, 144).
        const int ox = (w - 640) / 2, oy = (h - 480) / 2;
        for (int k = 0; k <= 8; ++k) {
            DrawLoadingScreen(8, k);
            for (auto [x, y] : {std::pair{150, 120}, std::pair{300, 250}, std::pair{40, 470}})
                EXPECT_TRUE(Near(renderer.At(ox + x, oy + y), PictureAt(left, x, y)))
                    << x << "," << y;
            // The right-hand picture begins at layout column 512, so layout column 600 is its
            // column 88.
            EXPECT_TRUE(Near(renderer.At(ox + 600, oy + 250), PictureAt(right, 88, 250)));
            for (int i = 0; i < 8; ++i) {
                const auto& dot = i < k ? lit : unlit;
                // Eight dots of 16 pixels make a row 128 wide, hence the start 64 left of the
                // middle. The + 8 and + 32 pick the sample point inside a dot: at 640 × 480, dot 0
                // is read at (264, 416).
                EXPECT_TRUE(Near(renderer.At(w / 2 - 64 + 16 * i + 8, h / 2 + 144 + 32),
                                 PictureAt(dot, 8, 32)))
                    << w << " lit " << k << " dot " << i;
            }
        }
        // At 640 × 480 the picture itself covers this point, so the border can be checked in the
        // larger window alone.
        if (w > 640) {
            EXPECT_TRUE(Near(renderer.At(100, 100), kBlack));  // around the picture
        }
        // Released inside the loop while this size's device still exists; the next round creates a
        // new renderer and builds both again.
        ReleaseIntroTextures();
        ReleaseSpriteLayer();
    }
}

TEST_F(SpriteLayerTest, TheNextFrameStartsFromBlack) {
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Ready());
    ASSERT_EQ(CreateSpriteLayer(), 0);
    ASSERT_TRUE(CreateIntroTextures());
    DrawLoadingScreen(8, 3);
    // Makes sure the picture isn't black here, or the checks after RenderFrame would prove
    // nothing.
    ASSERT_FALSE(Near(renderer.At(150, 120), kBlack));
    ASSERT_EQ(RenderFrame(), 0);
    for (auto [x, y] : {std::pair{150, 120}, std::pair{0, 0}, std::pair{300, 250}})
        EXPECT_TRUE(Near(renderer.At(x, y), kBlack)) << x << "," << y;
}

TEST_F(SpriteLayerTest, TheLayerFailsWithoutADevice) {
    // No GlRenderer is made in this test, so there is no device. Creation has to report failure,
    // and the drawing calls have to return with the queue left empty.
    ASSERT_EQ(g_d3dDevice, nullptr);
    EXPECT_LT(CreateSpriteLayer(), 0);
    EXPECT_EQ(g_sprite, nullptr);
    EXPECT_FALSE(CreateIntroTextures());
    DrawLoadingScreen(8, 8);
    DrawNowLoading();
    QueueSprite(6, 0, 0, 1, 1, 0, 0, 0, 0xFFFFFFFFu);
    PresentSprites();
    EXPECT_EQ(g_spriteCount, 0);
}

TEST_F(SpriteLayerTest, NothingIsDrawnWithoutItsPictures) {
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Ready());
    ASSERT_EQ(CreateSpriteLayer(), 0);
    // Green appears in neither the border nor the expected plate check, so a surviving green pixel
    // means that nothing was cleared or drawn.
    g_d3dDevice->Clear(0, nullptr, platform::gfx::kClearTarget, 0xFF00FF00u, 1.0f, 0);
    DrawLoadingScreen(8, 3);  // no intro textures yet
    EXPECT_TRUE(Near(renderer.At(300, 400), {0, 255, 0, 255}));
    // Needs no intro textures. It replaces the green with black and puts its plate at (192, 168),
    // so the point sampled next is (128, 32) within the plate.
    DrawNowLoading();
    const auto plate = Picture("IDB_NOWLOADING");
    EXPECT_TRUE(Near(renderer.At(192 + 128, 168 + 32), PictureAt(plate, 128, 32)));
    EXPECT_TRUE(Near(renderer.At(100, 100), kBlack));
}

TEST_F(SpriteLayerTest, QueuedSpritesLandAtTheirScaledAndCentredPositions) {
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        GlRenderer renderer(w, h);
        ASSERT_TRUE(renderer.Ready());
        TestTextures textures;
        textures.Solid(60, 16, 16, 0xFFFF0000u);
        ASSERT_EQ(CreateSpriteLayer(), 0);
        // Window pixels per layout unit: 1 at 640 × 480, and 1.6 both ways at 1024 × 768.
        const float sx = w / 640.0f, sy = h / 480.0f;
        // A 16 × 16 square at layout (100, 200), scaled; another placed centred at (20, 30).
        QueueSprite(60, 100 * sx, 200 * sy, sx, sy, 0, 0, 0, 0xFFFFFFFFu);
        QueueSpriteCentred(60, 20, 30, 1, 1, 0, 0, 0, 0xFFFFFFFFu);
        QueueSprite(0x05000000u, 0, 0, 10, 10, 0, 0, 0, 0xFFFFFFFFu);  // pack not loaded
        Flush();
        EXPECT_EQ(g_spriteCount, 0);
        // Rounds inwards to pixels the square covers completely. At a scale of 1.6 it spans 160 to
        // 185.6 across, so columns 160 and 184 are tested; the black checks stay 2 pixels outside
        // to allow for edge rounding.
        const int left = int(std::ceil(100 * sx)), top = int(std::ceil(200 * sy));
        const int right = int(std::floor(116 * sx)) - 1, bottom = int(std::floor(216 * sy)) - 1;
        for (auto [x, y] : {std::pair{left, top}, std::pair{right, bottom}})
            EXPECT_TRUE(Near(renderer.At(x, y), kRed)) << w << ": " << x << "," << y;
        for (auto [x, y] : {std::pair{left - 2, top}, std::pair{right + 2, bottom},
                            std::pair{left, top - 2}, std::pair{right, bottom + 2}})
            EXPECT_TRUE(Near(renderer.At(x, y), kBlack)) << w << ": " << x << "," << y;
        // Centred placement adds half the spare width but 0.3 of the spare height: at 1024 × 768
        // the square lands at (212, 116.4).
        const float cx = 20 + (w - 640) * 0.5f, cy = 30 + (h - 480) * 0.3f;
        EXPECT_TRUE(Near(renderer.At(int(cx) + 1, int(std::ceil(cy))), kRed)) << w;
        EXPECT_TRUE(Near(renderer.At(int(cx) + 14, int(cy) + 14), kRed)) << w;
        EXPECT_TRUE(Near(renderer.At(int(cx) - 2, int(cy) + 8), kBlack)) << w;
        EXPECT_TRUE(Near(renderer.At(int(cx) + 8, int(cy) - 2), kBlack)) << w;
        EXPECT_TRUE(Near(renderer.At(1, 1), kBlack));  // the unloaded pack drew nothing
        // The layer has to go before the renderer, which is destroyed at the end of this round.
        ReleaseSpriteLayer();
    }
}

TEST_F(SpriteLayerTest, RotationTurnsAboutTheCentreAndLaterSpritesCoverEarlierOnes) {
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Ready());
    TestTextures textures;
    textures.Solid(60, 32, 8, 0xFFFF0000u);
    textures.Solid(61, 8, 8, 0xFF0000FFu);
    ASSERT_EQ(CreateSpriteLayer(), 0);
    // A 32 × 8 bar turned a quarter about its middle stands 8 wide and 32 tall.
    QueueSprite(60, 200, 100, 1, 1, 16, 4, float(M_PI / 2), 0xFFFFFFFFu);
    QueueSprite(61, 212, 100, 1, 1, 0, 0, 0, 0xFFFFFFFFu);
    Flush();
    // The pivot is (16, 4) inside the bar, so it turns about (216, 104) and then covers x 212 to
    // 219 and y 88 to 119. The points at x 205 and 225 would be red if it had stayed flat.
    EXPECT_TRUE(Near(renderer.At(215, 90), kRed));
    EXPECT_TRUE(Near(renderer.At(215, 117), kRed));
    EXPECT_TRUE(Near(renderer.At(205, 104), kBlack));
    EXPECT_TRUE(Near(renderer.At(225, 104), kBlack));
    // The blue square was queued second and overlaps the middle of the bar, so it shows on top.
    EXPECT_TRUE(Near(renderer.At(215, 104), {0, 0, 255, 255}));
}

TEST_F(SpriteLayerTest, FadedFillsFollowTheColourRoutines) {
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Ready());
    TestTextures textures;
    textures.Solid(int(kWhiteTexture), 32, 32, 0xFFFFFFFFu);
    ASSERT_EQ(CreateSpriteLayer(), 0);
    struct Case {
        uint32_t colour;
        int step;
        Pixel seen;  // over black
    };
    // Over black, the colour seen is the fill colour times its alpha: 0x80 - 16 leaves alpha 0x70,
    // so full red reads back as 0x70.
    const Case cases[] = {
        {0x80FF0000u, -16, {0x70, 0, 0, 255}},
        {0x08FF0000u, -16, {0, 0, 0, 255}},       // saturates to transparent white
        {0xF800FF00u, 16, {255, 255, 255, 255}},  // saturates to opaque white
        {0x40FFFFFFu, 64, {0x80, 0x80, 0x80, 255}},
    };
    for (const Case& c : cases) {
        uint32_t colour = c.colour;
        StepColorAlpha(colour, c.step);
        FillScreen(colour);
        Flush();
        EXPECT_TRUE(Near(renderer.At(320, 240), c.seen)) << std::hex << c.colour;
        // The last pixel of the window shows that the fill reaches the far corner.
        EXPECT_TRUE(Near(renderer.At(639, 479), c.seen)) << std::hex << c.colour;
    }
    uint32_t mixed = 0;
    // A quarter of the way from blue to red: red is 63.75 cut to 63, and blue is 191.25 cut to
    // 191. Both ends are opaque, so the result hides what lies beneath.
    LerpColor(0.25f, 0xFF0000FFu, 0xFFFF0000u, mixed);
    FillScreen(mixed);
    DrawLetterbox();
    Flush();
    EXPECT_TRUE(Near(renderer.At(320, 240), {63, 0, 191, 255}));
    // The letterbox is queued after the fill and so covers it. Its bands take rows 0 to 79 and 400
    // to 479, which is why row 79 is black and row 81 still shows the fill.
    EXPECT_TRUE(Near(renderer.At(320, 40), kBlack));
    EXPECT_TRUE(Near(renderer.At(320, 79), kBlack));
    EXPECT_TRUE(Near(renderer.At(320, 81), {63, 0, 191, 255}));
    EXPECT_TRUE(Near(renderer.At(320, 401), kBlack));
}

TEST_F(SpriteLayerTest, DrawNumberPlacesItsDigitsAtTenPixelsApart) {
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Ready());
    TestTextures textures;
    const uint32_t colours[10] = {0xFF000080u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                  0xFF00FFFFu, 0xFFFF00FFu, 0xFF808080u, 0xFF800000u, 0xFF008000u};
    // Digit d is member 10 + d; a different colour for each tells from a single pixel which digit
    // was drawn.
    for (int d = 0; d < 10; ++d) textures.Solid(10 + d, 32, 32, colours[d]);
    ASSERT_EQ(CreateSpriteLayer(), 0);
    // The last digit starts at 100 - 20 = 80 and the others step back by 10, so the four start at
    // 50, 60, 70 and 80.
    DrawNumber(100, 50, 1234);
    Flush();
    // Each digit is 16 wide and the next covers all but its first 10 columns.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Near(renderer.At(52 + 10 * k, 60), Unpack(colours[1 + k]))) << k;
    // Nothing covers the last digit, so it shows its full width, columns 80 to 95; 97 is just past
    // it.
    EXPECT_TRUE(Near(renderer.At(93, 60), Unpack(colours[4])));
    EXPECT_TRUE(Near(renderer.At(97, 60), kBlack));
    EXPECT_TRUE(Near(renderer.At(48, 60), kBlack));
    EXPECT_TRUE(Near(renderer.At(60, 48), kBlack));
    EXPECT_TRUE(Near(renderer.At(60, 83), kBlack));
}

// A glyph sheet whose "R" cell is white in its left half only, so mirroring shows.
class FontGroupPixelTest : public SpriteLayerTest {
protected:
    void SetUp() override {
        // Set before the sheet is built, because the pixel function reads cell_ while Add runs.
        // The glyph table starts at the space character, code 32.
        cell_ = kFontGlyphRects[0]['R' - 32];
        textures_.Add(50, 256, 256, [this](uint32_t x, uint32_t y) {
            const bool inCell = int(x) >= cell_.x && int(x) < cell_.x + cell_.w / 2 &&
                                int(y) >= cell_.y && int(y) < cell_.y + cell_.h;
            return inCell ? 0xFFFFFFFFu : 0x00000000u;
        });
        ASSERT_EQ(fonts_.Init(16), 1);
        ASSERT_EQ(fonts_.CreateGroup(0, 64, 4), 0);
    }
    void Render() {
        g_d3dDevice->Clear(0, nullptr, platform::gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
        g_d3dDevice->BeginScene();
        fonts_.Render();
        g_d3dDevice->EndScene();
    }
    // Declared first so that it is constructed before the textures and fonts that need its device,
    // and destroyed after them.
    GlRenderer renderer_;
    TestTextures textures_;
    FontGlyphRect cell_{};
    CFontGroupManager fonts_;
};

TEST_F(FontGroupPixelTest, PrintedTextAppearsAndMirroredTextIsMirrored) {
    ASSERT_TRUE(renderer_.Ready());
    const int half = cell_.w / 2;
    // Printed straight after creation, as labels are.
    fonts_.SetPos(100, 100);
    fonts_.SetColor(0xFFFF8000u);
    ASSERT_EQ(fonts_.Print("R"), 0);
    Render();
    // Two columns into the glyph is the white half, tinted by the text colour; three columns past
    // the middle is the empty half.
    EXPECT_TRUE(Near(renderer_.At(102, 116), {255, 128, 0, 255}));
    EXPECT_TRUE(Near(renderer_.At(100 + half + 3, 116), kBlack));
    fonts_.SetVisible(false);
    Render();
    EXPECT_TRUE(Near(renderer_.At(102, 116), kBlack));

    // The mirrored group as the rear-view mirror will draw it: negative x scale.
    fonts_.SetVisible(true);
    // Drops the orange set earlier, so the mirrored glyph is expected in plain white.
    fonts_.ResetStyle();
    fonts_.SetPos(300, 100);
    fonts_.SetScale(-1, 1);
    ASSERT_EQ(fonts_.Print("R"), 0);
    Render();
    // A scale of -1 makes the glyph run left from x = 300: its white half lies just left of 300,
    // its empty half further left, and nothing falls to the right.
    EXPECT_TRUE(Near(renderer_.At(297, 116), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(renderer_.At(300 - half - 3, 116), kBlack));
    EXPECT_TRUE(Near(renderer_.At(302, 116), kBlack));
}

}  // namespace

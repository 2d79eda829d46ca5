// The sprite queue and the overlay pieces, read back from the queue's records.
#include "sprites/sprite_queue.h"

#include <gtest/gtest.h>

#include "app/game_state.h"
#include "sprites/overlay.h"

namespace {

class SpriteQueueTest : public ::testing::Test {
protected:
    // The queue and the screen size are globals, so they are set before each test and put back
    // afterwards.
    void SetUp() override {
        g_spriteCount = 0;
        SetScreen(640, 480);
    }
    void TearDown() override {
        g_spriteCount = 0;
        SetScreen(640, 480);
    }
    static void SetScreen(int w, int h) {
        g_screenWidth = w;
        g_screenHeight = h;
    }
    // Suits unrotated sprites, as it expects a zero centre and rotation. The ASSERT on the index
    // returns from this helper alone; the calling test carries on.
    static void ExpectAt(int index, TextureHandle texture, float x, float y, float sx, float sy,
                         uint32_t colour) {
        ASSERT_LT(index, g_spriteCount);
        const CSpriteRecord& r = g_spriteQueue[index];
        EXPECT_EQ(r.texture, texture) << index;
        EXPECT_FLOAT_EQ(r.x, x) << index;
        EXPECT_FLOAT_EQ(r.y, y) << index;
        EXPECT_FLOAT_EQ(r.scaleX, sx) << index;
        EXPECT_FLOAT_EQ(r.scaleY, sy) << index;
        EXPECT_EQ(r.centreX, 0.0f) << index;
        EXPECT_EQ(r.centreY, 0.0f) << index;
        EXPECT_EQ(r.rotation, 0.0f) << index;
        EXPECT_EQ(r.colour, colour) << index;
    }
};

TEST_F(SpriteQueueTest, RecordsKeepEveryValueInQueueOrder) {
    // The values 1 to 7 all differ, so two fields stored in each other's place would be noticed.
    QueueSprite(0x01000005u, 1, 2, 3, 4, 5, 6, 7, 0x80FFFFFFu);
    QueueSprite(7, 10, 20, 1, 1, 0, 0, 0, 0xFFFFFFFFu);
    ASSERT_EQ(g_spriteCount, 2);
    const CSpriteRecord& r = g_spriteQueue[0];
    EXPECT_EQ(r.texture, 0x01000005u);
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.scaleX, 3);
    EXPECT_EQ(r.scaleY, 4);
    EXPECT_EQ(r.centreX, 5);
    EXPECT_EQ(r.centreY, 6);
    EXPECT_EQ(r.rotation, 7);
    EXPECT_EQ(r.colour, 0x80FFFFFFu);
    EXPECT_EQ(g_spriteQueue[1].texture, 7u);
}

TEST_F(SpriteQueueTest, SpritesPastTheCapacityAreDropped) {
    for (int i = 0; i < kSpriteQueueCapacity + 10; ++i)
        QueueSprite(TextureHandle(i), float(i), 0, 1, 1, 0, 0, 0, 0);
    // The earliest sprites are kept: the last slot still holds number capacity - 1, and the ten
    // queued after it are gone.
    EXPECT_EQ(g_spriteCount, kSpriteQueueCapacity);
    EXPECT_EQ(g_spriteQueue[kSpriteQueueCapacity - 1].texture,
              TextureHandle(kSpriteQueueCapacity - 1));
}

TEST_F(SpriteQueueTest, CentredLayoutAddsHalfTheSurplusAndLiftsByAFifth) {
    QueueSpriteCentred(3, 0, 0, 1, 1, 0, 0, 0, 0xFFFFFFFFu);
    ExpectAt(0, 3, 0, 0, 1, 1, 0xFFFFFFFFu);
    SetScreen(1024, 768);
    QueueSpriteCentred(3, 0, 0, 1, 1, 0, 0, 0, 0xFFFFFFFFu);
    QueueSpriteCentred(3, 100, 50, 1, 1, 0, 0, 0, 0xFFFFFFFFu);
    // The spare space is 384 × 288. Half the width gives 192; the height gives 144 less a fifth of
    // 288, which is 86.4.
    ExpectAt(1, 3, 192, 86.4f, 1, 1, 0xFFFFFFFFu);
    ExpectAt(2, 3, 292, 136.4f, 1, 1, 0xFFFFFFFFu);
}

TEST_F(SpriteQueueTest, FlushWithoutASpriteLayerDrawsNothingAndEmptiesTheQueue) {
    QueueSprite(6, 0, 0, 1, 1, 0, 0, 0, 0xFFFFFFFFu);
    FlushSprites();
    // The queue is emptied even when nothing can be drawn, so sprites don't pile up from frame to
    // frame.
    EXPECT_EQ(g_spriteCount, 0);
}

TEST_F(SpriteQueueTest, DrawNumberEndsTwentyPixelsLeftOfX) {
    DrawNumber(100, 50, 7);
    // The last digit starts 20 left of x, and digit d uses handle 10 + d, so 7 is handle 17 at 80.
    ExpectAt(0, 17, 80, 50, 0.5f, 1, 0xFFFFFFFFu);
    g_spriteCount = 0;
    DrawNumber(100, 50, 1234);
    ASSERT_EQ(g_spriteCount, 4);
    for (int k = 0; k < 4; ++k) ExpectAt(k, 11 + k, 50.0f + 10.0f * k, 50, 0.5f, 1, 0xFFFFFFFFu);
    g_spriteCount = 0;
    DrawNumber(640, 456, -5);
    ASSERT_EQ(g_spriteCount, 2);
    // The sign takes a place of its own, 10 to the left of the digit: 640 - 20 - 10 = 610.
    ExpectAt(0, 22, 610, 456, 0.5f, 1, 0xFFFFFFFFu);  // the minus sign's picture
    ExpectAt(1, 15, 620, 456, 0.5f, 1, 0xFFFFFFFFu);
}

TEST_F(SpriteQueueTest, FillsAndBackgroundsCoverTheScreen) {
    SetScreen(1024, 768);
    const TextureHandle pair[2] = {0x01000000u, 0x01000001u};
    DrawBackground(pair, 0x80FFFFFFu);
    FillScreen(0x40000000u);
    DrawLetterbox();
    ASSERT_EQ(g_spriteCount, 5);
    // 1024 / 640 gives the scale of 1.6, and the second picture starts at 512 × 1.6 = 819.2.
    ExpectAt(0, pair[0], 0, 0, 1.6f, 1.6f, 0x80FFFFFFu);
    ExpectAt(1, pair[1], 819.2f, 0, 1.6f, 1.6f, 0x80FFFFFFu);
    // The white texture is scaled as 32 pixels square: 1024 / 32 = 32 and 768 / 32 = 24. A
    // letterbox band of scale 4 is 128 high, so the lower one starts at 768 - 128 = 640.
    ExpectAt(2, kWhiteTexture, 0, 0, 32, 24, 0x40000000u);
    ExpectAt(3, kWhiteTexture, 0, 0, 32, 4, 0xFF000000u);
    ExpectAt(4, kWhiteTexture, 0, 640, 32, 4, 0xFF000000u);
}

}  // namespace

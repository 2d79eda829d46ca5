/*
 * Drives the sprite menu, the wheel menu and the reveal one step at a time and checks what they
 * queue for drawing. Input or Update moves the state on by a step, Draw turns that state into
 * sprite records, and the tests read position, colour and rotation back from the shared queue. The
 * queue grows with each draw, so the helpers empty it before they draw. Both menus return -1 from
 * Input until an item is decided and its index after that.
 */
#include <cmath>

#include "frontend/widgets/menu_reveal.h"
#include "frontend/widgets/menu_style.h"
#include "frontend/widgets/sprite_menu.h"
#include "frontend/widgets/wheel_menu.h"
#include "support/menu_fixture.h"

namespace {

using PictureMenuTest = MenuFixture;

constexpr float kDegree = 3.14159265358979f / 180.0f;

// Each item is x, y, its picture and its highlight; -1 marks a picture that is missing and is not
// queued.
const SpriteMenuItem kSpriteItems[3] = {{100, 50, 10, 11}, {100, 90, 12, -1}, {100, 130, -1, 15}};

// The colour the highlight picture of item 0 was queued in.
uint32_t FirstHighlight(const CSpriteMenu& menu) {
    // Emptied first, so the record found comes from this draw and not from an earlier step.
    g_spriteCount = 0;
    menu.Draw();
    for (const CSpriteRecord& r : QueuedSprites())
        if (r.texture == 11) return r.colour;
    ADD_FAILURE() << "no highlight queued";
    return 0;
}

TEST_F(PictureMenuTest, SpriteMenuHighlightRisesBy16AndFallsBy24) {
    CSpriteMenu menu;
    menu.SetItems(3, kSpriteItems);
    for (int step = 1; step <= 16; ++step) {
        Hold({});
        EXPECT_EQ(menu.Input(), -1);
        // The highlight gains 16 a step; the 16th step would make 256 and is held at 255.
        EXPECT_EQ(Alpha(FirstHighlight(menu)), step < 16 ? 16u * step : 255u) << step;
    }
    EXPECT_EQ(FirstHighlight(menu), kOpaqueWhite);
    Hold({kKeyDown});
    menu.Input();
    EXPECT_EQ(menu.GetCursor(), 1);
    EXPECT_TRUE(Played(kSoundCursorMove));
    // Input fades by the cursor as it stood before the move, so item 0 loses its first 24 in the
    // next step: 255 - 24 = 231.
    EXPECT_EQ(Alpha(FirstHighlight(menu)), 255u);  // faded before the move
    Hold({});
    menu.Input();
    EXPECT_EQ(Alpha(FirstHighlight(menu)), 231u);
    // Ten more steps would take off 240, more than the 231 left, so the alpha must stop at zero
    // and not wrap round.
    for (int step = 0; step < 10; ++step) menu.Input();
    EXPECT_EQ(FirstHighlight(menu), kClearWhite);
}

TEST_F(PictureMenuTest, SpriteMenuWrapsUpTestsFirstAndReturnsTheCursorOnDecide) {
    CSpriteMenu menu;
    menu.SetItems(3, kSpriteItems);
    // Up and Down together would cancel out if both were obeyed; ending on item 2 shows that Up
    // wins and Down is skipped.
    Press({kKeyUp, kKeyDown});
    EXPECT_EQ(menu.Input(), -1);
    EXPECT_EQ(menu.GetCursor(), 2);
    Press({kKeyDown});
    menu.Input();
    EXPECT_EQ(menu.GetCursor(), 0);
    // The move is made before the decision, so Input returns the new item 1 and not item 0.
    Press({kKeyDown, kKeyReturn});
    EXPECT_EQ(menu.Input(), 1);
    // SetCursor wraps like the keys do: -1 goes to the last item and 3, one past the end, to the
    // first.
    for (const auto& [set, expected] : {std::pair{-1, 2}, {3, 0}, {1, 1}}) {
        menu.SetCursor(set);
        EXPECT_EQ(menu.GetCursor(), expected) << set;
    }
}

TEST_F(PictureMenuTest, OneItemSpriteMenuPlaysTheCursorSoundAndStays) {
    CSpriteMenu menu;
    menu.SetItems(1, kSpriteItems);
    for (uint8_t key : {kKeyUp, kKeyDown}) {
        ClearQueues();
        Press({key});
        menu.Input();
        EXPECT_EQ(menu.GetCursor(), 0);
        EXPECT_TRUE(Played(kSoundCursorMove));
    }
}

TEST_F(PictureMenuTest, SpriteMenuDrawsCentredOrScaledSkippingMissingPictures) {
    SetScreen(1024, 768);
    CSpriteMenu menu;
    menu.SetItems(3, kSpriteItems);
    menu.Draw();
    std::vector<CSpriteRecord> sprites = QueuedSprites();
    // Three items have six pictures, of which two are missing. A highlight at zero alpha is queued
    // all the same, so the order is 10, 11, 12, 15.
    ASSERT_EQ(sprites.size(), 4u);
    EXPECT_EQ(sprites[0].texture, 10u);
    EXPECT_EQ(sprites[0].colour, kOpaqueWhite);
    EXPECT_EQ(sprites[1].texture, 11u);
    EXPECT_EQ(sprites[1].colour, kClearWhite);
    EXPECT_FLOAT_EQ(sprites[0].x, 100 + 192);
    EXPECT_FLOAT_EQ(sprites[0].y, 50 + 144 - 57.6f);
    EXPECT_FLOAT_EQ(sprites[0].scaleX, 1.0f);
    EXPECT_EQ(sprites[3].texture, 15u);

    g_spriteCount = 0;
    menu.DrawScaled();
    sprites = QueuedSprites();
    ASSERT_EQ(sprites.size(), 4u);
    // DrawScaled multiplies both place and size by 1024 / 640 = 1.6, so item 1 at (100, 90) lands
    // on (160, 144), where Draw keeps the size and shifts.
    EXPECT_FLOAT_EQ(sprites[2].x, 160.0f);
    EXPECT_FLOAT_EQ(sprites[2].y, 144.0f);
    EXPECT_FLOAT_EQ(sprites[2].scaleX, 1.6f);
    EXPECT_FLOAT_EQ(sprites[2].scaleY, 1.6f);
}

const PictureItem kWheelItems[4] = {{10, 20, 100}, {11, 21, 101}, {12, 22, 102}, {13, 23, 103}};
const float kOffsets[4] = {1, 2, 3, 4};

struct WheelRecord {
    uint32_t texture;
    float degrees;
};

std::vector<WheelRecord> WheelDraw(const CWheelMenu& wheel) {
    g_spriteCount = 0;
    wheel.Draw();
    std::vector<WheelRecord> records;
    for (const CSpriteRecord& r : QueuedSprites())
        records.push_back({r.texture, std::round(-r.rotation / kDegree)});
    return records;
}

void ExpectWheel(const std::vector<WheelRecord>& got, const std::vector<WheelRecord>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].texture, expected[i].texture) << i;
        EXPECT_FLOAT_EQ(got[i].degrees, expected[i].degrees) << i;
    }
}

TEST_F(PictureMenuTest, WheelDrawsTheItemAcrossTheWrapAsTheCursorsNeighbour) {
    CWheelMenu wheel;
    wheel.SetItems(4, kWheelItems, kOffsets);
    // The cursor's item rests at 360, and items further on sit 10 degrees less apiece. The last
    // item is the neighbour before the first, so it stands at 370 and not at 330.
    ExpectWheel(WheelDraw(wheel), {{100, 360}, {101, 350}, {102, 340}, {103, 370}});

    Hold({kKeyUp});  // to the last item; the wheel then turns for five steps
    wheel.Input();
    ASSERT_EQ(wheel.GetCursor(), 3);
    // The cursor has moved but the wheel has not caught up: all four items are 10 degrees short of
    // their resting angles, item 3 at 370 on its way to 360.
    ExpectWheel(WheelDraw(wheel), {{101, 390}, {102, 380}, {103, 370}, {100, 360}});
    for (int step = 0; step < 5; ++step) {
        Press({kKeyUp});
        wheel.Input();
    }
    EXPECT_EQ(wheel.GetCursor(), 3) << "no move while the wheel turns";
    ExpectWheel(WheelDraw(wheel), {{101, 380}, {102, 370}, {103, 360}, {100, 350}});

    SetScreen(1280, 960);
    g_spriteCount = 0;
    wheel.Draw();
    // The first record is item 1, at (11, 21) doubled by 1280 / 640. Its centre stays in texture
    // units: its own offset 2 plus 164, with no scaling.
    EXPECT_FLOAT_EQ(g_spriteQueue[0].x, 22.0f);
    EXPECT_FLOAT_EQ(g_spriteQueue[0].y, 42.0f);
    EXPECT_FLOAT_EQ(g_spriteQueue[0].scaleX, 2.0f);
    EXPECT_FLOAT_EQ(g_spriteQueue[0].centreX, -(2 + 164.0f));
    EXPECT_FLOAT_EQ(g_spriteQueue[0].centreY, 32.0f);
}

TEST_F(PictureMenuTest, OneItemWheelDrawsItsItemOnce) {
    CWheelMenu wheel;
    wheel.SetItems(1, kWheelItems, kOffsets);
    // A lone item is also its own neighbour across the wrap. It rests at the neighbour's 370 and
    // must be queued once, which ExpectWheel checks through the size.
    ExpectWheel(WheelDraw(wheel), {{100, 370}});
    Hold({kKeyDown});
    wheel.Input();
    EXPECT_TRUE(Played(kSoundCursorMove));
    ExpectWheel(WheelDraw(wheel), {{100, 360}});
}

TEST_F(PictureMenuTest, WheelFadesBy24And48AndDecidesWhileTurning) {
    CWheelMenu wheel;
    wheel.SetItems(4, kWheelItems, kOffsets);
    for (int step = 0; step < 11; ++step) {
        Hold({});
        wheel.Input();
    }
    WheelDraw(wheel);
    EXPECT_EQ(g_spriteQueue[0].colour, kOpaqueWhite);  // 24 x 11 saturates
    EXPECT_EQ(g_spriteQueue[1].colour, kClearWhite);
    Press({kKeyDown});
    EXPECT_EQ(wheel.Input(), -1);
    Press({kKeyReturn});
    EXPECT_EQ(wheel.Input(), 1) << "decided while the wheel still turns";
    WheelDraw(wheel);
    // Two steps have passed but a single fade shows, since the step that moved the cursor still
    // faded for the old item. Item 0 is down 48 and item 1 up 24.
    EXPECT_EQ(Alpha(g_spriteQueue[0].colour), 255u - 48);
    EXPECT_EQ(Alpha(g_spriteQueue[1].colour), 24u);
}

TEST_F(PictureMenuTest, RevealStartsAnItemEvery7StepsAndReportsDone) {
    const PictureItem captions[5] = {{0, 0, 1}, {0, 30, 2}, {0, 60, 3}, {0, 90, 4}, {0, 120, 5}};
    for (int count : {1, 5}) {
        CMenuReveal reveal;
        reveal.SetItems(count, captions);
        int calls = 0;
        // Zero means not seen yet, which works because calls is at least 1 when it is stored.
        int firstVisible[5] = {};
        while (reveal.Update() == -1) {
            ++calls;
            g_spriteCount = 0;
            reveal.Draw();
            for (int i = 0; i < count; ++i)
                if (!firstVisible[i] && Alpha(g_spriteQueue[i].colour) > 0) firstVisible[i] = calls;
        }
        // The loop ends on the call that reports done, which is not counted: 6 calls for one item
        // and 34 for five. The fifth item starts 4 * 7 = 28 steps after the first.
        EXPECT_EQ(calls, 7 * count - 1) << count;
        if (count == 5) {
            EXPECT_EQ(firstVisible[0], 1);
            EXPECT_EQ(firstVisible[4] - firstVisible[0], 28);
        }
        // The loop used up the first report of done; a further call must repeat it and not start
        // again.
        EXPECT_EQ(reveal.Update(), 1);
    }
}

}  // namespace

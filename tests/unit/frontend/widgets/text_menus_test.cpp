/*
 * Drives a selector and a list one step at a time and checks the cursor, slide offset, sounds,
 * label alphas and printed text that result. A test queues keys with Press or Hold, calls Input,
 * then reads the widget back or draws it through Drawn, which returns the strings that reached the
 * font group. Fades and slides advance by calls, not by time, so the loop counts in the tests are
 * the lengths of those movements.
 */
#include "frontend/widgets/list_menu.h"
#include "frontend/widgets/menu_style.h"
#include "frontend/widgets/selector.h"
#include "support/menu_fixture.h"

namespace {

class TextMenuTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        group_ = fonts_.CreateGroup(0, 256, 32);
    }
    // Sets up labels in the screens' text colour and a font group.
    void Prepare(CTextItems& widget, int count) {
        widget.SetLabels(count, kLabels);
        widget.SetItemColor(kMenuTextColour, -1);
        widget.SetFontGroup(group_);
    }
    // Selecting the group and resetting the style keeps an earlier draw's settings out of this
    // one. Strings do not pile up between calls: one test below gets 1, 2 and then 0 from three
    // draws.
    std::vector<PrintedString> Drawn(const CSelector& s) {
        fonts_.SelectGroup(group_);
        fonts_.ResetStyle();
        s.Draw();
        return Prints(group_);
    }
    std::vector<PrintedString> Drawn(const CListMenu& l) {
        fonts_.SelectGroup(group_);
        fonts_.ResetStyle();
        l.Draw();
        return Prints(group_);
    }

    static constexpr MenuLabel kLabels[4] = {"LOW", "MIDDLE", "HIGH", "EXIT"};
    int group_ = -1;
};

// This colour has no alpha of its own, so an expected value is built by adding the top byte.
constexpr uint32_t kBase = kMenuTextColour;

TEST_F(TextMenuTest, CurrentLabelClimbsBy8ToFullAndTheOthersFallBy16) {
    CSelector selector;
    Prepare(selector, 3);
    for (int step = 1; step <= 32; ++step) {
        Hold({});
        selector.Input(SelectorMode::kRightForward);
        const uint32_t shown = selector.Item(0).shownColour;
        EXPECT_EQ(shown & 0x00FFFFFFu, kBase) << step;
        // Step 31 gives 248. Step 32 would give 256, which no longer fits the top byte, so it is
        // held at 255.
        EXPECT_EQ(Alpha(shown), step < 32 ? 8u * step : 255u) << step;
    }
    Press({kKeyRight});
    selector.Input(SelectorMode::kRightForward);
    ASSERT_EQ(selector.GetCursor(), 1);
    EXPECT_TRUE(Played(kSoundCursorMove));
    // The step that moved the cursor left label 0 at 255. The fall starts with the next one: 255 -
    // 16 = 239, then 223.
    for (uint32_t alpha : {239u, 223u}) {
        Hold({});
        selector.Input(SelectorMode::kRightForward);
        EXPECT_EQ(Alpha(selector.Item(0).shownColour), alpha);
    }
    // Fourteen steps take 223 down to 0; the rest show that the alpha stops there without
    // borrowing from the colour bytes.
    for (int step = 0; step < 20; ++step) selector.Input(SelectorMode::kRightForward);
    EXPECT_EQ(selector.Item(0).shownColour, kBase);
}

TEST_F(TextMenuTest, InactiveSelectorSettlesAt3FAndListItemsAt2F) {
    CSelector selector;
    Prepare(selector, 2);
    for (int step = 0; step < 32; ++step) selector.Input(SelectorMode::kFixed);
    ASSERT_EQ(selector.Item(0).shownColour, kBase | 0xFF000000u);
    selector.SetActive(true);
    selector.FadeInactive();
    EXPECT_EQ(Alpha(selector.Item(0).shownColour), 0xFFu) << "active: untouched";
    selector.SetActive(false);
    for (int step = 0; step < 20; ++step) selector.FadeInactive();
    EXPECT_EQ(selector.Item(0).shownColour, kBase + 0x3F000000u);

    CListMenu list(true);
    Prepare(list, 3);
    list.SetIndex(2);
    for (int step = 0; step < 32; ++step) list.Input(true);
    list.SetIndex(0);
    std::vector<uint32_t> alphas;
    // SetIndex moved the cursor outside Input, so the first call already fades, from 0xFF to 0xEF.
    // The 13th reaches 0x2F, as 13 * 16 = 208, and the 14th must stay there.
    for (int step = 0; step < 14; ++step) {
        list.Input(true);
        alphas.push_back(Alpha(list.Item(2).shownColour));
        EXPECT_EQ(Alpha(list.Item(1).shownColour), 0x2Fu);  // low items jump up to 0x2F
    }
    EXPECT_EQ(alphas.front(), 0xEFu);
    EXPECT_EQ(alphas.back(), 0x2Fu);
    EXPECT_EQ(list.Item(2).shownColour, kBase + 0x2F000000u);
}

TEST_F(TextMenuTest, SelectorStopsAtItsEndsAndIgnoresMovesWhileSliding) {
    struct Case {
        SelectorMode mode;
        uint8_t forward, back;
    };
    for (const Case& c : {Case{SelectorMode::kRightForward, kKeyRight, kKeyLeft},
                          Case{SelectorMode::kLeftForward, kKeyLeft, kKeyRight}}) {
        // Otherwise the first case's cursor sound would still be queued when the second case
        // checks for silence.
        ClearQueues();
        CSelector selector;
        Prepare(selector, 3);
        Press({c.back});
        selector.Input(c.mode);
        EXPECT_EQ(selector.GetCursor(), 0) << "no wrap at the start";
        EXPECT_FALSE(Played(kSoundCursorMove));
        Press({c.forward});
        selector.Input(c.mode);
        EXPECT_EQ(selector.GetCursor(), 1);
        EXPECT_EQ(selector.Slide(), 10);
        // The slide of 10 runs out in five calls. Presses made meanwhile are dropped, not saved
        // up, so the cursor is still at 1 afterwards.
        for (int step = 0; step < 5; ++step) {
            Press({c.forward});
            EXPECT_EQ(selector.Input(c.mode), -1);
            EXPECT_EQ(selector.GetCursor(), 1) << "sliding";
        }
        EXPECT_EQ(selector.Slide(), 0);
        Press({c.forward});
        selector.Input(c.mode);
        for (int step = 0; step < 5; ++step) selector.Input(c.mode);
        Press({c.forward, kKeyReturn});
        EXPECT_EQ(selector.Input(c.mode), 2) << "no wrap at the end; decide still counts";
    }
    CSelector fixed;
    Prepare(fixed, 3);
    Press({kKeyRight});
    fixed.Input(SelectorMode::kFixed);
    Press({kKeyLeft});
    fixed.Input(SelectorMode::kFixed);
    // One check covers both keys: had either of them counted as forward, the cursor would now
    // stand at 1, because a press back would be ignored during the slide.
    EXPECT_EQ(fixed.GetCursor(), 0);
}

TEST_F(TextMenuTest, SelectorPrintsThePreviousLabelOnlyWhileActive) {
    SetScreen(1280, 960);
    CSelector selector;
    Prepare(selector, 3);
    selector.SetItemPos(300, 100, -1);
    selector.SetItemSpacing(kMenuTextSpacing, -1);
    Press({kKeyRight});
    selector.Input(SelectorMode::kRightForward);
    std::vector<PrintedString> prints = Drawn(selector);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].text, "MIDDLE");
    selector.SetActive(true);
    prints = Drawn(selector);
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[1].text, "LOW");
    // Positions are given for a 640x480 layout and doubled here; the spacing is passed on
    // unscaled.
    EXPECT_FLOAT_EQ(prints[0].x, 600.0f);
    EXPECT_FLOAT_EQ(prints[0].y, 200.0f);
    EXPECT_FLOAT_EQ(prints[0].scaleX, 2.0f);
    EXPECT_FLOAT_EQ(prints[0].spacing, kMenuTextSpacing);
    EXPECT_EQ(prints[0].colour, selector.Item(1).shownColour);

    selector.SetFontGroup(-1);
    EXPECT_TRUE(Drawn(selector).empty()) << "no group, no text";
}

TEST_F(TextMenuTest, ListWrapsBothWaysAndALockedListNeverMoves) {
    for (bool vertical : {true, false}) {
        CListMenu list(vertical);
        Prepare(list, 4);
        const uint8_t back = vertical ? kKeyUp : kKeyLeft;
        const uint8_t next = vertical ? kKeyDown : kKeyRight;
        Press({back});
        EXPECT_EQ(list.Input(false), -1);
        EXPECT_EQ(list.GetListCursor(), 3);
        EXPECT_EQ(list.Slide(), 10);
        for (int step = 0; step < 5; ++step) list.Input(false);
        Press({next});
        list.Input(false);
        EXPECT_EQ(list.GetListCursor(), 0);
        // The sign gives the direction, +10 for back and -10 for next, even across the wrap from 3
        // to 0.
        EXPECT_EQ(list.Slide(), -10);
        for (int step = 0; step < 5; ++step) list.Input(false);

        ClearQueues();
        Press({next, kKeyReturn});
        // The lock swallows the decision too: the result is -1 although Return is pressed.
        EXPECT_EQ(list.Input(true), -1);
        EXPECT_EQ(list.GetListCursor(), 0);
        EXPECT_FALSE(Played(kSoundCursorMove));
        Press({kKeyReturn});
        EXPECT_EQ(list.Input(false), 0);
    }
    CListMenu wrongAxis(true);
    Prepare(wrongAxis, 4);
    Press({kKeyRight});
    wrongAxis.Input(false);
    EXPECT_EQ(wrongAxis.GetListCursor(), 0) << "a column ignores left and right";
}

TEST_F(TextMenuTest, InactiveListPrintsOnlyItsCurrentItemGreyed) {
    CListMenu list(true);
    Prepare(list, 4);
    // An index past the four items goes to 0, not to 6 % 4 = 2.
    list.SetIndex(6);
    EXPECT_EQ(list.GetListCursor(), 0) << "wrapped";
    list.SetIndex(2);
    std::vector<PrintedString> prints = Drawn(list);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].text, "HIGH");
    EXPECT_EQ(prints[0].colour, 0x7F7F7F7Fu);
    list.SetActive(true);
    prints = Drawn(list);
    ASSERT_EQ(prints.size(), 4u);
    EXPECT_EQ(prints[3].text, "EXIT");
    EXPECT_EQ(prints[3].colour, kBase);

    list.Reset();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Item(0).text[0], '\0');
    EXPECT_EQ(list.Item(0).shownColour, kClearWhite);
    EXPECT_FLOAT_EQ(list.Item(0).spacing, -4.0f);
    EXPECT_TRUE(Drawn(list).empty());
}

}  // namespace

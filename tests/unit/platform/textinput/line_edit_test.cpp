/*
 * Drives the one-line editor directly, without SDL, and checks its text, selection, commit and
 * cancel results. The main test plays a table of typed texts and key presses, each case on a fresh
 * editor that must be activated before it takes input. The others cover input that is ignored, the
 * limit on compositions and the CP932 scanning beneath it. Sizes and positions are bytes, yet no
 * edit may split a double-byte character.
 */
#include "platform/textinput/line_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::EditKey;
using platform::LineEdit;

// "日本語" in CP932.
const std::string kNihongo = "\x93\xFA\x96\x7B\x8C\xEA";

// One input to the editor: text counts only for kType, key only for the other two kinds, so the
// default Enter is never pressed by a typing step.
struct Step {
    enum Kind { kType, kKey, kShiftKey } kind;
    std::string text;
    EditKey key = EditKey::Enter;
};
Step Type(std::string text) { return {Step::kType, std::move(text)}; }
Step Key(EditKey key) { return {Step::kKey, "", key}; }
Step ShiftKey(EditKey key) { return {Step::kShiftKey, "", key}; }

// The state expected after the last step. Equal selStart and selEnd mean a bare caret, and an
// empty committed means that no line is waiting.
struct EditCase {
    const char* name;
    std::vector<Step> steps;
    std::string text;
    size_t selStart, selEnd;
    std::string committed;
    bool cancel;
};

TEST(LineEdit, KeysAndLimitsAsTheEditLineHadThem) {
    const std::string full64(64, 'a');
    // One byte short of the capacity of 64, so a single byte fits (64) and a double-byte character
    // does not (65).
    const std::string bytes63(63, 'b');
    // A paste is cut to what fits: after 61 bytes there is room for 3, so one character of two
    // bytes goes in and the line ends at 63. Typing over a selection removes it first: "hello"
    // loses "lo", and 3 + 6 bytes put the caret at 9. Escape works in stages, one per press: it
    // drops the selection with the caret at its start, then empties the text, then cancels.
    const EditCase cases[] = {
        {"Escape collapses a selection first",
         {Type("abc"), ShiftKey(EditKey::Left), Key(EditKey::Escape)}, "abc", 2, 2, "", false},
        {"a second Escape empties the field",
         {Type("abc"), ShiftKey(EditKey::Left), Key(EditKey::Escape), Key(EditKey::Escape)},
         "", 0, 0, "", false},
        {"a third Escape cancels",
         {Type("abc"), ShiftKey(EditKey::Left), Key(EditKey::Escape), Key(EditKey::Escape),
          Key(EditKey::Escape)},
         "", 0, 0, "", true},
        {"Escape leaves a committed line alone",
         {Type("abc"), Key(EditKey::Enter), Key(EditKey::Escape)}, "", 0, 0, "abc", false},
        {"Tab with text empties it and cancels", {Type("abc"), Key(EditKey::Tab)}, "", 0, 0, "",
         true},
        {"Enter commits exactly 64 bytes", {Type(full64), Key(EditKey::Enter)}, "", 0, 0, full64,
         false},
        {"Enter on an empty line ends the input", {Key(EditKey::Enter)}, "", 0, 0, "", true},
        {"a 65th byte is refused", {Type(full64), Type("z")}, full64, 64, 64, "", false},
        {"a double-byte character at byte 63 is refused", {Type(bytes63), Type(kNihongo)},
         bytes63, 63, 63, "", false},
        {"a single byte still fits at byte 63", {Type(bytes63), Type("z")}, bytes63 + "z", 64, 64,
         "", false},
        {"Backspace takes a whole double-byte character", {Type("a" + kNihongo), Key(EditKey::Backspace)},
         'a' + kNihongo.substr(0, 4), 5, 5, "", false},
        {"Left steps over a double-byte character", {Type(kNihongo), Key(EditKey::Left)}, kNihongo,
         4, 4, "", false},
        {"Delete after Home takes the first character",
         {Type(kNihongo), Key(EditKey::Home), Key(EditKey::Delete)}, kNihongo.substr(2), 0, 0, "",
         false},
        {"Right after Home steps two bytes",
         {Type(kNihongo), Key(EditKey::Home), Key(EditKey::Right)}, kNihongo, 2, 2, "", false},
        {"Shift+Left selects a whole character", {Type("x" + kNihongo), ShiftKey(EditKey::Left)},
         "x" + kNihongo, 5, 7, "", false},
        {"Shift+Home selects to the start", {Type("abc"), ShiftKey(EditKey::Home)}, "abc", 0, 3, "",
         false},
        {"typing replaces the selection",
         {Type("hello"), ShiftKey(EditKey::Left), ShiftKey(EditKey::Left), Type(kNihongo)},
         "hel" + kNihongo, 9, 9, "", false},
        {"Left with a selection collapses to its start",
         {Type("abcd"), ShiftKey(EditKey::Left), ShiftKey(EditKey::Left), Key(EditKey::Left)},
         "abcd", 2, 2, "", false},
        {"a long paste is cut on a character",
         {Type(std::string(61, 'c')), Type(kNihongo)}, std::string(61, 'c') + kNihongo.substr(0, 2),
         63, 63, "", false},
        {"select all then type", {Type("abc"), Key(EditKey::SelectAll), Type("z")}, "z", 1, 1, "",
         false},
    };
    for (const EditCase& c : cases) {
        LineEdit edit(64);
        edit.Activate();
        for (const Step& step : c.steps) {
            if (step.kind == Step::kType) edit.Type(step.text);
            else edit.Press(step.key, step.kind == Step::kShiftKey);
        }
        EXPECT_EQ(edit.Text(), c.text) << c.name;
        EXPECT_EQ(edit.SelStart(), c.selStart) << c.name;
        EXPECT_EQ(edit.SelEnd(), c.selEnd) << c.name;
        // Taken only after the text and selection checks, so those see the editor just as the
        // steps left it.
        EXPECT_EQ(edit.TakeCommitted(), c.committed) << c.name;
        EXPECT_EQ(edit.ConsumeCancel(), c.cancel) << c.name;
        EXPECT_FALSE(edit.ConsumeCancel()) << c.name << ": the cancel is signalled once";
    }
}

TEST(LineEdit, InactiveOrComposingIgnoresInput) {
    LineEdit edit(64);
    // Dropped for good, not held back: the text after Activate starts from empty.
    edit.Type("abc");
    EXPECT_EQ(edit.Text(), "");
    edit.Activate();
    edit.Type("ab");
    // While a composition is open, Backspace must not take the b and Enter must not commit.
    edit.Compose(kNihongo, 2, 0, 4);
    edit.Press(EditKey::Backspace, false);
    edit.Press(EditKey::Enter, false);
    EXPECT_EQ(edit.Text(), "ab") << "the input method owns the keys while composing";
    EXPECT_EQ(edit.TakeCommitted(), "");
    edit.Deactivate();
    // Deactivating throws away an unfinished composition; it is not turned into text.
    EXPECT_EQ(edit.Composition(), "");
}

TEST(LineEdit, CompositionKeepsAtMost128BytesOnACharacter) {
    LineEdit edit(64);
    edit.Activate();
    std::string long_;
    for (int i = 0; i < 70; ++i) long_ += "\x82\xA0";  // 140 bytes of "あ"
    // The leading x moves every character to an odd offset, so the limit of 128 falls inside one:
    // 1 + 63 * 2 = 127 bytes fit. Without it, 64 characters would fill 128 exactly. The cursor of
    // 200 and the clause reaching to 300 lie past the end and must be pulled back to 127.
    edit.Compose("x" + long_, 200, 1, 300);
    EXPECT_EQ(edit.Composition().size(), 127u) << "128 would cut a character";
    EXPECT_EQ(edit.CompositionAttributes().size(), 127u);
    EXPECT_EQ(edit.CompositionAttributes()[0], 0);
    EXPECT_EQ(edit.CompositionAttributes()[126], 1);
    EXPECT_EQ(edit.CompositionCursor(), 127u);
}

TEST(LineEdit, CharacterBoundariesOfCp932) {
    // Whole characters end at 2, 4 and 6; the last end within 5 is 4.
    EXPECT_EQ(platform::FittingPrefix(kNihongo, 5), 4u);
    EXPECT_EQ(platform::FittingPrefix("a\x93", 2), 2u) << "a cut lead byte counts as one";
    // A trail byte in the lead range (0x96 0x7B then 0x8C) is not taken for a lead byte.
    EXPECT_EQ(platform::FittingPrefix("\x8C\x95\x8C\xEA", 3), 2u);
    EXPECT_TRUE(platform::IsCp932LeadByte(0x81));
    EXPECT_TRUE(platform::IsCp932LeadByte(0xE0));
    // 0xA0 lies in the gap between the two lead ranges, 0x81 to 0x9F and 0xE0 to 0xFC.
    EXPECT_FALSE(platform::IsCp932LeadByte(0xA0));
    EXPECT_FALSE(platform::IsCp932LeadByte('a'));
}

}  // namespace

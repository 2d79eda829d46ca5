/*
 * Checks the chat line's text input from typed keys and composition events through to the texts
 * that reach a recording device. The fixture swaps the global screen width, device and sprite for
 * its own and puts them back afterwards. Input goes into the edit, DrawLine queues the pieces of
 * the line, and DrawAllText sends them out between the sprite's Begin and End. Positions are
 * counted in bytes, 8 pixels each at font height 16. The last test works on the batch alone, to
 * pin its limits.
 */
#include "net/lobby/text_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/game_state.h"
#include "platform/gfx/x/sprite.h"
#include "platform/textinput/ime.h"
#include "platform/textinput/ime_events.h"
#include "render/renderer.h"
#include "sprites/sprite_queue.h"
#include "support/recorded_device.h"

namespace {

using platform::EditKey;
using Placed = std::tuple<std::string, int32_t, uint32_t>;  // text, x, colour

// Colours are 0xAARRGGBB, all three opaque: white for plain text, yellow for a composition and
// pink for selected text.
constexpr uint32_t kWhite = 0xFFFFFFFF, kYellow = 0xFFFFFF00, kPink = 0xFFFF8080;

// The text input of a 1024 × 768 game on the recording device, its line at (50, 300).
class TextInputRecords : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth_ = g_screenWidth;
        g_screenWidth = 1024;
        g_d3dDevice = device_.Get();
        ASSERT_EQ(platform::gfx::CreateSprite(device_.Get(), &g_sprite), platform::gfx::kOk);
        // No real window is needed: the edit only hooks the window layer's events.
        ASSERT_TRUE(GetTextInput().Create(nullptr, FakeWindow()));
        GetTextInput().BeginInput();
    }
    void TearDown() override {
        // The input is destroyed while the sprite and device globals are still set; only then are
        // they cleared.
        GetTextInput().Destroy();
        g_sprite->Release();
        g_sprite = nullptr;
        g_d3dDevice = nullptr;
        g_screenWidth = savedWidth_;
    }
    static platform::WindowHandle FakeWindow() {
        // Static, so the handle's address is not null and stays valid for as long as the input
        // holds it.
        static int stand_in;
        return reinterpret_cast<platform::WindowHandle>(&stand_in);
    }
    platform::LineEdit& Edit() { return *platform::GetImeEdit(); }
    // The line as drawn this frame.
    std::vector<Placed> Drawn() {
        // The device keeps the texts of earlier calls, so only those past this count belong to the
        // current frame.
        const size_t before = device_->Texts().size();
        GetTextInput().DrawLine();
        g_sprite->Begin(platform::gfx::kSpriteAlphaBlend);
        GetTextInput().DrawAllText();
        g_sprite->End();
        std::vector<Placed> placed;
        for (size_t i = before; i < device_->Texts().size(); ++i) {
            const auto& t = device_->Texts()[i];
            placed.emplace_back(t.text, t.rect.left, t.colour);
        }
        return placed;
    }

    RecordedDevice device_;
    int32_t savedWidth_ = 0;
};

TEST(TextInputHeight, ByBackBufferWidth) {
    // Widths sit on both sides of each step, so a limit that is off by one shows: 799 still gives
    // 12 and 800 gives 14. Nothing changes at 640.
    const std::pair<int32_t, int32_t> cases[] = {{639, 12}, {640, 12},  {799, 12},  {800, 14},
                                                 {1023, 14}, {1024, 16}, {1279, 16}, {1280, 18},
                                                 {1599, 18}, {1600, 20}};
    for (const auto& [width, height] : cases) EXPECT_EQ(TextInputFontHeight(width), height) << width;
}

TEST_F(TextInputRecords, CaretAfterTenBytesAt1024) {
    EXPECT_EQ(GetTextInput().FontHeight(), 16);
    Edit().Type("0123456789");
    // The caret stands 3 pixels left of the byte it precedes: 10 bytes * 8 - 3 = 77.
    const std::vector<Placed> expected = {{"0123456789", 50, kWhite}, {"|", 50 + 77, kWhite}};
    EXPECT_EQ(Drawn(), expected);
    const auto& rect = device_->Texts().front().rect;
    EXPECT_EQ(rect.top, 300);
    // The rectangle allows 9 pixels a byte, one more than the 8 by which positions advance, so it
    // is 90 wide while the text advances 80.
    EXPECT_EQ(rect.right - rect.left, 10 * (16 / 2 + 1));
    EXPECT_EQ(rect.bottom - rect.top, 16);
}

TEST_F(TextInputRecords, SelectionIsPink) {
    // Drawn every frame, as the lobby does: the caret follows the end that moved.
    Edit().Type("abcdef");
    Edit().Press(EditKey::Left, false);
    Drawn();
    Edit().Press(EditKey::Left, true);
    Drawn();
    Edit().Press(EditKey::Left, true);
    // The caret moves from 6 to 5 without selecting, then two selecting steps take it to 3. Bytes
    // 3 and 4, "de", are selected, and the caret is drawn at 50 + 24 - 3 = 71.
    const std::vector<Placed> expected = {
        {"abc", 50, kWhite}, {"de", 50 + 3 * 8, kPink}, {"f", 50 + 5 * 8, kWhite},
        {"|", 50 + 3 * 8 - 3, kWhite}};
    EXPECT_EQ(Drawn(), expected);
}

TEST_F(TextInputRecords, TheThreeCompositionPlacements) {
    // "にほんご", cursor and target clause at its third character.
    const std::string nihongo = "\x82\xC9\x82\xD9\x82\xF1\x82\xB2";
    // One mark per byte, not per character: four blanks under the first two characters, then four
    // underscores under the target clause, bytes 4 to 7.
    const std::string underline = "    ____";
    Edit().Type("abcdef");
    Edit().Press(EditKey::Left, false);
    Edit().Press(EditKey::Left, false);
    Edit().Compose(nihongo, 4, 4, 4);
    // The composition opens at caret 4 and its 8 bytes push "ef" from 4 to 12. The drawn caret
    // adds the cursor inside the composition to the text caret, 4 + 4 bytes.
    std::vector<Placed> noSelection = {{"abcd", 50, kWhite},
                                       {nihongo, 50 + 4 * 8, kYellow},
                                       {underline, 50 + 4 * 8, kYellow},
                                       {"ef", 50 + 12 * 8, kWhite},
                                       {"|", 50 + (4 + 4) * 8 - 3, kYellow}};
    EXPECT_EQ(Drawn(), noSelection);

    // A selection made leftward: the caret at its start.
    Edit().ClearComposition();
    Edit().Press(EditKey::Left, true);
    Edit().Press(EditKey::Left, true);
    Drawn();
    Edit().Compose(nihongo, 4, 4, 4);
    // Selecting leftward from 4 leaves the caret at 2, so the composition opens before the
    // selected "cd" and moves it to byte 10.
    std::vector<Placed> caretAtStart = {{"ab", 50, kWhite},
                                        {nihongo, 50 + 2 * 8, kYellow},
                                        {underline, 50 + 2 * 8, kYellow},
                                        {"cd", 50 + 10 * 8, kPink},
                                        {"ef", 50 + 12 * 8, kWhite},
                                        {"|", 50 + (4 + 2) * 8 - 3, kYellow}};
    EXPECT_EQ(Drawn(), caretAtStart);

    // A selection made rightward: the caret at its end.
    Edit().ClearComposition();
    Edit().Press(EditKey::Home, false);
    Edit().Press(EditKey::Right, true);
    Edit().Press(EditKey::Right, true);
    Drawn();
    Edit().Compose(nihongo, 4, 4, 4);
    // Selecting rightward from the start leaves the caret at 2 again, but now behind the selected
    // "ab", which stays at 50 while "cdef" moves to byte 10.
    std::vector<Placed> caretAtEnd = {{"ab", 50, kPink},
                                      {nihongo, 50 + 2 * 8, kYellow},
                                      {underline, 50 + 2 * 8, kYellow},
                                      {"cdef", 50 + 10 * 8, kWhite},
                                      {"|", 50 + (4 + 2) * 8 - 3, kYellow}};
    EXPECT_EQ(Drawn(), caretAtEnd) << "the empty text before the selection is not queued";
}

TEST_F(TextInputRecords, InjectedJapaneseComposition) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strcpy(e.edit.text, "にほんご");
    // The event counts characters while the edit counts bytes: start 2 becomes byte 4, and length
    // 2 becomes the four underscores.
    e.edit.start = 2;
    e.edit.length = 2;
    platform::HandleImeEvent(e, nullptr);
    const std::vector<Placed> expected = {{"\x82\xC9\x82\xD9\x82\xF1\x82\xB2", 50, kYellow},
                                          {"    ____", 50, kYellow},
                                          {"|", 50 + (4 + 0) * 8 - 3, kYellow}};
    EXPECT_EQ(Drawn(), expected);
    e = {};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "日本語€");
    platform::HandleImeEvent(e, nullptr);
    e = {};
    e.type = SDL_TEXTEDITING;
    platform::HandleImeEvent(e, nullptr);
    // Each of the three kanji takes two bytes in the edit's code page; the euro sign has no code
    // there and leaves nothing behind.
    EXPECT_EQ(Edit().Text(), "\x93\xFA\x96\x7B\x8C\xEA");
}

TEST_F(TextInputRecords, CaretIsYellowWhileComposingAndTheLineWaitsForEnter) {
    Edit().Compose("\x82\xA0", 2, 0, 2);
    // The caret is the last text of a frame, so back() is the caret.
    EXPECT_EQ(std::get<2>(Drawn().back()), kYellow);
    Edit().ClearComposition();
    Edit().Type("hi");
    // One byte more than the limit leaves room for the terminator.
    char line[kTextInputLimit + 1] = "x";
    EXPECT_FALSE(GetTextInput().TakeLine(line));
    Edit().Press(EditKey::Enter, false);
    EXPECT_TRUE(GetTextInput().TakeLine(line));
    EXPECT_STREQ(line, "hi");
    // Taking the line uses up the Enter, so the same line is not handed out twice.
    EXPECT_FALSE(GetTextInput().TakeLine(line));
    GetTextInput().EndInput();
    EXPECT_TRUE(Drawn().empty()) << "an inactive line draws nothing";
}

TEST_F(TextInputRecords, BatchLimitsAndNoSprite) {
    CTextBatch& batch = *GetTextInputBatch();
    for (int i = 0; i < 101; ++i) batch.AddText("x");
    EXPECT_EQ(batch.Count(), 100u) << "the 101st string is ignored";
    batch.DrawAll(nullptr);
    EXPECT_EQ(batch.Count(), 100u) << "without a sprite nothing is drawn and the strings stay";
    batch.DrawAll(g_sprite);  // outside Begin the sprite draws nothing, but the batch empties
    EXPECT_EQ(batch.Count(), 0u);

    // Each string costs its length plus a terminator, and the total must stay below 6564: 6562 + 1
    // = 6563 fits, and even an empty string would then make 6564.
    const std::string most(6562, 'a');
    batch.AddText(most.c_str());
    EXPECT_EQ(batch.Count(), 1u) << "6562 bytes and the terminator stay below 6564";
    batch.AddText("");
    EXPECT_EQ(batch.Count(), 1u) << "one more terminator would reach the capacity";
    batch.DrawAll(g_sprite);
    // 6563 + 1 reaches 6564, so the string is refused whole, not cut, even with the batch empty.
    const std::string tooLong(6563, 'a');
    batch.AddText(tooLong.c_str());
    EXPECT_EQ(batch.Count(), 0u);
}

}  // namespace

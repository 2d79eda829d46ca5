/*
 * Feeds SDL text, composition and key events through the real SDL queue into the input-method
 * layer and checks the edit line that results. The helpers build one event each, and Deliver
 * pushes it and drains the queue, so its effect is visible when the helper returns. Text enters as
 * UTF-8 and is held as CP932, which is why the expected strings and offsets count CP932 bytes.
 */
#include "platform/textinput/ime.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/textinput/ime_events.h"

namespace {

class Ime : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        // SDL's queue is shared by the whole process, and Deliver handles whatever it finds there,
        // so leftovers must go first.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_TRUE(platform::CreateImeEdit(nullptr, 64));
        // Without this the edit line ignores text, as the last test shows.
        platform::BeginImeInput(0, 0, 100, 16, 640, 480);
    }
    void TearDown() override {
        platform::DestroyImeEdit();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // Through SDL's queue, as the window layer takes them.
    void Deliver(SDL_Event event) {
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        SDL_Event taken;
        while (SDL_PollEvent(&taken)) platform::HandleImeEvent(taken, nullptr);
    }
    void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event is zeroed and one byte is held back, so the text stays terminated even when it
        // is cut.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        Deliver(e);
    }
    void Editing(const char* utf8, int start, int length) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
        e.edit.start = start;
        e.edit.length = length;
        Deliver(e);
    }
    void Key(SDL_Keycode key, Uint16 mod = 0, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        Deliver(e);
    }
    platform::LineEdit& Edit() { return *platform::GetImeEdit(); }
};

TEST_F(Ime, CommittedJapaneseBecomesCp932AndUnconvertibleCharactersAreDropped) {
    Text("日本語");
    EXPECT_EQ(Edit().Text(), "\x93\xFA\x96\x7B\x8C\xEA");
    Text("€");
    Text("a\\~😀b");
    // The literal is split because a hex escape runs on through hex digits: joined, the a would be
    // read as part of \xEA.
    EXPECT_EQ(Edit().Text(), "\x93\xFA\x96\x7B\x8C\xEA" "a\\~b")
        << "CP932 keeps backslash and tilde; the euro sign and the emoji go whole";
}

TEST_F(Ime, CompositionCursorAndClauseInBytes) {
    // SDL counts characters, the edit line bytes. Start 2 becomes cursor 4, and the clause of
    // characters 2 and 3 marks bytes 4 to 7.
    Editing("にほんご", 2, 2);
    EXPECT_EQ(Edit().Composition(), "\x82\xC9\x82\xD9\x82\xF1\x82\xB2");
    EXPECT_EQ(Edit().CompositionCursor(), 4u);
    EXPECT_EQ(Edit().CompositionAttributes(), std::string("\0\0\0\0\1\1\1\1", 8));
    EXPECT_TRUE(platform::IsImeOpen());
    Editing("", 0, 0);
    EXPECT_FALSE(platform::IsImeOpen());
}

TEST_F(Ime, LongCompositionComesInTheExtendedEvent) {
    std::string utf8;
    for (int i = 0; i < 20; ++i) utf8 += "あ";  // 60 bytes of UTF-8, 40 of CP932
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    // SDL leaves the text of an extended event for the receiver to release with SDL_free, so it
    // must come from SDL's allocator.
    e.editExt.text = SDL_strdup(utf8.c_str());
    e.editExt.start = 20;
    e.editExt.length = 0;
    Deliver(e);
    EXPECT_EQ(Edit().Composition().size(), 40u);
    EXPECT_EQ(Edit().CompositionCursor(), 40u);
}

TEST_F(Ime, KeysAndTheClipboardHelpers) {
    Text("ab日");
    Key(SDLK_LEFT, KMOD_LSHIFT);
    EXPECT_EQ(Edit().SelStart(), 2u);
    EXPECT_EQ(Edit().SelEnd(), 4u);
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(Edit().Text(), "ab");
    Key(SDLK_RETURN);
    EXPECT_EQ(Edit().TakeCommitted(), "ab");
    // The committed line was taken first: an Escape while it still waits does not cancel, as the
    // LineEdit cases show.
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(Edit().ConsumeCancel());
}

TEST_F(Ime, HeldKeysRepeatButCommitAndCancelTakeOnePress) {
    Text("abc");
    Key(SDLK_BACKSPACE, 0, true);
    EXPECT_EQ(Edit().Text(), "ab") << "a held Backspace repeats";
    Key(SDLK_RETURN, 0, true);
    Key(SDLK_ESCAPE, 0, true);
    // A first press of Tab would empty the line, so the text still being "ab" shows that the
    // repeat was dropped.
    Key(SDLK_TAB, 0, true);
    EXPECT_EQ(Edit().Text(), "ab");
    EXPECT_FALSE(Edit().ConsumeCancel());
    EXPECT_EQ(Edit().TakeCommitted(), "");
}

TEST_F(Ime, TextWhileStoppedIsIgnored) {
    platform::EndImeInput();
    Text("late");
    platform::BeginImeInput(0, 0, 100, 16, 640, 480);
    EXPECT_EQ(Edit().Text(), "");
}

}  // namespace

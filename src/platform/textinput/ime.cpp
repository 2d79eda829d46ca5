/*
 * Feeds SDL's text, composition and key events into one LineEdit, turning UTF-8 into CP932 on the
 * way. CreateImeEdit makes the line and hooks HandleImeEvent into the window's event loop;
 * BeginImeInput and EndImeInput then switch input on and off, and DestroyImeEdit undoes it all.
 * Committed text and cancels are not reported from here: they wait in the line until someone takes
 * them through GetImeEdit. All state is the single g_edit, so the functions do nothing or report
 * failure while it is null.
 */
#include "platform/textinput/ime.h"

#include <SDL.h>
#include <iconv.h>

#include <memory>

#include "platform/text/encoding.h"
#include "platform/textinput/ime_events.h"
#include "platform/window/window_events.h"

namespace platform {
namespace {

std::unique_ptr<LineEdit> g_edit;

// The high bits of the lead byte give the length: 0xE3 & 0xF0 is 0xE0, so 3 bytes. A stray
// continuation byte counts as 1, which keeps the caller's walk moving forward.
size_t Utf8SequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// The CP932 form of one UTF-8 character, empty when it has none.
std::string ConvertCharacter(iconv_t cd, std::string_view character) {
    char out[8];
    char* src = const_cast<char*>(character.data());
    size_t srcLeft = character.size();
    char* dst = out;
    size_t dstLeft = sizeof out;
    // One descriptor serves a whole string, so its conversion state is reset before each
    // character; a failed one must not affect the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
        return {};
    return std::string(out, dst);
}

// Calls each with the CP932 bytes of every character in turn until it returns false. A character
// without a CP932 form arrives as an empty string, so callers can still count it.
template <class Each>
void ForEachCharacter(std::string_view utf8, Each each) {
    // "SJIS" would turn '\' and '~' into yen and overline.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    // With no converter the callback is not run at all: converted text comes out empty and offsets
    // come out 0.
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (size_t at = 0; at < utf8.size();) {
        const size_t n = Utf8SequenceLength(uint8_t(utf8[at]));
        if (!each(ConvertCharacter(cd, utf8.substr(at, n)))) break;
        at += n;
    }
    iconv_close(cd);
}

bool KeyOf(SDL_Keycode key, EditKey* out) {
    switch (key) {
        case SDLK_BACKSPACE: *out = EditKey::Backspace; return true;
        case SDLK_DELETE: *out = EditKey::Delete; return true;
        case SDLK_LEFT: *out = EditKey::Left; return true;
        case SDLK_RIGHT: *out = EditKey::Right; return true;
        case SDLK_HOME: *out = EditKey::Home; return true;
        case SDLK_END: *out = EditKey::End; return true;
        case SDLK_TAB: *out = EditKey::Tab; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: *out = EditKey::Enter; return true;
        case SDLK_ESCAPE: *out = EditKey::Escape; return true;
        default: return false;
    }
}

void OnKey(LineEdit& edit, const SDL_KeyboardEvent& key) {
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    // During a composition the shortcuts are skipped, and Press then ignores the key as well. Ctrl
    // with a key not listed here goes on to the ordinary editing keys.
    if (ctrl && edit.Composition().empty()) {
        switch (key.keysym.sym) {
            case SDLK_a: edit.Press(EditKey::SelectAll, false); return;
            case SDLK_c: SDL_SetClipboardText(Cp932ToUtf8(edit.Selected()).c_str()); return;
            case SDLK_x: SDL_SetClipboardText(Cp932ToUtf8(edit.Cut()).c_str()); return;
            case SDLK_v:
                if (char* text = SDL_GetClipboardText()) {
                    edit.Type(Utf8ToCp932Dropping(text));
                    // SDL hands over the clipboard text as an allocation that the caller must
                    // free.
                    SDL_free(text);
                }
                return;
            default: break;
        }
    }
    EditKey editKey;
    if (!KeyOf(key.keysym.sym, &editKey)) return;
    // Committing and cancelling take one press each: the Return that opened the input, still
    // held, must not close it again.
    const bool once = editKey == EditKey::Enter || editKey == EditKey::Tab ||
                      editKey == EditKey::Escape;
    if (key.repeat && once) return;
    edit.Press(editKey, shift);
}

void OnComposition(LineEdit& edit, const char* utf8, int start, int length) {
    const std::string cp932 = Utf8ToCp932Dropping(utf8);
    // Also reached when the text has characters but none of them exists in CP932.
    if (cp932.empty()) {
        edit.ClearComposition();
        return;
    }
    // SDL counts start and length in characters, the line in CP932 bytes. For "aあb" with start 1
    // and length 1 the offsets are 1 and 3, so the target clause is 2 bytes long. A negative
    // length is taken as 0.
    const size_t cursor = Cp932OffsetOfCharacter(utf8, start);
    const size_t targetEnd = Cp932OffsetOfCharacter(utf8, start + (length > 0 ? length : 0));
    edit.Compose(cp932, cursor, cursor, targetEnd - cursor);
}

}  // namespace

std::string Utf8ToCp932Dropping(std::string_view utf8) {
    std::string out;
    ForEachCharacter(utf8, [&](const std::string& c) {
        out += c;
        return true;
    });
    return out;
}

// Dropped characters are counted but add no bytes, so the offset fits the output of
// Utf8ToCp932Dropping. An index past the end gives the full length, a negative one gives 0.
size_t Cp932OffsetOfCharacter(std::string_view utf8, int index) {
    size_t offset = 0;
    int seen = 0;
    ForEachCharacter(utf8, [&](const std::string& c) {
        if (seen++ >= index) return false;
        offset += c.size();
        return true;
    });
    return offset;
}

void HandleImeEvent(const SDL_Event& event, void*) {
    // Handled before the active check so that the text is freed even when no line is taking input;
    // Compose refuses text for an inactive line by itself.
    if (event.type == SDL_TEXTEDITING_EXT) {
        // The long form's text is ours to free.
        if (g_edit) OnComposition(*g_edit, event.editExt.text, event.editExt.start,
                                  event.editExt.length);
        SDL_free(event.editExt.text);
        return;
    }
    // SDL still delivers text pushed while input is stopped.
    if (!g_edit || !g_edit->IsActive()) return;
    switch (event.type) {
        case SDL_TEXTINPUT: g_edit->Type(Utf8ToCp932Dropping(event.text.text)); break;
        case SDL_TEXTEDITING:
            OnComposition(*g_edit, event.edit.text, event.edit.start, event.edit.length);
            break;
        case SDL_KEYDOWN: OnKey(*g_edit, event.key); break;
        default: break;
    }
}

LineEdit* GetImeEdit() { return g_edit.get(); }

bool CreateImeEdit(WindowHandle, size_t limit) {
    // Drops an earlier line together with its hook; a second hook would deliver each event twice.
    DestroyImeEdit();
    // The short composition event cuts at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // SDL starts text input with the video; the game takes text only while a line asks.
    SDL_StopTextInput();
    g_edit = std::make_unique<LineEdit>(limit);
    AddEventHook(HandleImeEvent, nullptr);
    return true;
}

void DestroyImeEdit() {
    if (!g_edit) return;
    // Input is ended while g_edit still exists, since EndImeInput does nothing without it.
    EndImeInput();
    // The hook is matched by function and user pointer, so both must equal those given to
    // AddEventHook.
    RemoveEventHook(HandleImeEvent, nullptr);
    g_edit.reset();
}

void BeginImeInput(int x, int y, int w, int h, int bufferW, int bufferH) {
    if (!g_edit) return;
    // Does nothing on a line already active, so a repeated call moves the rectangle and keeps the
    // typed text.
    g_edit->Activate();
    // The back buffer is scaled to the window at present.
    SDL_Rect rect{x, y, w, h};
    int windowW = 0, windowH = 0;
    if (SDL_Window* window = SDL_GetKeyboardFocus()) SDL_GetWindowSize(window, &windowW, &windowH);
    // With a 640-wide buffer in a 1280-wide window, x = 100 becomes 100 * 1280 / 640 = 200.
    // Without a focused window or a valid buffer size the rectangle stays in buffer pixels.
    if (windowW > 0 && windowH > 0 && bufferW > 0 && bufferH > 0)
        rect = {x * windowW / bufferW, y * windowH / bufferH, w * windowW / bufferW,
                h * windowH / bufferH};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void EndImeInput() {
    if (!g_edit) return;
    g_edit->Deactivate();
    SDL_ClearComposition();
    SDL_StopTextInput();
}

// Open means that a composition is in progress, not merely that input is on.
bool IsImeOpen() { return g_edit && !g_edit->Composition().empty(); }

}  // namespace platform

// The keyboard: SDL's key state (kept up to date by the window's event pump) in the game's
// key numbering, with every key that went down since the last read held for that read, and
// the keys let go since then kept for the game to ask.
#include <cstring>
#include <iterator>

#include "platform/input/devices.h"
#include "platform/input/edge_latch.h"
#include "platform/input/key_codes.h"

namespace platform {
namespace {

// Pairs a physical key, as SDL numbers it, with the byte it sets in the 256-byte state the game
// reads.
struct KeyMapping {
    SDL_Scancode scancode;
    GameKey key;
};

// Two scancodes may share a game key, as BACKSLASH and NONUSHASH do with kKeyBackslash: either one
// sets the byte and neither clears what the other set. A scancode without a row never reaches the
// game. Each key value has to stay below 256, because it indexes the state arrays directly.
constexpr KeyMapping kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, kKeyEscape},
    {SDL_SCANCODE_1, kKey1},
    {SDL_SCANCODE_2, kKey2},
    {SDL_SCANCODE_3, kKey3},
    {SDL_SCANCODE_4, kKey4},
    {SDL_SCANCODE_5, kKey5},
    {SDL_SCANCODE_6, kKey6},
    {SDL_SCANCODE_7, kKey7},
    {SDL_SCANCODE_8, kKey8},
    {SDL_SCANCODE_9, kKey9},
    {SDL_SCANCODE_0, kKey0},
    {SDL_SCANCODE_MINUS, kKeyMinus},
    {SDL_SCANCODE_EQUALS, kKeyEquals},
    {SDL_SCANCODE_BACKSPACE, kKeyBackspace},
    {SDL_SCANCODE_TAB, kKeyTab},
    {SDL_SCANCODE_Q, kKeyQ},
    {SDL_SCANCODE_W, kKeyW},
    {SDL_SCANCODE_E, kKeyE},
    {SDL_SCANCODE_R, kKeyR},
    {SDL_SCANCODE_T, kKeyT},
    {SDL_SCANCODE_Y, kKeyY},
    {SDL_SCANCODE_U, kKeyU},
    {SDL_SCANCODE_I, kKeyI},
    {SDL_SCANCODE_O, kKeyO},
    {SDL_SCANCODE_P, kKeyP},
    {SDL_SCANCODE_LEFTBRACKET, kKeyLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, kKeyRightBracket},
    {SDL_SCANCODE_RETURN, kKeyReturn},
    {SDL_SCANCODE_LCTRL, kKeyLeftControl},
    {SDL_SCANCODE_A, kKeyA},
    {SDL_SCANCODE_S, kKeyS},
    {SDL_SCANCODE_D, kKeyD},
    {SDL_SCANCODE_F, kKeyF},
    {SDL_SCANCODE_G, kKeyG},
    {SDL_SCANCODE_H, kKeyH},
    {SDL_SCANCODE_J, kKeyJ},
    {SDL_SCANCODE_K, kKeyK},
    {SDL_SCANCODE_L, kKeyL},
    {SDL_SCANCODE_SEMICOLON, kKeySemicolon},
    {SDL_SCANCODE_APOSTROPHE, kKeyApostrophe},
    {SDL_SCANCODE_GRAVE, kKeyGrave},
    {SDL_SCANCODE_LSHIFT, kKeyLeftShift},
    {SDL_SCANCODE_BACKSLASH, kKeyBackslash},
    {SDL_SCANCODE_NONUSHASH, kKeyBackslash},
    {SDL_SCANCODE_Z, kKeyZ},
    {SDL_SCANCODE_X, kKeyX},
    {SDL_SCANCODE_C, kKeyC},
    {SDL_SCANCODE_V, kKeyV},
    {SDL_SCANCODE_B, kKeyB},
    {SDL_SCANCODE_N, kKeyN},
    {SDL_SCANCODE_M, kKeyM},
    {SDL_SCANCODE_COMMA, kKeyComma},
    {SDL_SCANCODE_PERIOD, kKeyPeriod},
    {SDL_SCANCODE_SLASH, kKeySlash},
    {SDL_SCANCODE_RSHIFT, kKeyRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, kKeyNumpadMultiply},
    {SDL_SCANCODE_LALT, kKeyLeftAlt},
    {SDL_SCANCODE_SPACE, kKeySpace},
    {SDL_SCANCODE_CAPSLOCK, kKeyCapsLock},
    {SDL_SCANCODE_F1, kKeyF1},
    {SDL_SCANCODE_F2, kKeyF2},
    {SDL_SCANCODE_F3, kKeyF3},
    {SDL_SCANCODE_F4, kKeyF4},
    {SDL_SCANCODE_F5, kKeyF5},
    {SDL_SCANCODE_F6, kKeyF6},
    {SDL_SCANCODE_F7, kKeyF7},
    {SDL_SCANCODE_F8, kKeyF8},
    {SDL_SCANCODE_F9, kKeyF9},
    {SDL_SCANCODE_F10, kKeyF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, kKeyNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kKeyScrollLock},
    {SDL_SCANCODE_KP_7, kKeyNumpad7},
    {SDL_SCANCODE_KP_8, kKeyNumpad8},
    {SDL_SCANCODE_KP_9, kKeyNumpad9},
    {SDL_SCANCODE_KP_MINUS, kKeyNumpadMinus},
    {SDL_SCANCODE_KP_4, kKeyNumpad4},
    {SDL_SCANCODE_KP_5, kKeyNumpad5},
    {SDL_SCANCODE_KP_6, kKeyNumpad6},
    {SDL_SCANCODE_KP_PLUS, kKeyNumpadPlus},
    {SDL_SCANCODE_KP_1, kKeyNumpad1},
    {SDL_SCANCODE_KP_2, kKeyNumpad2},
    {SDL_SCANCODE_KP_3, kKeyNumpad3},
    {SDL_SCANCODE_KP_0, kKeyNumpad0},
    {SDL_SCANCODE_KP_PERIOD, kKeyNumpadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, kKeyNonUsBackslash},
    {SDL_SCANCODE_F11, kKeyF11},
    {SDL_SCANCODE_F12, kKeyF12},
    {SDL_SCANCODE_F13, kKeyF13},
    {SDL_SCANCODE_F14, kKeyF14},
    {SDL_SCANCODE_F15, kKeyF15},
    {SDL_SCANCODE_INTERNATIONAL2, kKeyKana},
    {SDL_SCANCODE_INTERNATIONAL1, kKeyRo},
    {SDL_SCANCODE_INTERNATIONAL4, kKeyConvert},
    {SDL_SCANCODE_INTERNATIONAL5, kKeyNoConvert},
    {SDL_SCANCODE_INTERNATIONAL3, kKeyYen},
    {SDL_SCANCODE_KP_EQUALS, kKeyNumpadEquals},
    {SDL_SCANCODE_KP_ENTER, kKeyNumpadEnter},
    {SDL_SCANCODE_RCTRL, kKeyRightControl},
    {SDL_SCANCODE_MUTE, kKeyMute},
    {SDL_SCANCODE_VOLUMEDOWN, kKeyVolumeDown},
    {SDL_SCANCODE_VOLUMEUP, kKeyVolumeUp},
    {SDL_SCANCODE_KP_COMMA, kKeyNumpadComma},
    {SDL_SCANCODE_KP_DIVIDE, kKeyNumpadDivide},
    {SDL_SCANCODE_PRINTSCREEN, kKeyPrintScreen},
    {SDL_SCANCODE_RALT, kKeyRightAlt},
    {SDL_SCANCODE_PAUSE, kKeyPause},
    {SDL_SCANCODE_HOME, kKeyHome},
    {SDL_SCANCODE_UP, kKeyUp},
    {SDL_SCANCODE_PAGEUP, kKeyPageUp},
    {SDL_SCANCODE_LEFT, kKeyLeft},
    {SDL_SCANCODE_RIGHT, kKeyRight},
    {SDL_SCANCODE_END, kKeyEnd},
    {SDL_SCANCODE_DOWN, kKeyDown},
    {SDL_SCANCODE_PAGEDOWN, kKeyPageDown},
    {SDL_SCANCODE_INSERT, kKeyInsert},
    {SDL_SCANCODE_DELETE, kKeyDelete},
    {SDL_SCANCODE_LGUI, kKeyLeftSuper},
    {SDL_SCANCODE_RGUI, kKeyRightSuper},
    {SDL_SCANCODE_APPLICATION, kKeyMenu},
};

// A key's own press or release; the auto-repeat of a held key presses nothing new.
EdgeLatch::Edges KeyEdge(const SDL_Event& event, const void*) {
    const bool down = event.type == SDL_KEYDOWN;
    // Holding a key sends one KEYDOWN with repeat 0, more with repeat set, then a KEYUP, which
    // gives one down and one up edge. Were repeats latched, one arriving between the last read and
    // the release would make the key read as held once more. The type is tested before repeat,
    // since event.key means something for key events alone.
    if ((down && !event.key.repeat) || event.type == SDL_KEYUP)
        return {{int(event.key.keysym.scancode), down}, {}};
    return {};
}

class KeyboardDevice final : public InputDevice {
public:
    // The latch has a slot for each SDL scancode, so KeyEdge can pass the scancode on as the
    // index; the table is applied later, at the read. KeyEdge ignores the device pointer.
    KeyboardDevice()
        : InputDevice(DataFormat::kKeyboard), edges_(SDL_NUM_SCANCODES, KeyEdge, this) {}

    int GetDeviceState(uint32_t size, void* data) override {
        // A refused read returns before it touches the latch or letGo_, so edges gathered so far
        // wait for the next good read. Past this check size is 256, and data has to point at that
        // many writable bytes.
        if (int result = CheckRead(size); result < 0) return result;
        int count = 0;
        // SDL owns this array, which is indexed by scancode, and count is its length.
        const Uint8* held = SDL_GetKeyboardState(&count);
        auto* keys = static_cast<uint8_t*>(data);
        std::memset(keys, 0, size);
        // letGo_ is rebuilt by each read, so it covers just the time since the read before.
        std::memset(letGo_, 0, sizeof letGo_);
        for (const KeyMapping& m : kKeyMap) {
            // Taken on its own line so that it happens for held keys too. Inside the condition
            // below, a held key would skip the call, its flag would stay up, and the key would
            // read as held once after its release.
            const bool wentDown = edges_.TakeDown(m.scancode);
            // A key tapped between two reads has held 0 but wentDown true, so it gets 0x80 here
            // and 0x80 in letGo_ below; the next read finds both flags lowered and gives 0 for
            // each.
            if ((held && m.scancode < count && held[m.scancode]) || wentDown) keys[m.key] = 0x80;
            if (edges_.TakeUp(m.scancode)) letGo_[m.key] = 0x80;
        }
        return kInputOk;
    }

    int GetLetGo(uint32_t size, uint8_t* data) override {
        // Needs no acquired device, because it copies what the last GetDeviceState stored. Asking
        // twice between reads gives the same bytes, and before the first read they are all 0.
        if (size != sizeof letGo_ || !data) return kInputErrInvalidArg;
        std::memcpy(data, letGo_, sizeof letGo_);
        return kInputOk;
    }

    int GetCapabilities(DeviceCaps* caps) override {
        if (!caps) return kInputErrInvalidArg;
        *caps = {0, static_cast<uint32_t>(std::size(kKeyMap)), 0};
        return kInputOk;
    }

private:
    EdgeLatch edges_;
    uint8_t letGo_[256] = {};
};

}  // namespace

InputDevice* NewKeyboardDevice() {
    return new KeyboardDevice;
}

}  // namespace platform

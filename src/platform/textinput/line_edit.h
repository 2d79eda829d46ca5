// The line behind the chat input: CP932 text with a caret and a selection, the input method's
// composition, the committed line and the cancel signal. Pure logic; the window layer feeds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// CP932 lead bytes start a double-byte character.
bool IsCp932LeadByte(uint8_t byte);
// The longest prefix of the CP932 text that fits in `limit` bytes without cutting a character.
size_t FittingPrefix(std::string_view cp932, size_t limit);

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Tab, Enter, Escape, SelectAll };

class LineEdit {
public:
    static constexpr size_t kCompositionBytes = 128;

    explicit LineEdit(size_t limit) : limit_(limit) {}

    // Empties the line and the committed line, clears the cancel signal, starts taking input.
    void Activate();
    // Stops taking input; the composition goes.
    void Deactivate();
    bool IsActive() const { return active_; }

    // Typed or pasted text replaces the selection; characters that do not fit are refused.
    void Type(std::string_view cp932);
    void Press(EditKey key, bool shift);
    // The selected text; Cut also removes it.
    std::string Selected() const;
    std::string Cut();

    // The input method's composition with its cursor and target clause as byte offsets.
    void Compose(std::string_view cp932, size_t cursor, size_t targetStart, size_t targetLength);
    void ClearComposition();

    const std::string& Text() const { return text_; }
    size_t SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    size_t SelEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    const std::string& Composition() const { return composition_; }
    // One byte a composition byte: 1 under the target clause, else 0.
    const std::string& CompositionAttributes() const { return attributes_; }
    size_t CompositionCursor() const { return compositionCursor_; }
    size_t Limit() const { return limit_; }

    // The committed line, emptied once taken.
    std::string TakeCommitted();
    // True once after the player cancelled.
    bool ConsumeCancel();

private:
    size_t PreviousBoundary(size_t pos) const;
    size_t NextBoundary(size_t pos) const;
    void EraseSelection();
    void MoveCaret(size_t pos, bool extend);

    size_t limit_;
    bool active_ = false;
    bool cancel_ = false;
    std::string text_;
    size_t anchor_ = 0;
    size_t caret_ = 0;
    std::string committed_;
    std::string composition_;
    std::string attributes_;
    size_t compositionCursor_ = 0;
};

}  // namespace platform

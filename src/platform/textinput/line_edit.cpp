/*
 * Edits a CP932 string under a byte limit while keeping the caret and the selection's ends on
 * character boundaries. The selection is the span between anchor_ and caret_, empty when they are
 * equal, and the editing keys work by shaping that span and then erasing or moving it. Enter moves
 * the text to committed_, where it waits for TakeCommitted; Tab, Escape or Enter on an empty line
 * can raise cancel_ for ConsumeCancel. The composition is held apart from the text and blocks
 * Press while it is not empty.
 */
#include "platform/textinput/line_edit.h"

namespace platform {

bool IsCp932LeadByte(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// With a single byte followed by a double-byte character and a limit of 2, end reaches 1 and the
// next step would make 3, so the result is 1. A lead byte that ends the string counts as one byte.
size_t FittingPrefix(std::string_view cp932, size_t limit) {
    size_t end = 0;
    while (end < cp932.size()) {
        const size_t step =
            IsCp932LeadByte(uint8_t(cp932[end])) && end + 1 < cp932.size() ? 2 : 1;
        if (end + step > limit) break;
        end += step;
    }
    return end;
}

void LineEdit::Activate() {
    // A repeated call must not wipe what has been typed so far.
    if (active_) return;
    active_ = true;
    cancel_ = false;
    text_.clear();
    committed_.clear();
    anchor_ = caret_ = 0;
    ClearComposition();
}

void LineEdit::Deactivate() {
    active_ = false;
    ClearComposition();
}

// Steps forward from 0 and returns the last boundary before pos. With characters of 1 and 2 bytes
// and pos 3, the boundaries are 1 and 3, so it returns 1; for pos 0 it returns 0.
size_t LineEdit::PreviousBoundary(size_t pos) const {
    size_t at = 0;
    for (;;) {
        const size_t next = NextBoundary(at);
        if (next >= pos || next == at) return at;
        at = next;
    }
}

size_t LineEdit::NextBoundary(size_t pos) const {
    if (pos >= text_.size()) return text_.size();
    // Walk from the start: a trail byte may look like a lead byte.
    size_t at = 0;
    while (at <= pos) {
        const size_t step =
            IsCp932LeadByte(uint8_t(text_[at])) && at + 1 < text_.size() ? 2 : 1;
        at += step;
        if (at > pos) return at;
    }
    return at;
}

void LineEdit::EraseSelection() {
    const size_t s = SelStart(), e = SelEnd();
    text_.erase(s, e - s);
    anchor_ = caret_ = s;
}

void LineEdit::MoveCaret(size_t pos, bool extend) {
    caret_ = pos;
    if (!extend) anchor_ = pos;
}

// The selection goes first, so its bytes count as free room, and it goes even if nothing new fits.
// With a limit of 10 and 9 bytes left in the line, a double-byte character is refused whole.
void LineEdit::Type(std::string_view cp932) {
    if (!active_ || cp932.empty()) return;
    EraseSelection();
    const size_t room = limit_ > text_.size() ? limit_ - text_.size() : 0;
    const size_t fits = FittingPrefix(cp932, room);
    text_.insert(caret_, cp932.substr(0, fits));
    anchor_ = caret_ = caret_ + fits;
}

std::string LineEdit::Selected() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }

std::string LineEdit::Cut() {
    std::string cut = Selected();
    if (active_) EraseSelection();
    return cut;
}

void LineEdit::Press(EditKey key, bool shift) {
    // While composing, the keys belong to the input method.
    if (!active_ || !composition_.empty()) return;
    const bool selection = anchor_ != caret_;
    switch (key) {
        case EditKey::Backspace:
            // Without a selection, the character before the caret is selected and then erased by
            // the same path. At the start of the line the span stays empty and nothing happens.
            if (!selection) anchor_ = PreviousBoundary(caret_);
            EraseSelection();
            break;
        case EditKey::Delete:
            if (!selection) anchor_ = NextBoundary(caret_);
            EraseSelection();
            break;
        case EditKey::Left:
            // A plain arrow with a selection drops it and lands on its edge rather than moving one
            // character on; with shift the anchor stays and the selection grows or shrinks.
            if (selection && !shift) MoveCaret(SelStart(), false);
            else MoveCaret(PreviousBoundary(caret_), shift);
            break;
        case EditKey::Right:
            if (selection && !shift) MoveCaret(SelEnd(), false);
            else MoveCaret(NextBoundary(caret_), shift);
            break;
        case EditKey::Home: MoveCaret(0, shift); break;
        case EditKey::End: MoveCaret(text_.size(), shift); break;
        case EditKey::SelectAll:
            anchor_ = 0;
            caret_ = text_.size();
            break;
        case EditKey::Tab:
            // Tab cancels outright, discarding even a committed line not yet taken.
            text_.clear();
            committed_.clear();
            anchor_ = caret_ = 0;
            cancel_ = true;
            break;
        case EditKey::Enter:
            // An empty line ends the input, as a cancel does.
            if (text_.empty()) cancel_ = true;
            // A committed line still waiting is overwritten, so it has to be taken before the next
            // Enter.
            committed_ = text_;
            text_.clear();
            anchor_ = caret_ = 0;
            break;
        case EditKey::Escape:
            // Escape backs out a step at a time: first it drops the selection, then empties the
            // text, and only on an already empty line cancels. While a committed line waits, the
            // last two steps are held back.
            if (selection) {
                MoveCaret(SelStart(), false);
            } else if (committed_.empty()) {
                if (text_.empty()) cancel_ = true;
                text_.clear();
                anchor_ = caret_ = 0;
            }
            break;
    }
}

void LineEdit::Compose(std::string_view cp932, size_t cursor, size_t targetStart,
                       size_t targetLength) {
    if (!active_) return;
    // The cut to kCompositionBytes can leave the caller's offsets past the end, so the target
    // marks stop at the kept size and the cursor is clamped to it.
    composition_.assign(cp932.substr(0, FittingPrefix(cp932, kCompositionBytes)));
    attributes_.assign(composition_.size(), '\0');
    for (size_t i = targetStart; i < targetStart + targetLength && i < attributes_.size(); ++i)
        attributes_[i] = 1;
    compositionCursor_ = cursor < composition_.size() ? cursor : composition_.size();
}

void LineEdit::ClearComposition() {
    composition_.clear();
    attributes_.clear();
    compositionCursor_ = 0;
}

std::string LineEdit::TakeCommitted() {
    std::string line;
    line.swap(committed_);
    return line;
}

bool LineEdit::ConsumeCancel() {
    const bool was = cancel_;
    cancel_ = false;
    return was;
}

}  // namespace platform

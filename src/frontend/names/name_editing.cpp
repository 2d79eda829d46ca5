/*
 * Edits a name held as CP932 bytes in a fixed, zero-terminated buffer, and steps a cursor left or
 * right with key repeat. The caller keeps the buffer, repeat counter and position between calls.
 */
#include "frontend/names/name_editing.h"

#include <cstring>

#include "frontend/widgets/menu_input.h"
#include "sound/sound_manager.h"

namespace {

constexpr int32_t kRepeatIdle = 10;
constexpr int32_t kRepeatGrowth = 5;

// The gap from 0xA0 to 0xDF is left out because half-width katakana there take a single byte.
bool IsCp932LeadByte(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool MoveIfDue(MenuDirection direction, int32_t& counter) {
    if (!IsDirectionHeld(direction)) return false;
    return IsNewDirectionPress(direction) || counter < 0;
}

}  // namespace

void CopyStoredName(NameBuffer& name, const char* stored) {
    std::memset(name, 0, sizeof name);
    if (stored) std::memcpy(name, stored, strnlen(stored, kNameEntryBytes));
}

bool AppendNameChar(NameBuffer& name, char c) {
    const size_t length = strnlen(name, kNameEntryBytes);
    if (length >= size_t(kNameEntryBytes) || c == '\0') return false;
    name[length] = c;
    name[length + 1] = '\0';
    return true;
}

bool RemoveLastNameChar(NameBuffer& name) {
    const size_t length = strnlen(name, kNameEntryBytes);
    if (length == 0) return false;
    // Only a walk from the start tells a trail byte from a single-byte character.
    size_t last = 0;
    // For the bytes 41 83 41 the walk stops at 0 and 1, so both bytes of the last character go,
    // though the final 41 alone would read as "A". A lead byte with nothing after it counts as one
    // byte.
    for (size_t at = 0; at < length;) {
        last = at;
        at += IsCp932LeadByte(uint8_t(name[at])) && at + 1 < length ? 2 : 1;
    }
    std::memset(name + last, 0, sizeof name - last);
    return true;
}

int32_t StepNameRepeat(int32_t& counter, int32_t position, int32_t count, int moveSound) {
    int32_t moved = 0;
    if (MoveIfDue(MenuDirection::kLeft, counter))
        moved = -1;
    else if (MoveIfDue(MenuDirection::kRight, counter))
        moved = 1;
    // A press from idle moves at once and sets the counter to 15. Holding counts it down to -1, so
    // the next move comes 17 steps after the press and later ones every 6 steps.
    if (moved != 0) {
        PlayEffect(moveSound);
        counter += kRepeatGrowth;
    } else if (IsDirectionHeld(MenuDirection::kLeft) || IsDirectionHeld(MenuDirection::kRight)) {
        --counter;
    } else {
        counter = kRepeatIdle;
    }
    // Adding count before the second remainder keeps a step left from 0 in range: with 5 entries,
    // -1 becomes 4.
    if (count <= 0) return 0;
    return ((position + moved) % count + count) % count;
}

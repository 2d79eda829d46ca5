// What both name entry screens share: the player name as CP932 bytes being edited, and the
// held-direction repeat that moves their cursor.
#pragma once

#include <cstdint>

// The option record keeps at most eight bytes of name.
constexpr int kNameEntryBytes = 8;
using NameBuffer = char[kNameEntryBytes + 1];

// The stored name, cut to eight bytes and always terminated.
void CopyStoredName(NameBuffer& name, const char* stored);
// One byte more when there is room; false when the name is full.
bool AppendNameChar(NameBuffer& name, char c);
// The last character, both bytes of a double-byte one; false when the name is empty.
bool RemoveLastNameChar(NameBuffer& name);

// The repeat counter before the first step: a direction held on entry moves at once.
constexpr int32_t kNameRepeatStart = -1;
// One step of left and right: a new press moves, a held one again 17 steps later and then every
// 6 steps, left before right, with the move sound; the position wraps within 0..count-1.
int32_t StepNameRepeat(int32_t& counter, int32_t position, int32_t count, int moveSound);

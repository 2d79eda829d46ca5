// The small vertical list of the race's replay-save menu and retry prompt: a cursor moved by
// the keys or the controller, and the row a confirm press chooses.
#pragma once

#include <cstdint>

constexpr int32_t kSelectListCapacity = 32;

// One row as the race scene lays it out (640x480); the two words are the caller's.
struct SelectListRow {
    float x, y;
    int32_t wordA, wordB;
};

// Keeps at most 32 rows; cursor 0, every colour 0x00FFFFFF.
void InitSelectList(int32_t count, const SelectListRow* rows);
// The cursor when a choice is confirmed in this step, else -1.
int32_t UpdateSelectList();
int32_t GetSelectCursor();
uint32_t GetSelectColour(int32_t row);
const SelectListRow& GetSelectRow(int32_t row);

// Small steps the menu widgets share.
#pragma once

#include <cstdint>

constexpr int kMenuMaxItems = 32;

// Below 0 becomes count - 1, count or more becomes 0.
int WrapCursor(int cursor, int count);
// Clamps a caller's count into 0..kMenuMaxItems.
int ClampItemCount(int count);
// A slide eases 2 toward 0 per step.
void EaseSlide(int32_t& slide);
// The current item's alpha rises by rise, every other item's falls by fall.
void FadePictures(uint32_t* colours, int count, int current, int rise, int fall);
// Layout scale from 640x480 to the back buffer.
float LayoutScaleX();
float LayoutScaleY();

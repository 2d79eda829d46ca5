/*
 * Stateless arithmetic behind the menu widgets: cursor wrapping, slide easing, picture fading and
 * scaling to the screen.
 */
#include "frontend/widgets/menu_cursor.h"

#include "app/game_state.h"
#include "sprites/color_fade.h"

int WrapCursor(int cursor, int count) {
    if (cursor < 0) return count - 1;
    if (cursor >= count) return 0;
    return cursor;
}

int ClampItemCount(int count) {
    if (count < 0) return 0;
    return count > kMenuMaxItems ? kMenuMaxItems : count;
}

// An odd slide still ends on 0: 1 or -1 lies within the step of 2, so it cannot overshoot.
void EaseSlide(int32_t& slide) {
    if (slide > 0) slide = slide > 2 ? slide - 2 : 0;
    if (slide < 0) slide = slide < -2 ? slide + 2 : 0;
}

void FadePictures(uint32_t* colours, int count, int current, int rise, int fall) {
    for (int i = 0; i < count; ++i) StepColorAlpha(colours[i], i == current ? rise : -fall);
}

float LayoutScaleX() {
    return float(g_screenWidth) / 640.0f;
}
float LayoutScaleY() {
    return float(g_screenHeight) / 480.0f;
}

#include "fonts/font_defs.h"

const FontDef g_fontDefs[kFontTypeCount] = {
    {21.12f, 32.0f, 256.0f, 256.0f, 50, kFontGlyphRects[0]},
    {21.12f, 32.0f, 256.0f, 128.0f, 51, kFontGlyphRects[1]},
    // The race HUD's small digits and word images share sheet 51 with type 1.
    {5.28f, 16.0f, 256.0f, 128.0f, 51, kFontGlyphRects[2]},
};

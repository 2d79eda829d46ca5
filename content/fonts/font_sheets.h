// The font sheets of texture pack 0 (members 50 and 51), drawn from the glyph layout so that
// the sheets and the game's glyph tables agree: white, condensed, slanted capitals on
// transparent, in the manner of a racing game's read-outs.
#pragma once

#include "paint/canvas.h"

namespace content {

// Member 50 (font type 0) or 51 (font types 1 and 2); empty for any other member.
Canvas DrawGlyphSheet(int member);

}  // namespace content

// The font sheets of texture pack 0 (members 50 and 51), drawn from the glyph layout so that
// the sheets and the game's glyph tables agree: white, condensed, slanted capitals on
// transparent, in the manner of a racing game's read-outs. Narrow glyphs in wide cells, so
// that the menus' tight spacing still leaves a gap between them.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

struct GlyphSheet {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first, straight alpha
};

// Member 50 (font type 0) or 51 (font types 1 and 2); empty for any other member.
GlyphSheet DrawGlyphSheet(int member);

}  // namespace content

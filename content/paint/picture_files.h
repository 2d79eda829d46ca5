// A painted picture as the files the game reads: PNG inside the archives, and the
// 256-colour bitmaps the program embeds.
#pragma once

#include <vector>

#include "builder.h"
#include "paint/canvas.h"

namespace content {

Bytes EncodePng(const Canvas& canvas);
// The colours of an opaque picture reduced to at most 256 by median cut.
std::vector<Colour> MakePalette(const Canvas& canvas);
// An uncompressed 8-bit bitmap file with the given palette (up to 256 entries).
Bytes EncodeBitmap8(const Canvas& canvas, const std::vector<Colour>& palette);
// An icon file holding each picture (square, 1 to 256 pixels) as a PNG image.
Bytes EncodeIcon(const std::vector<Canvas>& sizes);

}  // namespace content

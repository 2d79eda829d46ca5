// The 2-D pictures' common looks: labels, highlighted labels, glass plates, backgrounds and
// letters, so that every menu picture reads as what it is.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "builder.h"
#include "paint/canvas.h"
#include "paint/text.h"
#include "race/car/machine_specs.h"

namespace content {

// White text on transparent: the first layer of a classic pair, tinted when drawn. The text
// keeps to the left textWidth pixels (all of them by default).
Bytes Label(int w, int h, const std::string& text, int textWidth = 0);
// The second layer: the same text over a soft bright bar.
Bytes HighlightLabel(int w, int h, const std::string& text, int textWidth = 0);
// Where a word sits across its picture, so that the words of one screen line up.
struct WordPlace {
    enum Align { kFromLeft, kCentred, kToRight } align;
    float at;  // the word's left edge (kFromLeft) or its right edge (kToRight), in texels
};
// How wide a picture of width w leaves room for a word placed so.
float WordRoom(int w, WordPlace place);
// The capital height, at most `most`, at which every word fits the room paired with it: one
// size for a screen's column of words.
float FittingHeight(const std::vector<std::pair<std::string, float>>& words, float most);
// A classic pair in the game's lettering at that capital height: the word in chrome over a dark
// edge (the first layer) and the same word lit in cyan neon (the second, drawn over it in the
// row's fading colour).
Bytes ChromeWord(int w, int h, const std::string& text, float height, WordPlace place);
Bytes NeonWord(int w, int h, const std::string& text, float height, WordPlace place);
// Translucent glass over the plate's outline, lit between its top and bottom rows: a sheen
// across the upper part, cyan edges and their glow.
void PaintGlass(Canvas& canvas, const Polygon& plate, float top, float bottom);
// A word centred in the area in the chrome lettering over a soft cyan glow, as glass carries it.
void DrawGlassWord(Canvas& canvas, const Box& area, const std::string& text, float height);
// A chamfered glass plate filling a w x h picture, its word centred in the chrome lettering at
// the capital height `height`: the wheel menus' items and bars, the screen titles.
Bytes GlassPlate(int w, int h, const std::string& text, float height);
// The capital height, at most `most`, at which every one of the words fits a glass plate w wide.
float GlassWordHeight(int w, const std::vector<std::string>& texts, float most);
// A name in the game's own lettering, left-aligned in the top-left 200 x 24 of a transparent
// picture: the records viewer's machine names, beside a time.
Bytes LetteredName(int w, int h, const std::string& text);
// A letter or mark in the top-left of a transparent square cell.
Bytes Letter(int size, const std::string& text, int glyphWidth, int glyphHeight);
// An opaque plain square for unused members.
Bytes Placeholder(int size);

// A titled background of the given size, drawn whole and cut into pieces later.
Canvas Background(int w, int h, const std::string& title, Colour top, Colour bottom);
// A 640-wide screen picture as the game draws it: its left 512 columns or its right 128.
Bytes ScreenHalf(const Canvas& full, bool left);

// A course's name as its pictures show it (course 11 runs course 0 again).
std::string CourseTitle(int course);

}  // namespace content

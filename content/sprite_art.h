// The 2-D pictures' common looks: labels, highlighted labels, plates, backgrounds and
// letters, so that every menu picture reads as what it is.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace content {

// White text on transparent: the first layer of a classic pair, tinted when drawn.
Bytes Label(int w, int h, const std::string& text);
// The second layer: the same text over a soft bright bar.
Bytes HighlightLabel(int w, int h, const std::string& text);
// An opaque framed plate with its text, e.g. a wheel-menu item or a screen title.
Bytes Plate(int w, int h, const std::string& text, Rgba fill);
// A letter or mark in the top-left of a transparent square cell.
Bytes Letter(int size, const std::string& text, int glyphWidth, int glyphHeight);
// An opaque plain square for unused members.
Bytes Placeholder(int size);

// A titled background of the given size, drawn whole and cut into pieces later.
Image Background(int w, int h, const std::string& title, Rgba top, Rgba bottom);
// The part of an image at (x, y) of size w x h, padded transparent to padW x padH.
Image Crop(const Image& image, int x, int y, int w, int h, int padW, int padH);

extern const char* const kMachineNames[15];
// A course's name as its pictures show it (course 11 runs course 0 again).
std::string CourseTitle(int course);

}  // namespace content

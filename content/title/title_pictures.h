// The pictures of the opening screens: the studio logo, the title picture in two halves, the
// blinking prompt and its backing plate, the panel behind the title items and the key symbol
// of the title prompt. The texture-pack builder places each at its pack and member.
#pragma once

#include <vector>

#include "paint/canvas.h"

namespace content::title {

struct TitleMember {
    int pack;
    int member;
    Canvas picture;
};

std::vector<TitleMember> TitlePictures();

// The title name's chrome between the letters' top and bottom rows: bright sky above a dark
// horizon line, warm light below.
Brush Chrome(float top, float bottom);

}  // namespace content::title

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

}  // namespace content::title

// The pictures of the opening screens: the studio logo, the title picture in two halves, the
// blinking prompt and its backing plate, the panel behind the title items and the key symbol
// of the title prompt. The texture-pack builder places each at its pack and member.
#pragma once

#include <string>
#include <vector>

#include "paint/canvas.h"
#include "paint/lettering.h"

namespace content::title {

struct TitleMember {
    int pack;
    int member;
    Canvas picture;
};

std::vector<TitleMember> TitlePictures();

// The title picture's grid road toward the horizon, 640x480, as the menus reuse it.
struct RoadScene {
    bool machine = true;  // the racing machine on the road
    bool name = true;     // the chrome title name over the sky
    float night = 0;      // 0 at dusk with the sun on the horizon, 1 after sunset
    float light = 1;      // the whole picture's brightness
};
Canvas RoadPicture(const RoadScene& scene);

// The title name's chrome between the letters' top and bottom rows: bright sky above a dark
// horizon line, warm light below.
Brush Chrome(float top, float bottom);
// Text in the title name's look, its box's top-left at (x, y): a cyan halo, a dark edge, and
// chrome over the letters.
void DrawTitleLettering(Canvas& c, const std::string& text, float x, float y,
                        const Lettering& style);

}  // namespace content::title

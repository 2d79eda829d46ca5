// The title pictures placed in sprite sets A (pack 0) and B (pack 1).
#include "packs/pack_set.h"
#include "paint/picture_files.h"
#include "title/title_pictures.h"

namespace content {

void AddTitlePictures(PackSet& packs) {
    for (const title::TitleMember& m : title::TitlePictures())
        packs.texture[m.pack].Set(m.member, NumberedName(m.pack == 0 ? "A" : "B", m.member),
                                  EncodePng(m.picture));
}

}  // namespace content

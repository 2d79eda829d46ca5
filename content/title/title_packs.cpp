// The title pictures placed in sprite sets A (pack 0) and B (pack 1).
#include "image.h"
#include "pack_set.h"
#include "title/title_pictures.h"

namespace content {
namespace {

Bytes EncodePicture(const title::Canvas& picture) {
    Image image(picture.Width(), picture.Height());
    const std::vector<uint8_t> rgba = picture.Rgba8();
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const uint8_t* p = &rgba[(size_t(y) * picture.Width() + x) * 4];
            image.Set(x, y, {p[0], p[1], p[2], p[3]});
        }
    return image.EncodePng();
}

}  // namespace

void AddTitlePictures(PackSet& packs) {
    for (const title::TitleMember& m : title::TitlePictures())
        packs.texture[m.pack].Set(m.member, NumberedName(m.pack == 0 ? "A" : "B", m.member),
                                  EncodePicture(m.picture));
}

}  // namespace content

/*
 * Draws menu pictures with the Image class. Most functions return finished PNG bytes, while
 * Background and Crop return an Image, so that a picture can be drawn whole, cut up and only then
 * encoded. Label and HighlightLabel use the same text box and size, which keeps the two layers
 * aligned.
 */
#include "sprite_art.h"

#include <algorithm>
#include <cctype>

#include "race/course/course_description.h"

namespace content {

const char* const kMachineNames[15] = {"KESTREL",  "HALBERD", "MERIDIAN", "CORVANE",  "SOLSTICE",
                                       "TALON VX", "BRISEIS", "QUASAR",   "NIMBUS",   "GRANITE",
                                       "OBELISK",  "ECHO I",  "ECHO II",  "ECHO III", "ECHO IV"};
// Course 11 borrows the name of course 0 and adds " II". The cast to unsigned char matters because
// toupper is undefined for negative values other than EOF.
std::string CourseTitle(int course) {
    constexpr int kRepeatedCourse = 11;
    std::string title = GetCourseDescription(course == kRepeatedCourse ? 0 : course).name;
    for (char& c : title) c = char(std::toupper(static_cast<unsigned char>(c)));
    return course == kRepeatedCourse ? title + " II" : title;
}

Bytes Label(int w, int h, const std::string& text) {
    Image image(w, h);
    DrawTextCentred(image, 2, 1, w - 4, h - 2, text, {255, 255, 255, 255}, h * 3 / 4);
    return image.EncodePng();
}

Bytes HighlightLabel(int w, int h, const std::string& text) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        // t rises from 0 at the top row to 1 in the middle and back to 0. With h 33, row 16 gets
        // alpha 90 and row 8 gets 45. h must be at least 2, as h - 1 divides.
        const float t = 1.0f - std::abs(2.0f * y / float(h - 1) - 1.0f);
        image.FillRect(0, y, w, 1, {255, 255, 255, uint8_t(90 * t)});
    }
    DrawTextCentred(image, 2, 1, w - 4, h - 2, text, {255, 255, 255, 255}, h * 3 / 4);
    return image.EncodePng();
}

Bytes Plate(int w, int h, const std::string& text, Rgba fill) {
    Image image(w, h);
    image.GradientRect(0, 0, w, h, fill,
                       {uint8_t(fill.r / 3), uint8_t(fill.g / 3), uint8_t(fill.b / 3), fill.a});
    // The frame thickens with the plate, 2 pixels at h 64, and the max keeps it visible below 24.
    image.FrameRect(0, 0, w, h, std::max(1, h / 24), {255, 255, 255, 220});
    if (!text.empty())
        DrawTextCentred(image, 4, 2, w - 8, h - 4, text, {255, 255, 255, 255},
                        std::min(h * 2 / 3, 48));
    return image.EncodePng();
}

Bytes Letter(int size, const std::string& text, int glyphWidth, int glyphHeight) {
    Image image(size, size);
    // The text is centred in the glyph box, not in the whole cell, so the rest of the cell stays
    // empty.
    DrawTextCentred(image, 0, 0, glyphWidth, glyphHeight, text, {255, 255, 255, 255}, glyphHeight);
    return image.EncodePng();
}

Bytes Placeholder(int size) {
    Image image(size, size, {96, 96, 104, 255});
    return image.EncodePng();
}

Image Background(int w, int h, const std::string& title, Rgba top, Rgba bottom) {
    Image image(w, h);
    image.GradientRect(0, 0, w, h, top, bottom);
    // Speed lines across the picture.
    for (int i = 0; i < 14; ++i) {
        // With h 480 the starts are 32 rows apart, before i % 3 lifts them by 0, 9 or 18 to break
        // the even spacing. Each line falls one row per six columns.
        const int y = 40 + i * h / 15;
        for (int x = 0; x < w; ++x)
            image.Blend(x, y + x / 6 - (i % 3) * 9, {255, 255, 255, 255}, 0.06f);
    }
    // On pictures wider than 640 the title stays centred in the first 640 columns.
    if (!title.empty())
        DrawTextCentred(image, 20, h / 20, std::min(w, 640) - 40, 56, title, {255, 255, 255, 200},
                        44);
    return image;
}

Image Crop(const Image& image, int x, int y, int w, int h, int padW, int padH) {
    Image out(padW, padH);
    // Pixels past the padded size or the source's right and bottom edges are skipped. x and y must
    // not be negative, as only the far edges are tested.
    for (int j = 0; j < std::min(h, padH); ++j)
        for (int i = 0; i < std::min(w, padW); ++i)
            if (x + i < image.Width() && y + j < image.Height())
                out.Set(i, j, image.Get(x + i, y + j));
    return out;
}

}  // namespace content

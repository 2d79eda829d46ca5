// Texture pack 4: the race's loading pictures, each course's plan in its own colours under its
// name in the game's lettering, over black; the number of a series race shown over the plan;
// and the background pair of the ghost-race replay list.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hud/hud_lettering.h"
#include "packs/pack_set.h"
#include "paint/lettering.h"
#include "paint/picture_files.h"
#include "race/course/course_generator.h"
#include "sprites/sprite_art.h"

namespace content {
namespace {

constexpr int kLoadingPictures = 4;
constexpr int kCourseSlots = 12;
constexpr int kRepeatedCourse = 11;
constexpr int kFirstRaceNumber = 26;
constexpr int kSeriesRaces = 9;
// The plan's room on the 640x480 screen, under the title.
constexpr float kPlanLeft = 40, kPlanTop = 112, kPlanWidth = 560, kPlanHeight = 340;
constexpr Colour kWhite = {1, 1, 1, 1};
constexpr Colour kTitleGlow = {0.25f, 0.6f, 1.0f, 1};

Colour Of(CourseColour c) {
    return Colour8(c.r, c.g, c.b);
}

// Course x to the right and z up on the screen, the whole loop fitted into the plan's room.
class PlanView {
public:
    explicit PlanView(const std::vector<CourseRow>& rows) {
        float low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f};
        for (const CourseRow& row : rows)
            for (const auto& p : row.points) {
                low[0] = std::min(low[0], p[0]);
                high[0] = std::max(high[0], p[0]);
                low[1] = std::min(low[1], p[2]);
                high[1] = std::max(high[1], p[2]);
            }
        scale_ = std::min(kPlanWidth / (high[0] - low[0]), kPlanHeight / (high[1] - low[1]));
        centre_[0] = (low[0] + high[0]) / 2;
        centre_[1] = (low[1] + high[1]) / 2;
    }
    Point operator()(const std::array<float, 3>& p) const {
        return {kPlanLeft + kPlanWidth / 2 + (p[0] - centre_[0]) * scale_,
                kPlanTop + kPlanHeight / 2 - (p[2] - centre_[1]) * scale_};
    }

private:
    float scale_;
    float centre_[2];
};

// The strip between two cross-section points, all the way round.
Shape Band(const std::vector<CourseRow>& rows, const PlanView& view, int from, int to) {
    Shape band;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CourseRow& a = rows[i];
        const CourseRow& b = rows[(i + 1) % rows.size()];
        band.push_back({view(a.points[size_t(from)]), view(a.points[size_t(to)]),
                        view(b.points[size_t(to)]), view(b.points[size_t(from)])});
    }
    return band;
}

Canvas CoursePicture(int slot) {
    const int course = slot == kRepeatedCourse ? 0 : slot;
    GeneratedCourse generated;
    std::string error;
    if (!GenerateCourse(GetCourseDescription(course), generated, error)) {
        std::fprintf(stderr, "content: course %d: %s\n", course, error.c_str());
        std::exit(1);
    }
    const std::vector<CourseRow>& rows = generated.rows;
    const CourseLook& look = generated.look;
    const PlanView view(rows);
    Canvas canvas(640, 512, Colour8(0, 0, 0));

    // The course's map colour glowing under its plan.
    Canvas glow(640, 512);
    glow.FillShape(Band(rows, view, kRowWallLeft, kRowWallRight), Solid(Of(look.map)));
    glow.Blur(12);
    canvas.Compose(glow);
    canvas.FillShape(Band(rows, view, kRowWallLeft, kRowWallRight), Solid(Of(look.wall)));
    canvas.FillShape(Band(rows, view, kRowEdgeLeft, kRowEdgeRight), Solid(Of(look.runOff)));
    canvas.FillShape(Band(rows, view, kRowEdgeLeft, kRowKerbLeft), Solid(Of(look.kerbA)));
    canvas.FillShape(Band(rows, view, kRowKerbRight, kRowEdgeRight), Solid(Of(look.kerbB)));
    canvas.FillShape(Band(rows, view, kRowKerbLeft, kRowKerbRight), Solid(Of(look.road)));
    // The start line across the road.
    const CourseRow& start = rows.front();
    canvas.Stroke(view(start.points[kRowEdgeLeft]), view(start.points[kRowEdgeRight]), 3, kWhite);

    const std::string title = CourseTitle(slot);
    Lettering style = {40, 1.25f, 1.2f, 0.25f};
    const float width = LetteringWidth(title, style) + style.slant * style.height;
    if (width > 600) style.height *= 600 / width;
    const float margin = 1.5f * style.height / 7, capsTop = 36;
    const float x = 320 - (LetteringWidth(title, style) + style.slant * style.height) / 2;
    GlowLettering(canvas, title, x, capsTop - margin, style, 14, kTitleGlow, 0.4f);
    canvas.FillShape(LetterShape(title, x, capsTop - margin, style),
                     VerticalGradient(capsTop, capsTop + style.height, kWhite,
                                      Colour8(170, 190, 220)));
    return canvas;
}

// "RACE n" on a plate that reads over the plan, with the series' nine races as pips, the
// races driven and this one lit.
Bytes RaceNumber(int race) {
    Canvas c(256, 128);
    HudPlate(c, {5, 14, 240, 100}, 16);
    HudLetter(c, "RACE " + std::to_string(race + 1), {24, 22, 202, 66}, Align::kCentre, 8);
    constexpr float kPipPitch = 20, kPipWidth = 14;
    const float left = 125 - (kSeriesRaces * kPipPitch - (kPipPitch - kPipWidth)) / 2;
    for (int r = 0; r < kSeriesRaces; ++r) {
        const Colour pip = r < race ? kHudWhite : r == race ? kHudCyan : Colour8(60, 80, 110);
        c.Fill(ChamferedRect(left + float(r) * kPipPitch, 94, kPipWidth, 8, 2), Solid(pip));
    }
    return EncodePng(c);
}

}  // namespace

void AddLoadingPicturePack(PackSet& packs) {
    PackContent& pack = packs.texture[kLoadingPictures];
    auto set = [&](int member, Bytes bytes) {
        pack.Set(member, NumberedName("L", member), std::move(bytes));
    };
    const Canvas replayList =
        Background(640, 512, "REPLAY", Colour8(20, 40, 70), Colour8(4, 6, 12));
    set(0, ScreenHalf(replayList, true));
    set(1, ScreenHalf(replayList, false));
    for (int slot = 0; slot < kCourseSlots; ++slot) {
        const Canvas picture = CoursePicture(slot);
        set(2 + 2 * slot, ScreenHalf(picture, true));
        set(3 + 2 * slot, ScreenHalf(picture, false));
    }
    for (int race = 0; race < kSeriesRaces; ++race) set(kFirstRaceNumber + race, RaceNumber(race));
}

}  // namespace content

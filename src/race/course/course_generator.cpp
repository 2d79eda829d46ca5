/*
 * Turns a course description into the data a race needs: route points, cross-section rows, ground
 * faces in buckets, walls and roofs. The pieces are first laid as a centre line that can be
 * sampled at any distance, with two straights adjusted so that the loop closes. Route points and
 * rows are both sampled from that line, but independently of each other. Faces, walls and roofs
 * are then built between neighbouring rows, and the route points are finally set down on the
 * finished road faces, so the faces must exist before that step.
 */
#include "race/course/course_generator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "race/course/course_bands.h"
#include "race/course/course_queries.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kKerbWidth = 12;
// Ground goes on this far behind each wall, so a position slightly past the wall still has a face
// under it.
constexpr double kCoverageBeyondWall = 60;
// A covered stretch's walls stand this many times the course's wall height, up to the roof.
constexpr float kCoveredWallScale = 3;
constexpr double kBucketSize = 1000;
constexpr double kStraightSpacing = 180;
constexpr double kMaximumSpacing = 180;
constexpr double kMinimumSpacing = 100;
// Step, in course units, at which the wanted point density is summed along the lap.
constexpr double kDensityStep = 2;
// Largest distance of a quad's fourth corner from the plane of the other three at which it still
// counts as flat.
constexpr double kPlanarTolerance = 0.001;

struct Vec2 {
    double x, z;
};

// Returns a plus b times scale; a negative scale steps backwards or to the left.
Vec2 Add(Vec2 a, Vec2 b, double scale) { return {a.x + b.x * scale, a.z + b.z * scale}; }
// The plan's right-hand side of a heading (x right, z up).
Vec2 Across(Vec2 heading) { return {heading.z, -heading.x}; }
// Clockwise as seen with x right and z up: heading (1, 0) turned by 90 degrees becomes (0, -1),
// the same as its right-hand side.
Vec2 RotateClockwise(Vec2 h, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {h.x * c + h.z * s, -h.x * s + h.z * c};
}
// Eases from 0 to 1 with no slope at either end, so heights and banking join the neighbouring
// pieces without a kink. A quarter of the way gives about 0.16. Values outside 0 to 1 are clamped.
double Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A piece with its place on the lap: start is the distance from the start line, and position,
// heading and startHeight hold at that distance. The piece pointer refers to the description,
// which must outlive the layout.
struct PieceLayout {
    const CoursePiece* piece;
    double start;
    double length;
    Vec2 position;
    Vec2 heading;
    double startHeight;
    double turn;  // radians, clockwise positive
};

// The centre line at one distance. Across offsets are positive to the right, so a positive slope
// raises the right-hand edge. The piece pointer goes stale when the line is laid again.
struct CentreSample {
    Vec2 position;
    Vec2 heading;
    double height;
    double slope;  // rise per unit of across offset
    const PieceLayout* piece;
};

class CentreLine {
public:
    // Checks the description, lays the loop once to measure the gap at its end, corrects two
    // lengths and lays it again. Returns false with a text in error when the course cannot be
    // built; At may be used only after it has returned true.
    bool Build(const CourseDescription& description, std::string& error) {
        const uint32_t count = description.pieceCount;
        if (count < 3) return Fail(error, "too few pieces");
        const CoursePiece& last = description.pieces[count - 1];
        const CoursePiece& first = description.pieces[0];
        if (last.turnDegrees != 0 || first.turnDegrees != 0)
            return Fail(error, "the start must lie on straights");
        if (std::fabs(description.startHeading) != 1.0f)
            return Fail(error, "the start approach must run along x");
        // Laying starts at the last piece's end height. Equal heights at both ends of that piece
        // keep the start approach level.
        if (description.pieces[count - 2].endHeight != last.endHeight)
            return Fail(error, "the start approach must be flat");
        std::vector<double> lengths(count);
        double turns = 0;
        int closer = -1;
        for (uint32_t i = 0; i < count; ++i) {
            const CoursePiece& piece = description.pieces[i];
            turns += piece.turnDegrees;
            lengths[i] = piece.turnDegrees == 0
                             ? piece.length
                             : piece.radius * std::fabs(piece.turnDegrees) * kPi / 180.0;
            // Written as a negated test so that a NaN length is refused too.
            if (!(lengths[i] > 0)) return Fail(error, "a piece without length");
            if (piece.flags & kPieceCloser) closer = static_cast<int>(i);
        }
        // The signed sum may be +360 or -360, for a clockwise or an anticlockwise lap. With a full
        // circle the last piece has the start heading again, which the closing sums below rely on.
        if (std::fabs(std::fabs(turns) - 360.0) > 1e-6) return Fail(error, "turns do not add to 360");
        if (closer < 0 || description.pieces[closer].turnDegrees != 0)
            return Fail(error, "no closing straight");
        const Vec2 start{description.startX, description.startZ};
        Lay(description, lengths);
        const Vec2 end = EndPosition();
        const Vec2 closerHeading = pieces_[closer].heading;
        // The closer has to move the end in z. Below 0.2 it runs within about 12 degrees of the x
        // axis, and the division below would ask for a huge change of length.
        if (std::fabs(closerHeading.z) < 0.2) return Fail(error, "closing straight runs along x");
        // The approach runs along x, so the closer alone can remove the z gap; the approach then
        // takes up the x gap, including what the closer added. Course 0 first ends about 186 units
        // past its start in x with no z gap, so its approach shrinks from 5000 to about 4814.
        const double closerGrowth = (start.z - end.z) / closerHeading.z;
        const double approachGrowth =
            (start.x - end.x - closerGrowth * closerHeading.x) / pieces_.back().heading.x;
        lengths[closer] += closerGrowth;
        lengths[count - 1] += approachGrowth;
        // Either correction may be negative, so both results are checked. The rearmost grid slot
        // stands 3300 units behind the start line, and 3600 keeps it on the straight approach.
        if (lengths[closer] < 100 || lengths[count - 1] < 3600) {
            error = "the loop cannot be closed: closing straight " +
                    std::to_string(std::lround(lengths[closer])) + ", start approach " +
                    std::to_string(std::lround(lengths[count - 1]));
            return false;
        }
        Lay(description, lengths);
        return true;
    }

    double Length() const { return length_; }
    const std::vector<PieceLayout>& Pieces() const { return pieces_; }

    // Takes any distance, negative or beyond a lap, and wraps it onto the loop. The first piece
    // starts at 0, so the search has a piece to step back to.
    CentreSample At(double s) const {
        s = std::fmod(s, length_);
        if (s < 0) s += length_;
        auto it = std::upper_bound(pieces_.begin(), pieces_.end(), s,
                                   [](double v, const PieceLayout& p) { return v < p.start; });
        const PieceLayout& p = *(it - 1);
        const double t = std::min(s - p.start, p.length);
        CentreSample sample{};
        sample.piece = &p;
        sample.height = p.startHeight + (p.piece->endHeight - p.startHeight) * Smooth(t / p.length);
        if (p.turn == 0) {
            sample.position = Add(p.position, p.heading, t);
            sample.heading = p.heading;
            return sample;
        }
        const double sign = p.turn > 0 ? 1.0 : -1.0;
        const double radius = p.piece->radius;
        // The centre of the turn lies to the right for a clockwise arc and to the left otherwise;
        // the sample is found by stepping back from it along the turned heading.
        const Vec2 centre = Add(p.position, Across(p.heading), radius * sign);
        sample.heading = RotateClockwise(p.heading, p.turn * t / p.length);
        sample.position = Add(centre, Across(sample.heading), -radius * sign);
        // Banking builds up over 500 units, or 30 percent of a short arc, and fades out the same
        // way. Course 0's arcs of about 2513 units hold full bank for the middle 1513.
        const double ramp = std::min(0.3 * p.length, 500.0);
        const double window = Smooth(t / ramp) * Smooth((p.length - t) / ramp);
        // The outside of a clockwise turn is on the left, at negative offsets, hence the minus
        // sign. Course 0's 6 degrees lift the left road edge, 130 units out, by about 13.7.
        sample.slope = -sign * std::tan(p.piece->bankDegrees * kPi / 180.0) * window;
        return sample;
    }

private:
    static bool Fail(std::string& error, const char* text) {
        error = text;
        return false;
    }

    // Lays all pieces from the start with the given lengths, replacing an earlier layout. Each
    // piece begins with the position, heading and height the one before it ended with; where the
    // last one ends is kept in end_ for the closing sums.
    void Lay(const CourseDescription& description, const std::vector<double>& lengths) {
        pieces_.clear();
        Vec2 position{description.startX, description.startZ};
        Vec2 heading{description.startHeading, 0};
        double height = description.pieces[description.pieceCount - 1].endHeight;
        double distance = 0;
        for (uint32_t i = 0; i < description.pieceCount; ++i) {
            const CoursePiece& piece = description.pieces[i];
            PieceLayout layout{&piece, distance, lengths[i], position, heading, height,
                               piece.turnDegrees * kPi / 180.0};
            pieces_.push_back(layout);
            distance += lengths[i];
            height = piece.endHeight;
            if (layout.turn == 0) {
                position = Add(position, heading, lengths[i]);
            } else {
                const double sign = layout.turn > 0 ? 1.0 : -1.0;
                const Vec2 centre = Add(position, Across(heading), piece.radius * sign);
                heading = RotateClockwise(heading, layout.turn);
                position = Add(centre, Across(heading), -piece.radius * sign);
            }
        }
        length_ = distance;
        end_ = position;
    }

    Vec2 EndPosition() const { return end_; }

    std::vector<PieceLayout> pieces_;
    double length_ = 0;
    Vec2 end_{};
};

// A chord of length c on radius R strays from the arc by c squared over 8R, so tight or narrow
// bends get closer points. Radius 500 with half width 100 gives 0.9 * sqrt(8 * 500 * 90 / 25) =
// 108 units; radius 1600 with half width 130 gives 223 and is cut to 180.
double RouteSpacing(const CentreSample& sample, double halfWidth) {
    if (sample.piece->turn == 0) return kStraightSpacing;
    const double chordRoom = std::max(halfWidth - 10.0, 10.0);
    const double spacing = 0.9 * std::sqrt(8.0 * sample.piece->piece->radius * chordRoom / 25.0);
    return std::clamp(spacing, kMinimumSpacing, kMaximumSpacing);
}

// Route points spread by the spacing wanted at each place, with some indices pinned to the
// starts of pieces (the sections the CPU drivers are tuned to).
std::vector<double> PlaceRoutePoints(const CentreLine& line, const CourseDescription& description,
                                     std::string& error) {
    const double length = line.Length();
    const int steps = static_cast<int>(std::ceil(length / kDensityStep));
    // Entry i holds how many points are wanted from the start up to step i, as a fraction. Spacing
    // is read at the middle of each step.
    std::vector<double> cumulative(steps + 1, 0.0);
    for (int i = 1; i <= steps; ++i) {
        const double s = length * (i - 0.5) / steps;
        cumulative[i] = cumulative[i - 1] +
                        (length / steps) / RouteSpacing(line.At(s), description.halfWidth);
    }
    auto densityAt = [&](double s) {
        const double f = s / length * steps;
        const int i = std::min(static_cast<int>(f), steps - 1);
        return cumulative[i] + (cumulative[i + 1] - cumulative[i]) * (f - i);
    };
    // The inverse of densityAt: finds the step in which the count reaches phi and interpolates
    // within it. The clamp lets phi equal the full count, which gives the end of the lap.
    auto distanceAt = [&](double phi) {
        const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), phi);
        const int i = std::clamp(static_cast<int>(it - cumulative.begin()) - 1, 0, steps - 1);
        const double span = cumulative[i + 1] - cumulative[i];
        return length * (i + (span > 0 ? (phi - cumulative[i]) / span : 0.0)) / steps;
    };
    // Pins pair a route index with a distance. Indices must rise strictly along the lap, as the
    // differences between neighbours become point counts.
    std::vector<std::pair<uint32_t, double>> pins{{0, 0.0}};
    for (const PieceLayout& piece : line.Pieces()) {
        if (piece.piece->routeIndex == 0) continue;
        if (piece.piece->routeIndex <= pins.back().first) {
            error = "route indices out of order";
            return {};
        }
        pins.push_back({piece.piece->routeIndex, piece.start});
    }
    const uint32_t natural = pins.back().first + static_cast<uint32_t>(std::lround(
                                                     densityAt(length) - densityAt(pins.back().second)));
    // The end of the lap is the closing pin, and its index is the total number of points. A larger
    // minimum from the description squeezes the points after the last real pin closer together.
    pins.push_back({std::max(natural, description.minimumRoutePoints), length});
    std::vector<double> distances;
    for (size_t k = 0; k + 1 < pins.size(); ++k) {
        const uint32_t count = pins[k + 1].first - pins[k].first;
        const double phi0 = densityAt(pins[k].second), phi1 = densityAt(pins[k + 1].second);
        // Equal shares of the count, not of the distance, keep the density pattern while hitting
        // the pinned index exactly. On course 4 the piece pinned at 40 starts about 7398 units in,
        // room for 41.1 spacings of 180, so its 40 points stand about 185 apart.
        for (uint32_t j = 0; j < count; ++j) distances.push_back(distanceAt(phi0 + (phi1 - phi0) * j / count));
    }
    distances[0] = 0.0;
    return distances;
}

float RouteKind(const CoursePiece& piece) {
    return (piece.flags & kPieceDark) ? kRouteKindDark : piece.kind;
}

std::vector<RoutePoint> BuildRoute(const CentreLine& line, const std::vector<double>& distances) {
    std::vector<RoutePoint> route;
    const PieceLayout* previous = nullptr;
    for (size_t i = 0; i < distances.size(); ++i) {
        const CentreSample sample = line.At(distances[i]);
        RoutePoint point{static_cast<float>(sample.position.x), static_cast<float>(sample.height),
                         static_cast<float>(sample.position.z), RouteKind(*sample.piece->piece)};
        // Later assignments win: a checkpoint replaces the piece's own or dark kind, and the start
        // line replaces both. Comparing with the previous piece marks just the first point that
        // falls on the piece.
        if (sample.piece != previous && (sample.piece->piece->flags & kPieceCheckpoint))
            point.w = kRouteKindCheckpoint;
        if (i == 0) point.w = kRouteKindStart;
        previous = sample.piece;
        route.push_back(point);
    }
    return route;
}

std::vector<CourseRow> BuildRows(const CentreLine& line, const CourseDescription& description) {
    const double hw = description.halfWidth;
    const double wall = hw + description.runOff;
    // Offsets run from left to right and must match the row's point indices. An arc's radius has
    // to exceed the outermost offset, or the inner points would run backwards and turn their faces
    // upside down.
    const double offsets[kRowPointCount] = {-wall - kCoverageBeyondWall, -wall, -hw,
                                            -hw + kKerbWidth, hw - kKerbWidth, hw, wall,
                                            wall + kCoverageBeyondWall};
    std::vector<CourseRow> rows;
    for (const PieceLayout& piece : line.Pieces()) {
        const bool flat = piece.startHeight == piece.piece->endHeight;
        int steps;
        // Slopes need closer rows because their height follows a curve, while a level straight
        // needs few. Arcs take a row per 3 degrees or per 150 units, whichever gives more: radius
        // 1600 through 90 degrees gets about 30 from the angle against 17 from the length.
        if (piece.turn == 0) {
            steps = static_cast<int>(std::ceil(piece.length / (flat ? 400.0 : 100.0)));
        } else {
            steps = static_cast<int>(std::max(std::ceil(std::fabs(piece.turn) * 180.0 / kPi / 3.0),
                                              std::ceil(piece.length / 150.0)));
        }
        // Stops before the end of the piece, where the next piece puts its own first row. The last
        // piece leads back to row 0, so no row is doubled.
        for (int j = 0; j < steps; ++j) {
            const double s = piece.start + piece.length * j / steps;
            const CentreSample sample = line.At(s);
            CourseRow row{};
            row.distance = static_cast<float>(s);
            row.darkAfter = (piece.piece->flags & kPieceDark) != 0;
            const Vec2 across = Across(sample.heading);
            for (int k = 0; k < kRowPointCount; ++k) {
                const Vec2 p = Add(sample.position, across, offsets[k]);
                row.points[k] = {static_cast<float>(p.x),
                                 static_cast<float>(sample.height + sample.slope * offsets[k]),
                                 static_cast<float>(p.z)};
            }
            rows.push_back(row);
        }
    }
    return rows;
}

struct Vec3 {
    double x, y, z;
};
Vec3 ToVec3(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }
Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalised(Vec3 v) {
    const double l = std::sqrt(Dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

// Takes the plane from the first three corners, which must not lie on one line. Clockwise order
// makes the normal point up. With four corners the quad must have passed IsPlanar, since the
// fourth is not looked at for the plane.
GroundFace MakeFace(const std::array<float, 3>* const* corners, int count) {
    GroundFace face{};
    face.vertexCount = static_cast<uint16_t>(count);
    const Vec3 p0 = ToVec3(*corners[0]);
    const Vec3 n = Normalised(Cross(Sub(ToVec3(*corners[1]), p0), Sub(ToVec3(*corners[2]), p0)));
    for (int i = 0; i < count; ++i) {
        face.vertices[i][0] = (*corners[i])[0];
        face.vertices[i][1] = (*corners[i])[2];
    }
    face.normal[0] = static_cast<float>(n.x);
    face.normal[1] = static_cast<float>(n.y);
    face.normal[2] = static_cast<float>(n.z);
    face.plane[0] = face.normal[0];
    face.plane[1] = face.normal[1];
    face.plane[2] = face.normal[2];
    face.plane[3] = static_cast<float>(-Dot(n, p0));
    return face;
}

bool IsPlanar(const BandQuad& quad) {
    const Vec3 p0 = ToVec3(*quad.corners[0]);
    const Vec3 n = Normalised(Cross(Sub(ToVec3(*quad.corners[1]), p0), Sub(ToVec3(*quad.corners[2]), p0)));
    return std::fabs(Dot(n, Sub(ToVec3(*quad.corners[3]), p0))) < kPlanarTolerance;
}

// Sorts faces into square cells by the average of their corners, so a face lands in one set even
// when it crosses a cell border. The set's rectangle grows to hold the whole face and may overlap
// its neighbours'.
std::vector<GeneratedFaceSet> Bucket(const std::vector<GroundFace>& faces) {
    std::map<std::pair<long, long>, GeneratedFaceSet> cells;
    for (const GroundFace& face : faces) {
        float minimum[2] = {face.vertices[0][0], face.vertices[0][1]};
        float maximum[2] = {minimum[0], minimum[1]};
        double cx = 0, cz = 0;
        for (int i = 0; i < face.vertexCount; ++i) {
            for (int a = 0; a < 2; ++a) {
                minimum[a] = std::min(minimum[a], face.vertices[i][a]);
                maximum[a] = std::max(maximum[a], face.vertices[i][a]);
            }
            cx += face.vertices[i][0] / face.vertexCount;
            cz += face.vertices[i][1] / face.vertexCount;
        }
        // Rounding down matters for negative coordinates: -200 goes to cell -1 and 200 to cell 0,
        // where a plain cast would put both in 0.
        const std::pair<long, long> key{static_cast<long>(std::floor(cx / kBucketSize)),
                                        static_cast<long>(std::floor(cz / kBucketSize))};
        auto [it, fresh] = cells.try_emplace(key);
        GeneratedFaceSet& set = it->second;
        for (int a = 0; a < 2; ++a) {
            set.minimum[a] = fresh ? minimum[a] : std::min(set.minimum[a], minimum[a]);
            set.maximum[a] = fresh ? maximum[a] : std::max(set.maximum[a], maximum[a]);
        }
        set.faces.push_back(face);
    }
    std::vector<GeneratedFaceSet> sets;
    for (auto& [key, set] : cells) sets.push_back(std::move(set));
    return sets;
}

// Route heights from the road faces themselves, which run in chords between the rows.
bool PlaceRouteOnRoad(GeneratedCourse& course, std::string& error) {
    // These views point into the faces of mainSets, which must not change while they are in use.
    // Run-off faces are left out, so a point off the road fails the course.
    std::vector<GroundFaceSet> sets;
    for (const GeneratedFaceSet& set : course.mainSets)
        sets.push_back({static_cast<uint32_t>(set.faces.size()), set.faces.data(),
                        {set.minimum[0], set.minimum[1]}, {set.maximum[0], set.maximum[1]}});
    for (RoutePoint& point : course.route) {
        const float at[3] = {point.x, point.y, point.z};
        float height, normal[3];
        if (GetHeightInFaceSets(static_cast<uint32_t>(sets.size()), sets.data(), at, &height,
                                normal) != kGroundFound) {
            error = "a route point lies off the road";
            return false;
        }
        point.y = height;
    }
    return true;
}

// The roof from a covered row to the next, on its walls' tops.
RoofQuad RoofOver(const CourseRow& row, const CourseRow& next, float height) {
    // Corner order follows RoofQuad. The height must be the one given to the wall tops of the same
    // row, or a gap opens between wall and roof.
    RoofQuad roof{};
    const std::array<float, 3>* corners[4] = {&row.points[kRowWallLeft], &next.points[kRowWallLeft],
                                              &next.points[kRowWallRight], &row.points[kRowWallRight]};
    for (int c = 0; c < 4; ++c) {
        roof.corners[c][0] = (*corners[c])[0];
        roof.corners[c][1] = (*corners[c])[1] + height;
        roof.corners[c][2] = (*corners[c])[2];
    }
    return roof;
}

}  // namespace

bool GenerateCourse(const CourseDescription& description, GeneratedCourse& course,
                    std::string& error) {
    CentreLine line;
    if (!line.Build(description, error)) return false;
    const std::vector<double> distances = PlaceRoutePoints(line, description, error);
    if (distances.empty()) return false;
    // Up to here a failure leaves the caller's course untouched; from here on its old contents are
    // gone. Starting from an empty one also keeps roofs from an earlier run out of the list.
    course = GeneratedCourse{};
    course.route = BuildRoute(line, distances);
    course.rows = BuildRows(line, description);
    course.timeLimit = description.timeLimit;
    course.lapBonus = description.lapBonus;
    course.checkpointBonus = description.checkpointBonus;
    course.wallHeight = description.wallHeight;
    course.lapLength = static_cast<float>(line.Length());
    course.look = description.look;

    std::vector<GroundFace> mainFaces, fallbackFaces;
    ForEachBandQuad(course.rows, [&](const BandQuad& quad) {
        std::vector<GroundFace>& faces = quad.onRoad ? mainFaces : fallbackFaces;
        if (IsPlanar(quad)) {
            faces.push_back(MakeFace(quad.corners, 4));
        } else {
            // Banked or twisted quads do not fit one plane, so they are split along the diagonal
            // from corner 0 to corner 2.
            for (const auto& triangle : kBandTriangles) {
                const std::array<float, 3>* corners[3] = {quad.corners[triangle[0]],
                                                          quad.corners[triangle[1]],
                                                          quad.corners[triangle[2]]};
                faces.push_back(MakeFace(corners, 3));
            }
        }
    });
    course.mainSets = Bucket(mainFaces);
    course.fallbackSets = Bucket(fallbackFaces);
    // Needs mainSets filled. If it fails, course is left half built, without walls or roofs.
    if (!PlaceRouteOnRoad(course, error)) return false;

    // Both walls run in driving direction, so the road lies to the right of the left wall's edges
    // and to the left of the right wall's.
    GeneratedWall left{{}, 1.0f, {}}, right{{}, -1.0f, {}};
    const int count = static_cast<int>(course.rows.size());
    for (int i = 0; i < count; ++i) {
        const CourseRow& row = course.rows[i];
        const CourseRow& next = course.rows[(i + 1) % count];
        const float height = WallHeightAfter(course, i);
        for (auto [wall, point] : {std::pair{&left, kRowWallLeft}, std::pair{&right, kRowWallRight}}) {
            wall->vertices.push_back({row.points[point][0], row.points[point][2], 0.0f});
            // Both ends use this row's height, so where a covered stretch begins the wall steps up
            // at once instead of slanting over the edge before it.
            wall->tops.push_back({row.points[point][1] + height, next.points[point][1] + height});
        }
        if (row.darkAfter) course.roofs.push_back(RoofOver(row, next, height));
    }
    course.walls = {std::move(left), std::move(right)};
    return true;
}

// Height of the wall from this row to the next: a course with walls of 30 has 90 along covered
// rows. A row index outside the table gets the plain height.
float WallHeightAfter(const GeneratedCourse& course, int row) {
    const bool covered = row >= 0 && row < static_cast<int>(course.rows.size()) &&
                         course.rows[row].darkAfter;
    return covered ? course.wallHeight * kCoveredWallScale : course.wallHeight;
}

/*
 * Chooses the trackside cameras of a generated course. The route becomes stretches tied to course
 * rows, the stretches are grouped into zones, and the placer proposes camera rows for each zone,
 * best first, of which up to three that can film the whole zone are kept. The two checks that sift
 * the candidates can also be called from outside; they return an empty string for a pass or a
 * short reason. All of them share a per-thread cache of ground sets and roofs that points into the
 * course, so the course must stay in place and unchanged between checks; generation clears the
 * cache first.
 */
#include "race/course/course_tv_cameras.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "race/course/course_queries.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kMinZones = 8, kMaxZones = 23;
constexpr float kReach = 3000.0f;  // a zooming camera's floor, and every camera's range
constexpr float kWallClearance = 30.0f;
constexpr float kEyeGroundMargin = 5.0f;
constexpr float kCarHeight = 5.0f;
constexpr float kOutsideWall = 120.0f;   // open-air eyes stand this far beyond the wall
constexpr float kDarkZoneLength = 2400.0f;
constexpr float kCornerDegrees = 25.0f;  // a zone turning more than this is filmed as a corner
constexpr float kRacePace = 100.0f / 6.0f;  // units per step at 100 m/s
constexpr float kSightStep = 20.0f;
const float kEyeHeights[] = {150.0f, 300.0f, 600.0f, 1000.0f};
// A dolly films its zone head-on from beyond its end, backing away down the road, and frames
// the whole zone at every point of its move, so it keeps a car of any pace in its picture.
const float kDollyLeads[] = {250.0f, 450.0f, 700.0f, 1000.0f};  // beyond the zone's end
constexpr float kDollyTravel = 400.0f;
constexpr float kDollyLane = 25.0f;        // how far off the road's line a car may drive
constexpr float kDollyFrameShare = 0.85f;  // of the frame's half-width and half-height
constexpr float kDollyWidestFov = 50.0f;
constexpr float kDollyLookDistance = 600.0f;
constexpr float kNarrowestAspect = 4.0f / 3.0f;

struct Flat {
    float x, z;
};

// Positive when b points to the left of a in a plan with x right and z up: (1, 0) and (0, 1) give
// 1. PointInQuad relies on the sign, CrossingShare on zero meaning parallel.
float Cross2(Flat a, Flat b) { return a.x * b.z - a.z * b.x; }

float DistanceToSegment(Flat p, Flat a, Flat b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length2 = dx * dx + dz * dz;
    // A segment of no length is treated as its point a. The clamp below measures to the nearer end
    // when p lies past it: for a (0, 0), b (10, 0) and p (13, 4), t falls from 1.3 to 1 and the
    // distance is 5.
    float t = length2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / length2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * dx, p.z - a.z - t * dz);
}

// Crossing of segment ab with cd: the share along ab, or -1.
float CrossingShare(Flat a, Flat b, Flat c, Flat d) {
    const Flat r{b.x - a.x, b.z - a.z}, s{d.x - c.x, d.z - c.z};
    const float denominator = Cross2(r, s);
    // Parallel segments give -1 even when they overlap. Callers test for a negative share, because
    // 0 is a real crossing at a.
    if (std::fabs(denominator) < 1e-9f) return -1;
    const Flat ac{c.x - a.x, c.z - a.z};
    const float t = Cross2(ac, s) / denominator, u = Cross2(ac, r) / denominator;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1 ? t : -1;
}

Flat Xz(const std::array<float, 3>& p) { return {p[0], p[2]}; }

std::vector<GroundFaceSet> Sets(const std::vector<GeneratedFaceSet>& sets) {
    // Each entry points at the faces of its generated set, so the result is good only while the
    // course's face vectors stay where they are.
    std::vector<GroundFaceSet> out;
    for (const GeneratedFaceSet& set : sets)
        out.push_back({static_cast<uint32_t>(set.faces.size()), set.faces.data(),
                       {set.minimum[0], set.minimum[1]}, {set.maximum[0], set.maximum[1]}});
    return out;
}

bool Ground(const std::vector<GroundFaceSet>& sets, const TvPoint& p, float* height) {
    const float point[3] = {p[0], p[1], p[2]};
    float normal[3];
    return GetHeightInFaceSets(static_cast<uint32_t>(sets.size()), sets.data(), point, height,
                               normal) == kGroundFound;
}

bool PointInQuad(Flat p, const Flat quad[4]) {
    // The point is inside when it lies on the same side of all four edges, so a convex quad may
    // wind either way. A point on an edge line has side 0 and does not decide, which makes the
    // border count as inside.
    float sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Flat a = quad[i], b = quad[(i + 1) % 4];
        const float side = Cross2({b.x - a.x, b.z - a.z}, {p.x - a.x, p.z - a.z});
        if (side == 0) continue;
        if (sign == 0) sign = side;
        else if ((side > 0) != (sign > 0)) return false;
    }
    return true;
}

float WallTop(const GeneratedCourse& course, const CourseRow& row, int point) {
    // The walls of a covered stretch are three times as high, and the roof rests on their tops:
    // with wallHeight 20 and the row at height 2, the top is at 62 when covered and 22 in the
    // open.
    return row.points[point][1] + course.wallHeight * (row.darkAfter ? 3.0f : 1.0f);
}

// The row's run-off width, from road edge to wall.
float RunOff(const CourseRow& row) {
    // Measured in plan on the right side; the eye placement uses the same width for either side.
    return std::hypot(row.points[kRowWallRight][0] - row.points[kRowEdgeRight][0],
                      row.points[kRowWallRight][2] - row.points[kRowEdgeRight][2]);
}

int NearestRow(const GeneratedCourse& course, Flat p) {
    // Compares the midpoints between the two walls and keeps the lower index on a tie. With no
    // rows it still returns 0, so callers must have at least one row before indexing with the
    // result.
    int best = 0;
    float bestDistance = 1e30f;
    for (size_t i = 0; i < course.rows.size(); ++i) {
        const Flat c = Xz(course.rows[i].points[kRowWallLeft]);
        const Flat d = Xz(course.rows[i].points[kRowWallRight]);
        const float distance = std::hypot((c.x + d.x) / 2 - p.x, (c.z + d.z) / 2 - p.z);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Inside this namespace the name hides the collision data's RoofQuad, which has corners in space.
// This one is an outline in plan with a bounding box for quick rejection and a single height.
struct RoofQuad {
    Flat corners[4];
    Flat minimum, maximum;
    float height;
};

// The course's ground sets and roofs, kept for the many sight lines of one course.
struct SightGeometry {
    // Compared by address only; null forces the next use to rebuild.
    const GeneratedCourse* course = nullptr;
    std::vector<GroundFaceSet> main, fallback;
    std::vector<RoofQuad> roofs;
};

SightGeometry& CachedGeometry() {
    // One per thread, so checks on different threads do not disturb each other. A thread holds one
    // course at a time, and switching courses rebuilds everything.
    static thread_local SightGeometry geometry;
    return geometry;
}

const SightGeometry& GeometryOf(const GeneratedCourse& course) {
    SightGeometry& geometry = CachedGeometry();
    // Only the address and the number of main sets are compared, so other changes to a course in
    // the same place go unnoticed. Setting the cached pointer to null is what makes such a course
    // count as new.
    if (geometry.course == &course && geometry.main.size() == course.mainSets.size())
        return geometry;
    geometry = SightGeometry{};
    geometry.course = &course;
    geometry.main = Sets(course.mainSets);
    geometry.fallback = Sets(course.fallbackSets);
    const int count = static_cast<int>(course.rows.size());
    for (int i = 0; i < count; ++i) {
        const CourseRow& here = course.rows[i];
        if (!here.darkAfter) continue;
        // The last row joins the first, because the course is a closed lap.
        const CourseRow& next = course.rows[(i + 1) % count];
        // The corners go round the outline: left here, left next, right next, right here. Any
        // order that crossed over would break the same-side test in PointInQuad.
        RoofQuad roof{{Xz(here.points[kRowWallLeft]), Xz(next.points[kRowWallLeft]),
                       Xz(next.points[kRowWallRight]), Xz(here.points[kRowWallRight])},
                      {}, {}, 0};
        roof.minimum = roof.maximum = roof.corners[0];
        for (const Flat& c : roof.corners) {
            roof.minimum = {std::min(roof.minimum.x, c.x), std::min(roof.minimum.z, c.z)};
            roof.maximum = {std::max(roof.maximum.x, c.x), std::max(roof.maximum.z, c.z)};
        }
        // One height serves the whole quad: the lower of this row's two wall tops, with the next
        // row's tops left out.
        roof.height = std::min(WallTop(course, here, kRowWallLeft), WallTop(course, here, kRowWallRight));
        geometry.roofs.push_back(roof);
    }
    return geometry;
}

bool UnderRoof(const GeneratedCourse& course, Flat p, float* roofHeight) {
    // Tests the plan only: true means p is within a roof's outline, whether above or beneath it,
    // and callers compare heights themselves. `roofHeight` is written only on true.
    for (const RoofQuad& roof : GeometryOf(course).roofs) {
        if (p.x < roof.minimum.x || p.x > roof.maximum.x || p.z < roof.minimum.z ||
            p.z > roof.maximum.z || !PointInQuad(p, roof.corners))
            continue;
        *roofHeight = roof.height;
        return true;
    }
    return false;
}

// One route point with its direction of travel and the nearest course row. The row is borrowed
// from the course, so a stretch must not outlive it.
struct RouteStretch {
    TvPoint point;     // route point on the road
    Flat forward;      // towards the next point
    Flat left;         // across the road, to the left of the driving direction
    const CourseRow* row;
    bool dark;
    float distance;    // along the route from point 0
};

std::vector<RouteStretch> Stretches(const GeneratedCourse& course) {
    std::vector<RouteStretch> out;
    const size_t n = course.route.size();
    float distance = 0;
    for (size_t i = 0; i < n; ++i) {
        const RoutePoint& p = course.route[i];
        const RoutePoint& q = course.route[(i + 1) % n];
        // The floor keeps the division finite when two route points coincide; forward and left are
        // then zero vectors.
        const float length = std::max(std::hypot(q.x - p.x, q.z - p.z), 1e-3f);
        RouteStretch s{};
        s.point = {p.x, p.y, p.z};
        s.forward = {(q.x - p.x) / length, (q.z - p.z) / length};
        // Clockwise turns are positive in the plan (x right, z up), so left is +90° from forward.
        s.left = {-s.forward.z, s.forward.x};
        // Width, run-off and cover all come from this nearest row, so a route point takes on the
        // cover of the stretch that starts there.
        s.row = &course.rows[NearestRow(course, {p.x, p.z})];
        s.dark = s.row->darkAfter;
        s.distance = distance;
        distance += length;
        out.push_back(s);
    }
    return out;
}

// Zero along +z and growing towards +x, so a clockwise turn in plan is positive.
float Heading(Flat f) { return std::atan2(f.x, f.z); }

float TurnDegrees(const std::vector<RouteStretch>& route, int first, int last) {
    float turn = 0;
    for (int i = first; i < last; ++i) {
        // Each step is brought into -180..180 degrees before it is added: going from 170 to -170
        // degrees gives -340, which becomes 20. Opposite bends in one zone cancel out in the sum.
        float d = Heading(route[i + 1].forward) - Heading(route[i].forward);
        while (d > kPi) d -= 2 * kPi;
        while (d < -kPi) d += 2 * kPi;
        turn += d;
    }
    return turn * 180 / kPi;
}

// Zones in route order: covered and open stretches never share a zone.
std::vector<std::pair<int, int>> SplitZones(const std::vector<RouteStretch>& route,
                                            float lapLength, float zoneLength) {
    std::vector<std::pair<int, int>> zones;
    const int n = static_cast<int>(route.size());
    int start = 0;
    while (start < n) {
        int end = start;
        while (end + 1 < n && route[end + 1].dark == route[start].dark) ++end;
        // A run ends where the next one starts; the last run has no next point and ends at the lap
        // length.
        const float endDistance = end + 1 < n ? route[end + 1].distance : lapLength;
        const float length = endDistance - route[start].distance;
        // Covered runs are held to 2400 units however long the open zones are allowed to be.
        const float limit = route[start].dark ? std::min(zoneLength, kDarkZoneLength) : zoneLength;
        // A run may pass the limit by a quarter before it is split. With a limit of 2400, a run of
        // 2900 gives 1.21 - 0.25 and stays whole, while 3100 gives 1.29 - 0.25 and becomes two
        // pieces.
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / limit - 0.25f)));
        int first = start;
        for (int k = 1; k <= pieces; ++k) {
            const float until = route[start].distance + length * k / pieces;
            int last = first;
            while (last + 1 <= end && route[last + 1].distance < until) ++last;
            // The last piece takes the rest of the run, so rounding in `until` cannot leave its
            // final points out.
            if (k == pieces) last = end;
            if (last >= first) zones.push_back({first, last});
            first = last + 1;
        }
        start = end + 1;
    }
    return zones;
}

TvPoint Offset(const TvPoint& p, Flat direction, float distance, float height) {
    return {p[0] + direction.x * distance, p[1] + height, p[2] + direction.z * distance};
}

// The eye of a course camera beside route point `s`: open air beyond the wall on `side`
// (+1 left, -1 right), or under the roof in the middle of the run-off.
TvPoint EyeBeside(const GeneratedCourse& course, const RouteStretch& s, float side, float height,
                  float along) {
    const float halfWidth = std::hypot(s.row->points[kRowEdgeLeft][0] - s.row->points[kRowEdgeRight][0],
                                       s.row->points[kRowEdgeLeft][2] - s.row->points[kRowEdgeRight][2]) / 2;
    // `along` is measured from the route point in the driving direction, and a negative value
    // places the eye before it.
    const float runOff = RunOff(*s.row);
    const Flat across{s.left.x * side, s.left.z * side};
    TvPoint base = Offset(s.point, s.forward, along, 0);
    // Under a roof `height` is ignored: 1.5 wall heights is halfway up the tripled walls. In the
    // open, a half-width of 50 and a run-off of 30 put the eye 200 from the route point.
    if (s.dark)
        return Offset(base, across, halfWidth + runOff / 2, course.wallHeight * 1.5f);
    return Offset(base, across, halfWidth + runOff + kOutsideWall, height);
}

float WallClearance(const GeneratedCourse& course, const TvPoint& eye) {
    float roof;
    if (!UnderRoof(course, Xz(eye), &roof)) return kWallClearance;
    // An eye in the middle of a tunnel's run-off would often fail the open-air distance. With a
    // run-off of 30 it stands 15 from the wall, and the limit drops to 14.
    return std::min(kWallClearance, RunOff(course.rows[NearestRow(course, Xz(eye))]) / 2 - 1);
}

float Distance(const TvPoint& a, const TvPoint& b) {
    return std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
}

TvPoint Lerp(const TvPoint& a, const TvPoint& b, float share) {
    return {a[0] + (b[0] - a[0]) * share, a[1] + (b[1] - a[1]) * share,
            a[2] + (b[2] - a[2]) * share};
}

TvPoint Along(const TvPoint& from, const TvPoint& direction, float distance) {
    return {from[0] + direction[0] * distance, from[1] + direction[1] * distance,
            from[2] + direction[2] * distance};
}

TvPoint Unit(const TvPoint& v) {
    // The floor turns a zero vector into a zero result instead of dividing by zero.
    const float length = std::max(std::hypot(v[0], v[1], v[2]), 1e-6f);
    return {v[0] / length, v[1] / length, v[2] / length};
}

TvPoint CrossProduct(const TvPoint& a, const TvPoint& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float Dot(const TvPoint& a, const TvPoint& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A look from the eye along `forward` with y up: where each point falls on the picture plane
// at unit distance (x right, y up), or nothing when a point lies behind the eye.
struct ViewExtent {
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;
};

std::optional<ViewExtent> ExtentOf(const TvPoint& eye, const TvPoint& forward,
                                   const std::vector<TvPoint>& points) {
    // `forward` must be unit length and not vertical; looking straight up or down would leave no
    // sideways direction.
    const TvPoint right = Unit(CrossProduct(forward, {0, 1, 0}));
    const TvPoint up = CrossProduct(right, forward);
    ViewExtent e;
    for (const TvPoint& p : points) {
        const TvPoint d{p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]};
        const float depth = Dot(d, forward);
        // Also refuses points less than one unit in front, which keeps the divisions below
        // bounded. A point 100 ahead and 20 to the right lands at x 0.2.
        if (depth < 1) return std::nullopt;
        const float x = Dot(d, right) / depth, y = Dot(d, up) / depth;
        e = {std::min(e.left, x), std::max(e.right, x), std::min(e.bottom, y), std::max(e.top, y)};
    }
    return e;
}

// The direction from the eye that centres the points in the picture.
std::optional<TvPoint> CentreOfView(const TvPoint& eye, const std::vector<TvPoint>& points) {
    // The first guess is the mean of the directions to the points, which leans towards wherever
    // they are most numerous. The passes below then centre the extremes instead.
    TvPoint forward{0, 0, 0};
    for (const TvPoint& p : points) {
        const TvPoint d = Unit({p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]});
        forward = {forward[0] + d[0], forward[1] + d[1], forward[2] + d[2]};
    }
    forward = Unit(forward);
    // Each pass moves the look by the middle of the extent: -0.1 to 0.5 shifts it 0.2 to the
    // right. Turning the look changes the projection too, so the correction is repeated.
    for (int pass = 0; pass < 3; ++pass) {
        const std::optional<ViewExtent> e = ExtentOf(eye, forward, points);
        if (!e) return std::nullopt;
        const TvPoint right = Unit(CrossProduct(forward, {0, 1, 0}));
        const TvPoint up = CrossProduct(right, forward);
        const float x = (e->left + e->right) / 2, y = (e->bottom + e->top) / 2;
        forward =
            Unit({forward[0] + right[0] * x + up[0] * y, forward[1] + right[1] * x + up[1] * y,
                  forward[2] + right[2] * x + up[2] * y});
    }
    return forward;
}

// The vertical field of view, in degrees, that holds every point inside the frame's margin
// on the narrowest screen; beyond 180 when a point lies behind the eye.
float FovHolding(const TvPoint& eye, const TvPoint& at, const std::vector<TvPoint>& points) {
    const std::optional<ViewExtent> e =
        ExtentOf(eye, Unit({at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]}), points);
    // Wider than kDollyWidestFov, so the dolly search turns such a view down without a special
    // case.
    if (!e) return 360;
    // The frame is symmetric about the look, so the farther side decides. Widths are divided by
    // the aspect to compare with heights: 0.4 across becomes 0.3, and against 0.1 up or down it
    // sets the view at 2·atan(0.3 / 0.85), about 39 degrees.
    const float across = std::max(-e->left, e->right) / kNarrowestAspect;
    const float upDown = std::max(-e->bottom, e->top);
    return 2 * std::atan(std::max(across, upDown) / kDollyFrameShare) * 180 / kPi;
}

// Proposes and tests camera rows for one course. It keeps a reference to the course and works out
// the route once, so the course needs rows and must outlive the placer.
class Placer {
public:
    Placer(const GeneratedCourse& course) : course_(course), route_(Stretches(course)) {}

    const std::vector<RouteStretch>& Route() const { return route_; }

    bool Films(const TvCameraRow& row, int first, int last) const {
        const TvPoint start{row.eyeStart[0], row.eyeStart[1], row.eyeStart[2]};
        const TvPoint end{row.eyeEnd[0], row.eyeEnd[1], row.eyeEnd[2]};
        // The start, middle and end of the move each have to see the whole zone, since the car may
        // be anywhere in it at any moment. For a fixed camera the three eyes are the same.
        for (float share : {0.0f, 0.5f, 1.0f}) {
            const TvPoint eye{start[0] + (end[0] - start[0]) * share,
                              start[1] + (end[1] - start[1]) * share,
                              start[2] + (end[2] - start[2]) * share};
            if (!CheckTvEye(course_, eye).empty()) return false;
            for (int i = first; i <= last; ++i) {
                const TvPoint car{route_[i].point[0], route_[i].point[1] + kCarHeight,
                                  route_[i].point[2]};
                // The cheap range test comes before the sight line, which walks the course's rows
                // and samples the ground.
                if (std::hypot(car[0] - eye[0], car[1] - eye[1], car[2] - eye[2]) > kReach)
                    return false;
                if (!CheckTvSightLine(course_, eye, car).empty()) return false;
            }
        }
        return true;
    }

    static TvCameraRow Row(const TvPoint& eyeStart, const TvPoint& eyeEnd, int32_t moveLength,
                           float fov, float shake, int32_t kind) {
        // Starts from zeros, so the look-at points stay zero unless the caller fills them, as the
        // dolly does.
        TvCameraRow row{};
        for (int a = 0; a < 3; ++a) {
            row.eyeStart[a] = eyeStart[a];
            row.eyeEnd[a] = eyeEnd[a];
        }
        row.moveLength = moveLength;
        row.fov = fov;
        row.shakeScale = shake;
        row.kind = kind;
        return row;
    }

    // Candidate cameras of one zone, best first.
    std::vector<TvCameraRow> Candidates(int first, int last, int zoneIndex) const {
        std::vector<TvCameraRow> out;
        const RouteStretch& a = route_[first];
        const RouteStretch& b = route_[last];
        const RouteStretch& middle = route_[(first + last) / 2];
        const float turn = TurnDegrees(route_, first, last);
        const float length = b.distance - a.distance + 150;
        // The move lasts as long as a car at race pace needs for the zone, and never less than one
        // step. A length of 2410 gives 144 steps and, on the next line, a field of view of about
        // 40 degrees.
        const int32_t steps = std::max(1, static_cast<int32_t>(length / kRacePace));
        const float fov = std::clamp(length / 60.0f, 20.0f, 50.0f);
        // Clockwise turns are positive: the outside of the corner is on the left.
        const float outside = turn > 0 ? 1.0f : -1.0f;
        // Corners are filmed from the outside first. Straighter zones alternate by index, even
        // ones from the right and odd ones from the left, so that neighbouring zones differ.
        const float preferred = std::fabs(turn) > kCornerDegrees ? outside
                                                                 : (zoneIndex % 2 ? 1.0f : -1.0f);
        // The order of these loops is the ranking: low eyes before high ones and the preferred
        // side before the other. The caller takes the first that pass, so reordering changes which
        // cameras a course gets.
        for (float height : kEyeHeights) {
            for (float side : {preferred, -preferred}) {
                if (std::fabs(turn) > kCornerDegrees && !a.dark) {
                    const TvPoint apex = EyeBeside(course_, middle, side, height, 0);
                    out.push_back(Row(apex, apex, 0, fov, 0.6f, kTvTracking));
                    const TvPoint entry = EyeBeside(course_, a, side, height, 0);
                    out.push_back(Row(entry, apex, steps, fov, 0.5f, kTvTracking));
                } else {
                    // Straighter zones, and covered ones of any shape, are filmed from 150 past
                    // the last route point or 150 before the first.
                    const TvPoint far = EyeBeside(course_, b, side, height, 150);
                    out.push_back(Row(far, far, 0, fov, 0.4f, kTvZooming));
                    const TvPoint near = EyeBeside(course_, a, side, height, -150);
                    out.push_back(Row(near, near, 0, fov, 0.4f, kTvZooming));
                }
                const bool straight = std::fabs(turn) <= kCornerDegrees;
                if (const auto dolly =
                        straight ? HeadOnDolly(first, last, side, height, steps) : std::nullopt)
                    out.push_back(*dolly);
                // Plain fixed eyes at the middle, start and end follow as further choices at the
                // same height and side.
                for (const RouteStretch* s : {&middle, &a, &b}) {
                    const TvPoint fixed = EyeBeside(course_, *s, side, height, 0);
                    out.push_back(Row(fixed, fixed, 0, fov, 0.5f, kTvZooming));
                }
            }
        }
        return out;
    }

private:
    // The places a car of the zone may stand: each route point, on the road's line and a lane
    // to either side, at the car's height.
    std::vector<TvPoint> ZoneCarPoints(int first, int last) const {
        std::vector<TvPoint> points;
        // Each route point yields three places, so a zone of four points gives twelve.
        for (int i = first; i <= last; ++i)
            for (float lane : {-kDollyLane, 0.0f, kDollyLane})
                points.push_back(Offset(route_[i].point, route_[i].left, lane, kCarHeight));
        return points;
    }

    // Beyond the zone's end, backing away down the road while it looks back along the zone.
    // The director starts a course camera only after its transition shot, so the car may be
    // anywhere in the zone by then and drive at any pace: from every point of its move the
    // dolly frames the whole zone, as narrowly as that allows.
    std::optional<TvCameraRow> HeadOnDolly(int first, int last, float side, float height,
                                           int32_t steps) const {
        const RouteStretch& b = route_[last];
        const std::vector<TvPoint> cars = ZoneCarPoints(first, last);
        std::optional<TvCameraRow> best;
        for (float lead : kDollyLeads) {
            // Both eyes lie on the straight extension of the last stretch, the second 400 units
            // further on. Under a roof the height has no effect on them.
            const TvPoint eyes[2] = {EyeBeside(course_, b, side, height, lead),
                                     EyeBeside(course_, b, side, height, lead + kDollyTravel)};
            TvPoint ats[2];
            bool placed = true;
            for (int k = 0; k < 2 && placed; ++k) {
                // On a straight move the distance to a car is greatest at one of the ends, so
                // testing both eyes covers the whole way.
                for (const TvPoint& car : cars) placed = placed && Distance(eyes[k], car) <= kReach;
                const std::optional<TvPoint> look = CentreOfView(eyes[k], cars);
                placed = placed && look.has_value();
                // The look-at point is set a fixed 600 units along the centring direction; only
                // its direction from the eye matters for the framing.
                if (placed) ats[k] = Along(eyes[k], *look, kDollyLookDistance);
            }
            if (!placed) continue;
            // The narrowest field of view that holds every car point all along the move.
            float fov = 0;
            // Eye and look-at point move together here, and the middle is measured as well because
            // the view needed there does not follow from the two ends. The widest of the three is
            // kept.
            for (float share : {0.0f, 0.5f, 1.0f}) {
                const TvPoint eye = Lerp(eyes[0], eyes[1], share);
                fov = std::max(fov, FovHolding(eye, Lerp(ats[0], ats[1], share), cars));
            }
            // Rounding up to whole degrees keeps every point in the frame and makes near-equal
            // views tie.
            fov = std::ceil(fov);
            // Only a strictly narrower view replaces the best so far, so on a tie the shorter lead
            // stays.
            if (fov > kDollyWidestFov || (best && best->fov <= fov)) continue;
            TvCameraRow dolly = Row(eyes[0], eyes[1], steps, fov, 0, kTvDolly);
            for (int k = 0; k < 3; ++k) {
                dolly.atStart[k] = ats[0][k];
                dolly.atEnd[k] = ats[1][k];
            }
            best = dolly;
        }
        return best;
    }

    const GeneratedCourse& course_;
    std::vector<RouteStretch> route_;
};

bool SameEye(const TvCameraRow& a, const TvCameraRow& b) {
    // Field of view, shake and move length are left out of the comparison. In covered zones the
    // eye does not depend on the height, so the same camera comes up again for each height and is
    // dropped by this test.
    return a.kind == b.kind && std::equal(a.eyeStart, a.eyeStart + 3, b.eyeStart) &&
           std::equal(a.eyeEnd, a.eyeEnd + 3, b.eyeEnd);
}

}  // namespace

std::string CheckTvEye(const GeneratedCourse& course, const TvPoint& eye) {
    const SightGeometry& geometry = GeometryOf(course);
    float height;
    if (Ground(geometry.main, eye, &height)) return "over the road";
    // Where the fallback sets hold no ground either, there is nothing to be below and the eye
    // passes this test.
    if (Ground(geometry.fallback, eye, &height) && eye[1] < height + kEyeGroundMargin)
        return "below the ground";
    const float clearance = WallClearance(course, eye);
    for (const GeneratedWall& wall : course.walls) {
        const size_t n = wall.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const Flat a{wall.vertices[i][0], wall.vertices[i][1]};
            // The modulo closes the wall's outline from its last vertex back to the first.
            const Flat b{wall.vertices[(i + 1) % n][0], wall.vertices[(i + 1) % n][1]};
            if (DistanceToSegment(Xz(eye), a, b) < clearance) return "next to a wall";
        }
    }
    float roof;
    // Within a roof's outline the eye has to be beneath it, so a place high above a covered
    // stretch is refused too.
    if (UnderRoof(course, Xz(eye), &roof) && eye[1] >= roof) return "in a roof";
    return {};
}

std::string CheckTvSightLine(const GeneratedCourse& course, const TvPoint& eye,
                             const TvPoint& target) {
    const Flat e = Xz(eye), t = Xz(target);
    auto heightAt = [&](float share) { return eye[1] + (target[1] - eye[1]) * share; };
    const int rows = static_cast<int>(course.rows.size());
    for (int i = 0; i < rows; ++i) {
        const CourseRow& here = course.rows[i];
        const CourseRow& next = course.rows[(i + 1) % rows];
        for (int point : {kRowWallLeft, kRowWallRight}) {
            const float share = CrossingShare(e, t, Xz(here.points[point]), Xz(next.points[point]));
            if (share < 0) continue;
            // The higher end stands for the whole piece of wall, so a line over a sloping top
            // needs to clear its highest point. Passing exactly level counts as blocked.
            const float top = std::max(WallTop(course, here, point), WallTop(course, next, point));
            if (heightAt(share) <= top) return "behind a wall";
        }
    }
    const std::vector<GroundFaceSet>& main = GeometryOf(course).main;
    const std::vector<GroundFaceSet>& fallback = GeometryOf(course).fallback;
    const float length = std::hypot(t.x - e.x, t.z - e.z);
    // Ground and roofs are sampled about every 20 units, both ends included: a line of 1000 units
    // gets 51 points. Very short lines still get three.
    const int samples = std::max(2, static_cast<int>(length / kSightStep));
    int roofSide = 0;  // +1 over a roof, -1 under one, 0 in the open
    for (int k = 0; k <= samples; ++k) {
        const float share = static_cast<float>(k) / samples;
        const TvPoint p{eye[0] + (target[0] - eye[0]) * share, heightAt(share),
                        eye[2] + (target[2] - eye[2]) * share};
        float ground;
        // The fallback ground is asked only where the main sets hold none, so a main face decides
        // wherever there is one.
        if ((Ground(main, p, &ground) || Ground(fallback, p, &ground)) && p[1] < ground)
            return "under the ground";
        float roof;
        const int side = UnderRoof(course, Xz(p), &roof) ? (p[1] >= roof ? 1 : -1) : 0;
        // Changing from above to beneath between neighbouring samples means the line went through.
        // An open sample sets the side back to 0, so a line may pass over one roof and under a
        // later one.
        if (side != 0 && roofSide != 0 && side != roofSide) return "through a roof";
        roofSide = side;
    }
    return {};
}

bool GenerateTvCameras(const GeneratedCourse& course, GeneratedTvTables& tables,
                       std::string& error) {
    tables = GeneratedTvTables{};
    CachedGeometry().course = nullptr;  // a course made again in the same place is new
    // Later steps index the first route point and the nearest row without asking again, so both
    // lists must hold something.
    if (course.route.empty() || course.rows.empty()) {
        error = "no route";
        return false;
    }
    const Placer placer(course);
    const std::vector<RouteStretch>& route = placer.Route();
    std::vector<std::pair<int, int>> zones;
    for (float zoneLength = course.lapLength / 14;; zoneLength *= 1.1f) {
        zones = SplitZones(route, course.lapLength, zoneLength);
        if (zones.size() <= static_cast<size_t>(kMaxZones)) break;
    }
    if (zones.size() < static_cast<size_t>(kMinZones)) {
        error = "too few zones";
        return false;
    }
    // Row 0, high over the start, films any section no zone lists.
    const RouteStretch& start = route[0];
    // Stands on the left, 600 beyond the run-off's width and 700 above the road. Being pushed
    // first is what gives it index 0.
    const TvPoint high = Offset(start.point, start.left,
                                RunOff(*start.row) + 600, 700);
    tables.cameras.push_back(Placer::Row(high, high, 0, 40, 0.3f, kTvZooming));
    for (size_t z = 0; z < zones.size(); ++z) {
        const auto [first, last] = zones[z];
        TvZoneRow zone{};
        zone.firstSection = first;
        zone.lastSection = last;
        std::vector<TvCameraRow> chosen;
        for (const TvCameraRow& candidate : placer.Candidates(first, last, static_cast<int>(z))) {
            // Three is the most a zone keeps, and stopping here spares the costly filming test for
            // the rest.
            if (chosen.size() >= 3) break;
            const bool repeated = std::any_of(chosen.begin(), chosen.end(), [&](const TvCameraRow& c) {
                // Besides exact repeats, a second dolly is turned down, so a zone has at most one.
                return SameEye(c, candidate) || (c.kind == candidate.kind && c.kind == kTvDolly);
            });
            if (!repeated && placer.Films(candidate, first, last)) chosen.push_back(candidate);
        }
        // One zone without a camera fails the whole course. The rows added so far stay in
        // `tables`, so the caller should use them only when the result is true.
        if (chosen.empty()) {
            error = "no camera films sections " + std::to_string(first) + ".." +
                    std::to_string(last);
            return false;
        }
        for (const TvCameraRow& row : chosen) {
            // The index is taken before the push, so it is the place the row is about to get.
            zone.cameras[zone.cameraCount++] = static_cast<int32_t>(tables.cameras.size());
            tables.cameras.push_back(row);
        }
        // Every slot names a real row: a choice made in another zone may index past the count.
        for (int slot = zone.cameraCount; slot < kTvZoneCameraSlots; ++slot)
            zone.cameras[slot] = zone.cameras[slot % zone.cameraCount];
        tables.zones.push_back(zone);
    }
    return true;
}

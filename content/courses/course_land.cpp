#include "courses/course_land.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr float kBaseBelowLowest = 30;
constexpr float kBeyond = 12000;       // the land's reach past the course, for the horizon
constexpr float kFineMargin = 2500;    // fine cells this far past the course
constexpr float kFineCells = 1800;     // about so many cells over the fine part
constexpr float kSmallestCell = 280;   // on the smallest courses
constexpr float kFall = 3200;          // from the road's edge to the base level
constexpr float kBesideRoad = 3;       // the land by the road, below it
constexpr float kUnderRoad = 6;        // and under it, clear of the road in the depth buffer
constexpr float kDeepestDitch = 12;    // below that, at most, beside the road
constexpr float kSampleStep = 35;      // between the road points the land is pressed under
constexpr float kRelief = 40;          // gentle rolls far from the road
constexpr float kSideBelowLand = 4;    // the embankment sides reach this far into the land

float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Grid lines over [low, high]: even cells of at most `cell` over the course and its margin,
// widening outwards to the land's reach.
std::vector<float> Lines(float low, float high, float cell) {
    const float a = low - kFineMargin, b = high + kFineMargin;
    const int cells = std::max(1, int(std::ceil((b - a) / cell)));
    const float step = (b - a) / float(cells);
    std::vector<float> inner, lines;
    for (int k = 0; k <= cells; ++k) inner.push_back(a + step * float(k));
    std::vector<float> outer;  // distances past the fine part
    for (float spacing = step * 2, d = 0; d < kBeyond - kFineMargin; spacing *= 2) {
        d = kBeyond - kFineMargin - (d + spacing) < spacing * 0.5f ? kBeyond - kFineMargin : d + spacing;
        outer.push_back(d);
    }
    for (auto d = outer.rbegin(); d != outer.rend(); ++d) lines.push_back(a - *d);
    lines.insert(lines.end(), inner.begin(), inner.end());
    for (float d : outer) lines.push_back(b + d);
    return lines;
}

uint32_t Hash(int32_t x, int32_t z, uint32_t seed) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(z) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// Smooth value noise in 0..1 on a lattice of the given spacing.
float Noise(float x, float z, float spacing, uint32_t seed) {
    const float fx = x / spacing, fz = z / spacing;
    const int32_t ix = int32_t(std::floor(fx)), iz = int32_t(std::floor(fz));
    const float s = SmoothStep(fx - float(ix)), t = SmoothStep(fz - float(iz));
    auto at = [&](int32_t i, int32_t j) { return float(Hash(i, j, seed) & 0xFFFF) / 65535.0f; };
    const float top = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * s;
    const float bottom = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * s;
    return top + (bottom - top) * t;
}

Vec3 PointOf(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }

// Points over the road's surface (every band of every row) no further apart than the step.
std::vector<Vec3> RoadSamples(const GeneratedCourse& course) {
    std::vector<Vec3> samples;
    const size_t rows = course.rows.size();
    for (size_t r = 0; r < rows; ++r) {
        const CourseRow& here = course.rows[r];
        const CourseRow& next = course.rows[(r + 1) % rows];
        for (int k = 0; k + 1 < kRowPointCount; ++k) {
            const Vec3 a = PointOf(here.points[k]), b = PointOf(here.points[k + 1]);
            const Vec3 c = PointOf(next.points[k]), d = PointOf(next.points[k + 1]);
            auto length = [](Vec3 v) { return std::sqrt(Dot(v, v)); };
            const int along = std::max(1, int(std::ceil(std::max(length(c - a), length(d - b)) / kSampleStep)));
            const int across = std::max(1, int(std::ceil(std::max(length(b - a), length(d - c)) / kSampleStep)));
            for (int u = 0; u <= along; ++u)
                for (int v = 0; v <= across; ++v) {
                    const float s = float(u) / float(along), t = float(v) / float(across);
                    const Vec3 left = a + (c - a) * s, right = b + (d - b) * s;
                    samples.push_back(left + (right - left) * t);
                }
        }
    }
    return samples;
}

// The land's shape before the road presses it down: the road's height near it, weighted to
// the nearest stretches, falling away to the base level, with gentle rolls further out.
float Shape(Vec3 p, const GeneratedCourse& course, const RoadLine& line, float base) {
    float beyond = 1e30f;
    const size_t rows = line.centre.size();
    for (size_t i = 0; i < rows; ++i)
        beyond = std::min(beyond, SegmentDistance(p, line.centre[i], line.centre[(i + 1) % rows]) - line.extent[i]);
    beyond = std::max(beyond, 0.0f);
    constexpr float kSoft = 150 * 150;
    double weights = 0, sum = 0;
    for (const CourseRow& row : course.rows)
        for (const auto& point : row.points) {
            const float dx = point[0] - p.x, dz = point[2] - p.z;
            const double q = double(dx * dx + dz * dz + kSoft), w = 1 / (q * q);
            weights += w;
            sum += w * point[1];
        }
    const float near = float(sum / weights) - kBesideRoad;
    const float rolls = (Noise(p.x, p.z, 2600, 1) * 0.7f + Noise(p.x, p.z, 1100, 2) * 0.3f) * kRelief;
    return near + (base - near) * SmoothStep(beyond / kFall) + rolls * SmoothStep((beyond - 1500) / 4000);
}

}  // namespace

RoadLine LineOf(const GeneratedCourse& course) {
    RoadLine line;
    for (const CourseRow& row : course.rows) {
        const auto& l = row.points[kRowOuterLeft];
        const auto& r = row.points[kRowOuterRight];
        const Vec3 c = {(l[0] + r[0]) / 2, (l[1] + r[1]) / 2, (l[2] + r[2]) / 2};
        line.centre.push_back(c);
        line.extent.push_back(std::hypot(l[0] - c.x, l[2] - c.z));
    }
    return line;
}

float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length2 = dx * dx + dz * dz;
    const float t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / length2, 0.0f, 1.0f) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

void CourseLand::Span(float x, float z, float radius, float& lowest, float& highest) const {
    lowest = highest = field.Height(x, z);
    auto take = [&](float h) {
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
    };
    // The surface is flat between crossings: its extremes over the disc lie on a crossing
    // inside it or on its rim.
    constexpr int kRim = 64;
    for (int k = 0; k < kRim; ++k) {
        const float a = 6.2831853f * float(k) / kRim;
        take(field.Height(x + radius * std::cos(a), z + radius * std::sin(a)));
    }
    for (size_t j = 0; j < field.zs.size(); ++j)
        for (size_t i = 0; i < field.xs.size(); ++i)
            if (std::hypot(field.xs[i] - x, field.zs[j] - z) < radius) take(field.heights[field.Index(i, j)]);
}

void CourseLand::SinkSquare(float x, float z, float halfSize, float level) {
    for (size_t j = 0; j < field.zs.size(); ++j)
        for (size_t i = 0; i < field.xs.size(); ++i)
            if (std::fabs(field.xs[i] - x) < halfSize && std::fabs(field.zs[j] - z) < halfSize) {
                float& h = field.heights[field.Index(i, j)];
                h = std::min(h, level);
            }
}

CourseLand BuildCourseLand(const GeneratedCourse& course) {
    CourseLand land;
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f, lowest = 1e30f;
    for (const CourseRow& row : course.rows)
        for (const auto& p : row.points) {
            minX = std::min(minX, p[0]);
            maxX = std::max(maxX, p[0]);
            minZ = std::min(minZ, p[2]);
            maxZ = std::max(maxZ, p[2]);
            lowest = std::min(lowest, p[1]);
        }
    if (course.rows.empty()) return land;
    land.base = lowest - kBaseBelowLowest;
    const float area = (maxX - minX + 2 * kFineMargin) * (maxZ - minZ + 2 * kFineMargin);
    const float cell = std::max(kSmallestCell, std::sqrt(area / kFineCells));
    HeightField& field = land.field;
    field.xs = Lines(minX, maxX, cell);
    field.zs = Lines(minZ, maxZ, cell);
    const RoadLine line = LineOf(course);
    for (float z : field.zs)
        for (float x : field.xs) field.heights.push_back(Shape({x, 0, z}, course, line, land.base));

    // Pressed under the road: the land nearest its shape (least squares over the crossings)
    // with every point of the road clear above it and no crossing sunk more than a little
    // below the road points it carries (no ditches beside a bank), found by Dykstra's
    // alternating projections; any point still short at the end lowers its crossings outright.
    struct Press {
        size_t corners[3];
        float weights[3], norm, level;
        float held[3] = {0, 0, 0};  // the increment this point last took off its crossings
    };
    std::vector<Press> presses;
    for (const Vec3& s : RoadSamples(course)) {
        Press p;
        if (!field.Locate(s.x, s.z, p.corners, p.weights)) continue;
        p.norm = p.weights[0] * p.weights[0] + p.weights[1] * p.weights[1] + p.weights[2] * p.weights[2];
        p.level = s.y - kUnderRoad;
        presses.push_back(p);
    }
    constexpr float kNoFloor = -1e30f;
    std::vector<float> floor(field.heights.size(), kNoFloor), lifted(field.heights.size(), 0);
    for (const Press& p : presses)
        for (size_t c : p.corners)
            floor[c] = floor[c] == kNoFloor ? p.level - kDeepestDitch : std::min(floor[c], p.level - kDeepestDitch);
    auto over = [&](const Press& p) {
        float h = 0;
        for (int k = 0; k < 3; ++k) h += p.weights[k] * field.heights[p.corners[k]];
        return h - p.level;
    };
    for (int sweep = 0; sweep < 200; ++sweep) {
        float moved = 0;
        for (Press& p : presses) {
            for (int k = 0; k < 3; ++k) field.heights[p.corners[k]] += p.held[k];
            const float excess = std::max(0.0f, over(p));
            for (int k = 0; k < 3; ++k) {
                const float take = excess * p.weights[k] / p.norm;
                moved = std::max(moved, std::fabs(take - p.held[k]));
                p.held[k] = take;
                field.heights[p.corners[k]] -= take;
            }
        }
        for (size_t c = 0; c < floor.size(); ++c) {
            if (floor[c] == kNoFloor) continue;
            const float h = field.heights[c] - lifted[c];
            const float lift = std::max(0.0f, floor[c] - h);
            moved = std::max(moved, std::fabs(lift - lifted[c]));
            lifted[c] = lift;
            field.heights[c] = h + lift;
        }
        if (moved < 0.01f) break;
    }
    for (const Press& p : presses) {
        const float excess = over(p);
        if (excess > 0)
            for (size_t c : p.corners) field.heights[c] -= excess;
    }
    return land;
}

void AddCourseLandMesh(MeshBuilder& mesh, const CourseLand& land, const GeneratedCourse& course,
                       uint32_t colour, uint32_t sideColour, int material) {
    const HeightField& field = land.field;
    const size_t nx = field.xs.size(), nz = field.zs.size();
    auto mix = [](uint32_t a, uint32_t b, float t, float shade) {
        auto channel = [&](int shift) {
            const float v = (float((a >> shift) & 0xFF) * (1 - t) + float((b >> shift) & 0xFF) * t) * shade;
            return uint32_t(std::clamp(v, 0.0f, 255.0f)) << shift;
        };
        return 0xFF000000u | channel(16) | channel(8) | channel(0);
    };
    // Steeper land shows more of the bank's colour; broad patches and every crossing a little
    // lighter or darker.
    std::vector<uint32_t> colours;
    for (size_t j = 0; j < nz; ++j)
        for (size_t i = 0; i < nx; ++i) {
            const size_t i0 = i > 0 ? i - 1 : i, i1 = std::min(i + 1, nx - 1);
            const size_t j0 = j > 0 ? j - 1 : j, j1 = std::min(j + 1, nz - 1);
            const float sx = (field.heights[field.Index(i1, j)] - field.heights[field.Index(i0, j)]) / (field.xs[i1] - field.xs[i0]);
            const float sz = (field.heights[field.Index(i, j1)] - field.heights[field.Index(i, j0)]) / (field.zs[j1] - field.zs[j0]);
            const float steep = SmoothStep((std::hypot(sx, sz) - 0.1f) / 0.4f);
            const float patches = Noise(field.xs[i], field.zs[j], 1700, 3) * 0.16f;
            const float shade = 0.86f + patches + 0.06f * float(Hash(int32_t(i), int32_t(j), 7) & 0xFF) / 255.0f;
            colours.push_back(mix(colour, sideColour, steep, shade));
        }
    AddHeightField(mesh, field, colours, material, 512);

    // The embankment sides: from each outer edge of the road straight down into the land, one
    // face for each run of rows whose edge keeps a straight line.
    constexpr float kStraight = 0.5f, kLongestRun = 1600;
    const size_t rows = course.rows.size();
    for (int side : {int(kRowOuterLeft), int(kRowOuterRight)}) {
        auto top = [&](size_t r) { return PointOf(course.rows[r % rows].points[side]); };
        for (size_t first = 0; first < rows;) {
            size_t last = first + 1;
            auto straight = [&](size_t end) {
                const Vec3 a = top(first), b = top(end), ab = b - a;
                const float length = std::sqrt(Dot(ab, ab));
                if (length > kLongestRun) return false;
                for (size_t r = first + 1; r < end; ++r) {
                    const Vec3 ap = top(r) - a;
                    const Vec3 off = Cross(ab, ap);
                    if (std::sqrt(Dot(off, off)) > kStraight * length) return false;
                }
                return true;
            };
            while (last < rows && straight(last + 1)) ++last;
            const Vec3 top0 = top(first), top1 = top(last);
            float bottom = std::min(top0.y, top1.y) - 1;
            const float length = std::hypot(top1.x - top0.x, top1.z - top0.z);
            const int steps = std::max(1, int(std::ceil(length / 20)));
            for (int k = 0; k <= steps; ++k) {
                const Vec3 p = top0 + (top1 - top0) * (float(k) / float(steps));
                bottom = std::min(bottom, field.Height(p.x, p.z) - kSideBelowLand);
            }
            const Vec3 inner = PointOf(course.rows[first].points[side == kRowOuterLeft ? kRowWallLeft : kRowWallRight]);
            const Vec3 outward = Normalise(Vec3{top0.x - inner.x, 0, top0.z - inner.z});
            const float u0 = course.rows[first].distance / 512;
            const float u1 = (last >= rows ? course.lapLength : course.rows[last].distance) / 512;
            const uint32_t a = mesh.AddVertex({top0, outward, u0, top0.y / 512, sideColour});
            const uint32_t b = mesh.AddVertex({top1, outward, u1, top1.y / 512, sideColour});
            const uint32_t c = mesh.AddVertex({{top1.x, bottom, top1.z}, outward, u1, bottom / 512, sideColour});
            const uint32_t d = mesh.AddVertex({{top0.x, bottom, top0.z}, outward, u0, bottom / 512, sideColour});
            mesh.AddTriangle(a, b, c, outward, material);
            mesh.AddTriangle(a, c, d, outward, material);
            first = last;
        }
    }
}

}  // namespace content

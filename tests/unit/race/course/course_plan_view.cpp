/*
 * Draws a course's collision data from above into an in-memory picture. DrawCoursePlan takes the
 * extents from the fallback face sets and the extra lines, derives one scale from the requested
 * width, and sizes the picture to suit. The helpers then paint through a shared Frame, which turns
 * course x and z into pixels and drops whatever falls outside. Nothing is blended, so a later
 * layer covers an earlier one and the order of the calls decides what stays visible.
 */
#include "unit/race/course/course_plan_view.h"

#include <algorithm>
#include <cmath>

#include "race/course/course_queries.h"

namespace {

// Colours are packed as 0xRRGGBB.
constexpr uint32_t kBackground = 0x101018;
constexpr uint32_t kRunOff = 0x2F5A2A;
constexpr uint32_t kRoad = 0x707078;
constexpr uint32_t kWall = 0xF0F0F0;
constexpr uint32_t kRoute = 0xF0D040;
constexpr uint32_t kStart = 0xFF3030;
constexpr uint32_t kCheckpoint = 0x40A0FF;
constexpr uint32_t kDark = 0xD040F0;
constexpr uint32_t kBanked = 0xFF9020;
constexpr uint32_t kSurface = 0x40F0E0;

// Start and checkpoint points don't reach this, since DrawCoursePlan picks them out first; other
// kinds not listed here get the plain route colour.
uint32_t RouteColour(float kind) {
    if (kind == kRouteKindDark) return kDark;
    if (kind == kRouteKindBanked || kind == kRouteKindSteepBank) return kBanked;
    if (kind == kRouteKindNoSqueal || kind == kRouteKindNoRumble) return kSurface;
    return kRoute;
}

// minimumX and maximumZ already include the margin. z is flipped because row 0 is the top of the
// picture. shot is borrowed and must have its pixels allocated before the first Put.
struct Frame {
    float minimumX, maximumZ, scale;
    testing_support::Screenshot* shot;

    float PixelX(float x) const { return (x - minimumX) * scale; }
    float PixelY(float z) const { return (maximumZ - z) * scale; }
    void Put(int x, int y, uint32_t colour) const {
        // Clipping here lets the shape helpers run past the border without checks of their own.
        if (x >= 0 && y >= 0 && x < shot->width && y < shot->height)
            shot->pixels[size_t(y) * size_t(shot->width) + size_t(x)] = colour;
    }
};

void FillFaces(const Frame& frame, uint32_t setCount, const GroundFaceSet* sets, uint32_t colour) {
    for (uint32_t s = 0; s < setCount; ++s) {
        for (uint32_t f = 0; f < sets[s].faceCount; ++f) {
            const GroundFace& face = sets[s].faces[f];
            float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
            for (int i = 0; i < face.vertexCount; ++i) {
                x0 = std::min(x0, frame.PixelX(face.vertices[i][0]));
                x1 = std::max(x1, frame.PixelX(face.vertices[i][0]));
                y0 = std::min(y0, frame.PixelY(face.vertices[i][1]));
                y1 = std::max(y1, frame.PixelY(face.vertices[i][1]));
            }
            for (int y = int(std::floor(y0)); y <= int(std::ceil(y1)); ++y) {
                for (int x = int(std::floor(x0)); x <= int(std::ceil(x1)); ++x) {
                    // The pixel's centre taken back to course units, the inverse of PixelX and
                    // PixelY. The height of 0 is a filler, as the polygon test looks at x and z
                    // only.
                    const float point[3] = {frame.minimumX + (x + 0.5f) / frame.scale, 0,
                                            frame.maximumZ - (y + 0.5f) / frame.scale};
                    if (PointInPolygonXZ(point, face.vertexCount, face.vertices))
                        frame.Put(x, y, colour);
                }
            }
        }
    }
}

void Line(const Frame& frame, float ax, float az, float bx, float bz, uint32_t colour) {
    const float x0 = frame.PixelX(ax), y0 = frame.PixelY(az);
    const float x1 = frame.PixelX(bx), y1 = frame.PixelY(bz);
    // The longer axis sets the count, so neighbouring samples are at most a pixel apart. The added
    // 1 keeps the division below valid for a line of no length: 10.5 pixels across and 3 down
    // gives 11 steps.
    const int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        frame.Put(int(x0 + (x1 - x0) * t), int(y0 + (y1 - y0) * t), colour);
    }
}

void Dot(const Frame& frame, float x, float z, int radius, uint32_t colour) {
    const int cx = int(frame.PixelX(x)), cy = int(frame.PixelY(z));
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius) frame.Put(cx + dx, cy + dy, colour);
}

// Zone ranges include both ends, and the first zone that holds the section wins. Colours repeat
// after four, so zone 4 looks like zone 0; a section in no zone is grey.
uint32_t ZoneColour(const CourseTvTables& cameras, uint32_t section) {
    static constexpr uint32_t kZoneColours[] = {0xF0D040, 0x60E060, 0x60A0FF, 0xF070C0};
    for (uint32_t z = 0; z < cameras.zoneCount; ++z)
        if (cameras.zones[z].firstSection <= int32_t(section) &&
            int32_t(section) <= cameras.zones[z].lastSection)
            return kZoneColours[z % 4];
    return 0x808080;
}

void DrawCameras(const Frame& frame, const CourseTvTables& cameras) {
    for (uint32_t c = 0; c < cameras.cameraCount; ++c) {
        const TvCameraRow& row = cameras.cameras[c];
        const uint32_t colour = row.kind == kTvDolly ? 0x40F0F0 : row.kind == kTvZooming ? 0xFF4040 : 0xFF9020;
        Line(frame, row.eyeStart[0], row.eyeStart[2], row.eyeEnd[0], row.eyeEnd[2], colour);
        // The dot marks where the eye path starts, and the larger one singles out camera 0.
        Dot(frame, row.eyeStart[0], row.eyeStart[2], c == 0 ? 7 : 4, colour);
    }
}

}  // namespace

testing_support::Screenshot DrawCoursePlan(const CourseCollisionRow& row, int width,
                                           const CourseTvTables* cameras,
                                           const std::vector<PlanLine>& extra) {
    // Starts inside out so that the first box or line replaces both ends. Main faces, walls and
    // route points don't widen the view.
    float minimum[2] = {1e30f, 1e30f}, maximum[2] = {-1e30f, -1e30f};
    for (uint32_t s = 0; s < row.fallbackSetCount; ++s) {
        for (int a = 0; a < 2; ++a) {
            minimum[a] = std::min(minimum[a], row.fallbackSets[s].minimum[a]);
            maximum[a] = std::max(maximum[a], row.fallbackSets[s].maximum[a]);
        }
    }
    for (const PlanLine& line : extra) {
        minimum[0] = std::min({minimum[0], line.ax, line.bx});
        maximum[0] = std::max({maximum[0], line.ax, line.bx});
        minimum[1] = std::min({minimum[1], line.az, line.bz});
        maximum[1] = std::max({maximum[1], line.az, line.bz});
    }
    const float margin = 200;
    // One scale serves both axes, which keeps proportions true. For x from 0 to 1600, z from 0 to
    // 600 and a width of 1000, it is 1000 / 2000 = 0.5 and the height is 500.
    const float scale = float(width) / (maximum[0] - minimum[0] + 2 * margin);
    testing_support::Screenshot shot;
    shot.width = width;
    shot.height = int(std::ceil((maximum[1] - minimum[1] + 2 * margin) * scale));
    shot.pixels.assign(size_t(shot.width) * size_t(shot.height), kBackground);
    const Frame frame{minimum[0] - margin, maximum[1] + margin, scale, &shot};

    // Run-off goes first so that the road covers it where they overlap.
    FillFaces(frame, row.fallbackSetCount, row.fallbackSets, kRunOff);
    FillFaces(frame, row.mainSetCount, row.mainSets, kRoad);
    for (uint32_t w = 0; w < row.wallSetCount; ++w) {
        const WallSet& wall = row.wallSets[w];
        for (uint32_t i = 0; i < wall.vertexCount; ++i) {
            const float* a = wall.vertices[i];
            // The remainder closes the loop: with four vertices, the last edge runs from 3 back to
            // 0.
            const float* b = wall.vertices[(i + 1) % wall.vertexCount];
            Line(frame, a[0], a[1], b[0], b[1], kWall);
        }
    }
    for (uint32_t i = 0; i < row.routePointCount; ++i) {
        const RoutePoint& p = row.routePoints[i];
        // Tested before the zone colouring, so the start and checkpoints keep their own colours
        // when cameras are given. Otherwise the point's index serves as its section number.
        if (p.w == kRouteKindStart)
            Dot(frame, p.x, p.z, 6, kStart);
        else if (p.w == kRouteKindCheckpoint)
            Dot(frame, p.x, p.z, 5, kCheckpoint);
        else
            Dot(frame, p.x, p.z, 2, cameras ? ZoneColour(*cameras, i) : RouteColour(p.w));
    }
    if (cameras) DrawCameras(frame, *cameras);
    for (const PlanLine& line : extra) Line(frame, line.ax, line.az, line.bx, line.bz, line.colour);
    return shot;
}

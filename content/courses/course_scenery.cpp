/*
 * Turns a course into the things drawn around its road: the sky dome, the ground, the dressing
 * such as trees, stands and lamps, and the list of records that draws them. AddCourseScenery
 * leads: the road line and the land feed PlaceDressing, GroupsOf sorts the placements by how they
 * are drawn, and groups are merged or split until the list has the length fixed for that course.
 * GroupOf then builds each group into one mesh with its light baked into the vertex colours. The
 * sky dome must be fitted beforehand, since it arrives as input. The random choices come from
 * seeds taken from the slot, so a course comes out the same on each run. ScenerySource runs last
 * and prints the finished lists as C++ source.
 */
#include "courses/course_scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "courses/course_land.h"
#include "paint/canvas.h"
#include "race/course/course_scenery.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265f;
// Clear of the ground the cars can reach, and of the airships' and the fly-over's paths.
constexpr float kWallClearance = 50;
// The upper end of a tower's random height. The block on its roof adds 30, so a tower can stand
// 1030 above its base.
constexpr float kTallest = 1000;
// The sky's rim, well under the lowest land of any course.
constexpr float kSkyDrop = -2000;

// A new kind needs a case in FootprintOf, SteepestRise and BuildBody, and in HasGlow and BuildGlow
// if it shines. Without them it gets the fallback footprint of 100 and rise of 40, and BuildBody
// draws nothing for it.
enum class Kind {
    kTower, kLamp, kBillboard, kPine, kChalet, kGrandstand, kFloodlight, kMesa, kCrane,
    kContainers, kWater, kShip, kTree, kRock, kTeamBase, kPits, kFountain, kGirder, kFurnace,
    kBigGlow,
};

// The count is a target, not a promise: PlaceDressing gives up after 60 attempts per wanted object
// and goes on with what it has.
struct Recipe {
    Kind kind;
    int count;
};

// What each course stands among, and the colours of its ground and sky.
struct Mood {
    // Order matters. Earlier recipes claim their land first, and all of them draw from one random
    // stream, so reordering or resizing an entry moves what comes after it.
    std::vector<Recipe> recipes;
    uint32_t ground;
    Colour skyTop, skyHorizon;
};

// Rows are indexed by slot, 0 to 10, and slot 11 borrows row 0. Any other slot would read outside
// the table.
const Mood& MoodOf(int slot) {
    static const Mood kMoods[11] = {
        {{{Kind::kLamp, 14}, {Kind::kTree, 18}}, Argb(255, 90, 130, 70), Colour8(40, 90, 180), Colour8(190, 215, 240)},
        {{{Kind::kTree, 26}, {Kind::kRock, 10}}, Argb(255, 120, 110, 60), Colour8(70, 60, 120), Colour8(250, 170, 110)},
        {{{Kind::kTower, 14}, {Kind::kBillboard, 6}, {Kind::kLamp, 24}}, Argb(255, 95, 100, 105), Colour8(30, 70, 160), Colour8(165, 195, 240)},
        {{{Kind::kRock, 12}, {Kind::kPine, 46}, {Kind::kChalet, 8}, {Kind::kLamp, 18}}, Argb(255, 40, 50, 55), Colour8(4, 6, 24), Colour8(24, 34, 70)},
        {{{Kind::kGrandstand, 8}, {Kind::kFloodlight, 10}, {Kind::kTree, 20}}, Argb(255, 80, 135, 70), Colour8(50, 110, 200), Colour8(200, 225, 245)},
        {{{Kind::kMesa, 10}, {Kind::kGrandstand, 4}, {Kind::kRock, 12}}, Argb(255, 170, 100, 50), Colour8(60, 40, 110), Colour8(250, 130, 60)},
        {{{Kind::kCrane, 6}, {Kind::kContainers, 18}, {Kind::kWater, 8}, {Kind::kShip, 4}}, Argb(255, 110, 110, 115), Colour8(40, 80, 160), Colour8(190, 205, 225)},
        {{{Kind::kWater, 6}, {Kind::kTree, 48}}, Argb(255, 100, 125, 100), Colour8(150, 160, 180), Colour8(215, 220, 228)},
        {{{Kind::kTeamBase, 6}, {Kind::kPits, 1}, {Kind::kGrandstand, 6}, {Kind::kBillboard, 4}}, Argb(255, 100, 105, 100), Colour8(60, 100, 180), Colour8(230, 200, 180)},
        {{{Kind::kTree, 40}, {Kind::kFountain, 6}}, Argb(255, 90, 150, 70), Colour8(40, 110, 220), Colour8(210, 235, 255)},
        {{{Kind::kGirder, 10}, {Kind::kFurnace, 10}, {Kind::kBigGlow, 1}}, Argb(255, 70, 60, 50), Colour8(50, 35, 20), Colour8(150, 110, 60)},
    };
    return kMoods[slot == 11 ? 0 : slot];
}

// PlaceDressing fills this in and the Build functions read it. The height is settled last, after
// the water basins have been sunk.
struct Placement {
    Kind kind;
    Vec3 at;       // base centre on the ground
    Vec3 facing;   // unit, toward the road
    float radius;  // footprint
    // Starts the object's own random stream, so its size and colour do not depend on what else is
    // built. For a team base GroupsOf replaces it with the team's number.
    uint32_t seed;
};

// The low bits of a generator that wraps at a power of two repeat after short cycles, so the
// lowest eight are dropped and 24 bits are returned.
uint32_t Next(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}
// Takes one draw and includes both ends: 0 gives low, 65535 gives high. An extra call anywhere
// shifts the later results of the same stream.
float Random(uint32_t& state, float low, float high) {
    return low + (high - low) * float(Next(state) & 0xFFFF) / 65535.0f;
}

// A radius in plan, used for the distance from the road, the spacing between objects and the land
// sampled beneath them. It should cover what is drawn: a mesa's radius goes up to 1000 and its
// footprint is 1100.
float FootprintOf(Kind kind) {
    switch (kind) {
        case Kind::kTower: return 320;
        case Kind::kLamp: return 20;
        case Kind::kBillboard: return 160;
        case Kind::kPine: return 90;
        case Kind::kChalet: return 160;
        case Kind::kGrandstand: return 420;
        case Kind::kFloodlight: return 40;
        case Kind::kMesa: return 1100;
        case Kind::kCrane: return 300;
        case Kind::kContainers: return 180;
        case Kind::kWater: return 900;
        case Kind::kShip: return 500;
        case Kind::kTree: return 90;
        case Kind::kRock: return 200;
        case Kind::kTeamBase: return 260;
        case Kind::kPits: return 600;
        case Kind::kFountain: return 120;
        case Kind::kGirder: return 220;
        case Kind::kFurnace: return 220;
        case Kind::kBigGlow: return 900;
    }
    return 100;
}

// How far the land may rise across a footprint for the kind to stand on it: a level base wants
// level land, a tree or a rock takes a hillside.
float SteepestRise(Kind kind) {
    // Compared with the highest less the lowest land under the footprint. The object stands at the
    // lowest point, so this is also about how deep its uphill side may be buried: up to 70 for a
    // tower, which is at least 500 high.
    switch (kind) {
        case Kind::kWater:
        case Kind::kShip:
        case Kind::kFountain:
        case Kind::kPits:
        case Kind::kTeamBase: return 20;
        case Kind::kGrandstand:
        case Kind::kContainers:
        case Kind::kBillboard: return 40;
        case Kind::kTower:
        case Kind::kChalet:
        case Kind::kCrane:
        case Kind::kFurnace:
        case Kind::kGirder: return 70;
        case Kind::kLamp:
        case Kind::kFloodlight:
        case Kind::kPine:
        case Kind::kTree: return 90;
        case Kind::kRock:
        case Kind::kMesa:
        case Kind::kBigGlow: return 300;
    }
    return 40;
}

// The water's square inside its footprint.
float WaterHalfSize(float radius) { return radius * 0.7f; }

// Lamps and stands line the road; the rest stand further out.
float DistanceOut(Kind kind, uint32_t& state) {
    // Added beyond the road's extent, the wall clearance and the object's own radius. Each branch
    // makes one draw, so the stream advances equally for all kinds.
    switch (kind) {
        case Kind::kLamp:
        case Kind::kFloodlight:
        case Kind::kBillboard:
        case Kind::kGrandstand:
        case Kind::kPits:
        case Kind::kTeamBase: return Random(state, 10, 60);
        case Kind::kMesa:
        case Kind::kBigGlow:
        case Kind::kWater:
        case Kind::kShip: return Random(state, 500, 2500);
        default: return Random(state, 40, 1600);
    }
}

// True when a footprint keeps the clearance from every stretch of the course.
bool ClearOfCourse(const RoadLine& line, Vec3 p, float radius) {
    const size_t n = line.centre.size();
    for (size_t i = 0; i < n; ++i) {
        // The course is a closed loop, so the last row pairs with row 0 and the closing stretch is
        // tested as well.
        const size_t j = (i + 1) % n;
        // The wider end of the stretch counts for its whole length. With extents of 200 and 240, a
        // tree of radius 90 must keep 240 + 90 + 50 = 380 from the centre line.
        const float reach = std::max(line.extent[i], line.extent[j]) + radius + kWallClearance;
        if (SegmentDistance(p, line.centre[i], line.centre[j]) < reach) return false;
    }
    return true;
}

// The airships' and the fly-over's paths in plan, with half their width.
struct Path {
    Vec3 from, to;
};
bool ClearOfPaths(int slot, Vec3 p, float radius) {
    static const std::map<int, Path> kPaths = {
        {3, {{-10500, 700, -3000}, {-10500, 916, 1600}}},
        {4, {{-10115, 1261, -6689}, {-10115, 1261, 0}}},
        {5, {{-4836, 1261, -9800}, {-4836, 1261, -3000}}},
        {6, {{10115, 1261, -6689}, {10115, 1261, 0}}},
    };
    // Slots without a path pass at once. Elsewhere the footprint's edge must stay more than 800
    // from the path, so a mesa's centre has to be over 1900 away.
    const auto path = kPaths.find(slot);
    return path == kPaths.end() || SegmentDistance(p, path->second.from, path->second.to) > radius + 800;
}

// Each object on land that suits it, at the lowest land under its footprint (and a little past
// it, for corners); water sinks its own basin first.
std::vector<Placement> PlaceDressing(int slot, const RoadLine& line, CourseLand& land) {
    constexpr float kFootprintMargin = 1.05f;
    std::vector<Placement> placed;
    // Each slot has its own start value, so courses differ from one another while a rebuild
    // repeats the same layout. Course 11 relies on this: it is placed as slot 0 and gets course
    // 0's layout.
    uint32_t state = 0x5CE7E + uint32_t(slot) * 7919u;
    const size_t rows = line.centre.size();
    for (const Recipe& recipe : MoodOf(slot).recipes) {
        const float radius = FootprintOf(recipe.kind);
        int made = 0;
        // The limit keeps a recipe that finds no room from looping for ever: six waters get at
        // most 360 attempts, and a shortfall is accepted here.
        for (int attempt = 0; attempt < recipe.count * 60 && made < recipe.count; ++attempt) {
            // The pits and team bases stand along the start straight.
            const bool atStart = recipe.kind == Kind::kPits || recipe.kind == Kind::kTeamBase;
            // Start-straight objects count back from the last row, six rows for each one made,
            // with five neighbouring rows tried in turn. With two made and attempt % 5 at 3 that
            // is 15 back from the last row, or rows - 16. The inner remainder keeps the unsigned
            // subtraction from wrapping on a short course.
            const size_t i = atStart ? (rows - 1 - size_t(made * 6 + attempt % 5) % rows) % rows
                                     : size_t(Next(state)) % rows;
            const Vec3 c = line.centre[i], d = line.centre[(i + 1) % rows];
            // The direction of travel turned a quarter in plan: a road heading along +z gives -x.
            // Start-straight objects keep this sign, so they all stand on one side of the road.
            Vec3 across = Normalise(Vec3{-(d.z - c.z), 0, d.x - c.x});
            const float side = atStart ? 1.0f : ((Next(state) & 1) ? 1.0f : -1.0f);
            across = across * side;
            // The near edge of the footprint starts at least the clearance plus the kind's
            // distance outside this row's extent. For a lamp the centre is at least 50 + 20 + 10 =
            // 80 beyond it.
            const float out = line.extent[i] + kWallClearance + radius + DistanceOut(recipe.kind, state);
            Vec3 p = {c.x + across.x * out, 0, c.z + across.z * out};
            // The distance above was measured from one row only. The course may bend back toward
            // the spot, so it is tested against all stretches.
            if (!ClearOfCourse(line, p, radius) || !ClearOfPaths(slot, p, radius)) continue;
            bool apart = true;
            for (const Placement& other : placed)
                if (std::hypot(other.at.x - p.x, other.at.z - p.z) < other.radius + radius + 20) apart = false;
            if (!apart) continue;
            float lowest, highest;
            land.Span(p.x, p.z, radius * kFootprintMargin, lowest, highest);
            // Land is sampled 5% beyond the footprint. A spot that is too steep is dropped and
            // costs one attempt, like any other rejection.
            if (highest - lowest > SteepestRise(recipe.kind)) continue;
            p.y = lowest;
            // The facing is the way out from the road reversed, so fronts, lamp arms and screens
            // turn toward the row that was picked. The seed is drawn only for accepted spots.
            placed.push_back({recipe.kind, p, across * -1.0f, radius, Next(state)});
            ++made;
        }
    }
    constexpr float kBasinDepth = 4;
    // Basins are sunk after all placing is done, so the slope tests above saw the unsunk land. The
    // water keeps its old level: its surface lies 1 above that and the floor 4 below, which makes
    // it 5 deep.
    for (const Placement& p : placed)
        if (p.kind == Kind::kWater) land.SinkSquare(p.at.x, p.at.z, WaterHalfSize(p.radius), p.at.y - kBasinDepth);
    for (Placement& p : placed) {
        if (p.kind == Kind::kWater) continue;
        float highest;
        // A basin may have lowered land next to an object, so its base height is measured again
        // and written straight into the placement. Skipping this could leave objects hanging over
        // a basin's edge. Water is passed over, or its surface would drop to its own floor.
        land.Span(p.at.x, p.at.z, p.radius * kFootprintMargin, p.at.y, highest);
    }
    return placed;
}

// One drawn piece of the dressing: a group of placements built into one mesh.
enum class Part { kBody, kGlow, kScreen, kWater, kFoliage };

// Becomes one mesh and one record. The part decides which Build function runs and which flags the
// record carries, so groups of different parts cannot share a mesh.
struct Group {
    Part part;
    Kind kind;  // for parts that only one kind has
    std::vector<Placement> placements;
    // A locked group is neither merged nor split, so its name, its pack and its single placement
    // hold.
    bool locked = false;
};

// Collects the geometry of one group. Whatever is added to the mesh must be closed by Bake or
// Unbaked before the next piece, as the two split the vertices into lit colours and colours kept
// as given.
struct Builder {
    MeshBuilder mesh;
    int plain = 0, screen = -1, water = -1, foliage = -1;
    const CourseLights* lights;
    // The first vertex whose colour is not yet final. Those below it are not touched again.
    size_t bakedFrom = 0;

    // The colours added since the last call, lit as the course's light set lights them.
    void Bake() {
        auto& vertices = mesh.Vertices();
        for (size_t i = bakedFrom; i < vertices.size(); ++i) {
            const uint32_t c = vertices[i].colour;
            const float n[3] = {vertices[i].normal.x, vertices[i].normal.y, vertices[i].normal.z};
            // The colour is replaced in place, so running over the same vertex twice would light
            // it twice. Moving the mark to the end afterwards prevents that.
            vertices[i].colour = BakeUnderLights(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), n, *lights);
        }
        bakedFrom = vertices.size();
    }
    // Lights and lit windows keep their own colours.
    void Unbaked() { bakedFrom = mesh.Vertices().size(); }
    void Box(Vec3 min, Vec3 max, uint32_t colour) {
        AddBox(mesh, min, max, {plain, colour});
        Bake();
    }
    void Glow(Vec3 min, Vec3 max, uint32_t colour) {
        AddBox(mesh, min, max, {plain, colour});
        Unbaked();
    }
    void Cone(Vec3 base, float radius, float height, uint32_t colour, int segments = 8) {
        // The tip is a tiny ring of radius 0.01 rather than a single point.
        AddLathe(mesh, base, {0, 1, 0}, {{radius, 0, {plain, colour}}, {0.01f, height, {plain, colour}}}, segments);
        Bake();
    }
    void Drum(Vec3 base, float radius, float height, uint32_t colour, float top = -1) {
        // The profile runs from the axis out to the base rim, up the side and back to the axis, so
        // both ends are closed. A negative top means straight sides; any other value is the upper
        // radius, as in the mesa's taper to 0.75 of its base.
        AddLathe(mesh, base, {0, 1, 0},
                 {{0.01f, 0, {plain, colour}}, {radius, 0, {plain, colour}}, {top < 0 ? radius : top, height, {plain, colour}},
                  {0.01f, height, {plain, colour}}},
                 10);
        Bake();
    }
    void Blob(Vec3 centre, Vec3 radii, uint32_t colour) {
        AddEllipsoid(mesh, centre, radii, 8, 5, {plain, colour});
        Bake();
    }
};

uint32_t Shade(uint32_t colour, float k) {
    // Factors above 1 are allowed, so the channel is held at 255: 240 * 1.1 would be 264 and spill
    // into the next channel. Alpha always comes out opaque.
    auto channel = [&](int shift) { return uint32_t(std::min(255.0f, float((colour >> shift) & 0xFF) * k)) << shift; };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Windows on the four walls of a block, some of them lit.
void Windows(Builder& b, Vec3 min, Vec3 max, uint32_t seed, uint32_t lit, uint32_t dark) {
    uint32_t state = seed;
    const float step = 40;
    // Rows start 30 above the base, and a window needs 20 clear units below the roof. A block 500
    // high gets rows at 30, 70 and so on to 470, twelve in all; a chalet's walls of 90 get one.
    for (float y = min.y + 30; y + 20 < max.y; y += step) {
        for (int face = 0; face < 4; ++face) {
            const bool alongX = face < 2;
            const float from = alongX ? min.x : min.z, to = alongX ? max.x : max.z;
            for (float u = from + 15; u + 20 < to; u += 30) {
                // About two windows in three are lit. The draw is made for each window in a fixed
                // order, so a seed gives the same pattern again.
                const uint32_t colour = (Next(state) % 3 != 0) ? lit : dark;
                Vec3 corner, edgeU, edgeV = {0, 18, 0};
                // Each wall runs its windows in the direction that makes edgeU cross edgeV point
                // outward. They stand 1 unit off the wall, as lying in its plane would make the
                // two flicker through each other.
                switch (face) {
                    case 0: corner = {u + 14, y, min.z - 1}; edgeU = {-14, 0, 0}; break;
                    case 1: corner = {u, y, max.z + 1}; edgeU = {14, 0, 0}; break;
                    case 2: corner = {min.x - 1, y, u}; edgeU = {0, 0, 14}; break;
                    default: corner = {max.x + 1, y, u + 14}; edgeU = {0, 0, -14}; break;
                }
                AddQuad(b.mesh, corner, edgeU, edgeV, {b.plain, colour});
            }
        }
    }
    // Dark panes keep their colour as well as lit ones. Anything added before the call must
    // already be baked, because this moves the mark past it.
    b.Unbaked();
}

// Indexed by the team number that GroupsOf hands out in order of placing. The recipe for slot 8
// asks for six bases; a seventh would need a seventh colour.
constexpr uint32_t kTeamColours[6] = {Argb(255, 200, 30, 40),  Argb(255, 30, 90, 200),  Argb(255, 240, 190, 30),
                                      Argb(255, 30, 160, 80),  Argb(255, 150, 40, 170), Argb(255, 240, 120, 20)};

void BuildBody(Builder& b, const Placement& p, int slot) {
    // A local copy of the seed, so building the same placement again gives the same sizes. The
    // draws below are read in order, and a new one is best added after the existing ones.
    uint32_t s = p.seed;
    const Vec3 o = p.at;
    const bool night = slot == 3;
    const uint32_t litWindow = night ? Argb(255, 255, 220, 120) : Argb(255, 180, 200, 220);
    switch (p.kind) {
        case Kind::kTower: {
            const float w = Random(s, 180, 300), d = Random(s, 180, 300), h = Random(s, 500, kTallest);
            const uint32_t colour = Shade(Argb(255, 150, 160, 175), Random(s, 0.7f, 1.1f));
            const Vec3 min = {o.x - w / 2, o.y, o.z - d / 2}, max = {o.x + w / 2, o.y + h, o.z + d / 2};
            b.Box(min, max, colour);
            b.Box({min.x + 20, max.y, min.z + 20}, {max.x - 20, max.y + 30, max.z - 20}, Shade(colour, 0.8f));
            Windows(b, min, max, p.seed, litWindow, Argb(255, 40, 50, 70));
            break;
        }
        case Kind::kLamp:
        case Kind::kFloodlight: {
            const float h = p.kind == Kind::kLamp ? 120 : 400;
            b.Box({o.x - 3, o.y, o.z - 3}, {o.x + 3, o.y + h, o.z + 3}, Argb(255, 120, 125, 130));
            // BuildGlow hangs the lamp's light on the end of this arm, so its reach of 30 and the
            // pole's height of 120 must match the numbers there.
            const Vec3 arm = o + p.facing * (p.kind == Kind::kLamp ? 30.0f : 10.0f);
            b.Box({std::min(o.x, arm.x) - 2, o.y + h - 4, std::min(o.z, arm.z) - 2},
                  {std::max(o.x, arm.x) + 2, o.y + h, std::max(o.z, arm.z) + 2}, Argb(255, 120, 125, 130));
            break;
        }
        case Kind::kBillboard: {
            // The facing turned a quarter in plan, which gives the direction along the board:
            // facing +z yields +x.
            const Vec3 side = {p.facing.z, 0, -p.facing.x};
            for (float k : {-100.0f, 100.0f}) {
                const Vec3 post = o + side * k;
                b.Box({post.x - 5, o.y, post.z - 5}, {post.x + 5, o.y + 160, post.z + 5}, Argb(255, 90, 95, 100));
            }
            const Vec3 back = o - p.facing * 6.0f;
            const Vec3 a = back - side * 115.0f, c = back + side * 115.0f;
            // A box takes its lowest and highest corner. Which end of the board is lower depends
            // on the facing, +z and -z swap them, so the ends are sorted for each axis.
            b.Box({std::min(a.x, c.x) - 4, o.y + 60, std::min(a.z, c.z) - 4},
                  {std::max(a.x, c.x) + 4, o.y + 190, std::max(a.z, c.z) + 4}, Argb(255, 50, 55, 60));
            break;
        }
        case Kind::kPine:
            // The trunk; the branches are cut-out foliage (BuildFoliage).
            b.Box({o.x - 5, o.y, o.z - 5}, {o.x + 5, o.y + 40, o.z + 5}, Argb(255, 70, 50, 30));
            break;
        case Kind::kChalet: {
            const float w = 180, d = 130, h = 90;
            b.Box({o.x - w / 2, o.y, o.z - d / 2}, {o.x + w / 2, o.y + h, o.z + d / 2}, Argb(255, 140, 100, 60));
            AddTaperedBox(b.mesh, {o.x - w / 2 - 10, o.y + h, o.z - d / 2 - 10}, {o.x + w / 2 + 10, o.y + h + 60, o.z + d / 2 + 10},
                          w / 2, 0, 0, {b.plain, Argb(255, 90, 60, 50)});
            // The roof was added to the mesh directly, so it has to be baked here. Otherwise the
            // Unbaked at the end of Windows would leave it unlit.
            b.Bake();
            Windows(b, {o.x - w / 2, o.y, o.z - d / 2}, {o.x + w / 2, o.y + h, o.z + d / 2}, p.seed,
                    Argb(255, 255, 200, 110), Argb(255, 60, 40, 30));
            break;
        }
        case Kind::kGrandstand: {
            const Vec3 side = {p.facing.z, 0, -p.facing.x};
            const float half = 360;
            // The steps climb away from the road: the first stands 60 in front of the centre and
            // 20 high, the last 60 behind it and 20 + 4 * 22 = 108 high. Each is a full block from
            // the ground up, so nothing shows beneath.
            for (int step = 0; step < 5; ++step) {
                const Vec3 c = o - p.facing * (float(step) * 30 - 60);
                const Vec3 a = c - side * half, e = c + side * half;
                const uint32_t crowd = step % 2 ? Argb(255, 170, 60, 60) : Argb(255, 60, 80, 160);
                b.Box({std::min(a.x, e.x) - 15, o.y, std::min(a.z, e.z) - 15},
                      {std::max(a.x, e.x) + 15, o.y + 20 + float(step) * 22, std::max(a.z, e.z) + 15}, crowd);
            }
            const Vec3 r = o - p.facing * 40.0f, a = r - side * half, e = r + side * half;
            const Vec3 low = {std::min(a.x, e.x) - 60, o.y + 190, std::min(a.z, e.z) - 60};
            const Vec3 high = {std::max(a.x, e.x) + 60, o.y + 200, std::max(a.z, e.z) + 60};
            b.Box(low, high, Argb(255, 200, 200, 205));
            // Posts round the roof's edge hold it up from the ground.
            constexpr float kPost = 6, kSpacing = 240;
            // Post centres are set in by half a post, which puts their outer faces flush with the
            // roof's edge.
            const float x0 = low.x + kPost, x1 = high.x - kPost, z0 = low.z + kPost, z1 = high.z - kPost;
            // Rounding up keeps the gaps at or below the spacing. For a stand facing +z the roof
            // is 840 by 120: 828 / 240 rounds up to 4 bays of 207, and 108 / 240 to a single bay.
            // The roof is at least 120 across, so neither count is zero where it divides.
            const int alongX = int(std::ceil((x1 - x0) / kSpacing)), alongZ = int(std::ceil((z1 - z0) / kSpacing));
            auto post = [&](float x, float z) {
                b.Box({x - kPost, o.y, z - kPost}, {x + kPost, low.y, z + kPost}, Argb(255, 150, 150, 158));
            };
            for (int k = 0; k <= alongX; ++k)
                for (float z : {z0, z1}) post(x0 + (x1 - x0) * float(k) / float(alongX), z);
            // Starts at 1 and stops short of the end because the loop above has already placed the
            // corner posts. With one bay it adds none.
            for (int k = 1; k < alongZ; ++k)
                for (float x : {x0, x1}) post(x, z0 + (z1 - z0) * float(k) / float(alongZ));
            break;
        }
        case Kind::kMesa: {
            const float r = Random(s, 600, 1000), h = Random(s, 300, 650);
            // The lower drum narrows to three quarters of its radius, and the cap starts at that
            // same radius so the two meet without a step.
            b.Drum(o, r, h, Shade(Argb(255, 190, 100, 55), Random(s, 0.8f, 1.1f)), r * 0.75f);
            b.Drum({o.x, o.y + h, o.z}, r * 0.75f, 40, Argb(255, 150, 80, 45), r * 0.7f);
            break;
        }
        case Kind::kCrane: {
            const float h = Random(s, 500, 800);
            b.Box({o.x - 20, o.y, o.z - 20}, {o.x + 20, o.y + h, o.z + 20}, Argb(255, 230, 180, 30));
            const Vec3 jib = o + p.facing * 260.0f, back = o - p.facing * 100.0f;
            b.Box({std::min(jib.x, back.x) - 12, o.y + h, std::min(jib.z, back.z) - 12},
                  {std::max(jib.x, back.x) + 12, o.y + h + 24, std::max(jib.z, back.z) + 12}, Argb(255, 230, 180, 30));
            b.Box({back.x - 25, o.y + h - 40, back.z - 25}, {back.x + 25, o.y + h, back.z + 25}, Argb(255, 90, 90, 95));
            break;
        }
        case Kind::kContainers: {
            static constexpr uint32_t kColours[4] = {Argb(255, 180, 50, 40), Argb(255, 40, 90, 160),
                                                     Argb(255, 40, 140, 90), Argb(255, 200, 140, 40)};
            for (int i = 0; i < 6; ++i) {
                // Three stacks across and two deep. Steps of 85 and 40 against boxes of 80 by 36
                // leave gaps of 5 and 4, and each stack is one to three containers of 30 high.
                const float x = o.x - 120 + float(i % 3) * 85, z = o.z - 40 + float(i / 3) * 40;
                const float stack = float(Next(s) % 3 + 1);
                b.Box({x, o.y, z}, {x + 80, o.y + 30 * stack, z + 36}, kColours[Next(s) % 4]);
            }
            break;
        }
        case Kind::kShip: {
            const Vec3 side = {p.facing.z, 0, -p.facing.x};
            const Vec3 a = o - side * 400.0f, e = o + side * 400.0f;
            b.Box({std::min(a.x, e.x) - 60, o.y, std::min(a.z, e.z) - 60}, {std::max(a.x, e.x) + 60, o.y + 60, std::max(a.z, e.z) + 60},
                  Argb(255, 60, 60, 70));
            b.Box({o.x - 70, o.y + 60, o.z - 70}, {o.x + 70, o.y + 150, o.z + 70}, Argb(255, 230, 230, 235));
            break;
        }
        case Kind::kTree: {
            const float h = Random(s, 60, 120);
            b.Box({o.x - 6, o.y, o.z - 6}, {o.x + 6, o.y + h * 0.5f, o.z + 6}, Argb(255, 90, 60, 35));
            const uint32_t leaves = slot == 7 ? Argb(255, 90, 115, 95) : Shade(Argb(255, 50, 120, 45), Random(s, 0.8f, 1.2f));
            // The crown reaches from 0.3 to 1.2 of the height and the trunk up to 0.5, so they
            // overlap. For a height of 100 that is 30 to 120 over a trunk of 50.
            b.Blob({o.x, o.y + h * 0.75f, o.z}, {60, h * 0.45f, 60}, leaves);
            break;
        }
        case Kind::kRock: {
            const uint32_t grey = night ? Argb(255, 60, 65, 75) : Argb(255, 150, 130, 110);
            // Centred on the ground, so the lower half is buried. The radii stand in braces, where
            // C++ evaluates from left to right; as plain function arguments the three draws would
            // have no fixed order.
            b.Blob({o.x, o.y, o.z}, {Random(s, 120, 200), Random(s, 60, 160), Random(s, 120, 200)}, grey);
            break;
        }
        case Kind::kPits: {
            const Vec3 side = {p.facing.z, 0, -p.facing.x};
            const Vec3 a = o - side * 560.0f, e = o + side * 560.0f;
            b.Box({std::min(a.x, e.x) - 30, o.y, std::min(a.z, e.z) - 30}, {std::max(a.x, e.x) + 30, o.y + 70, std::max(a.z, e.z) + 30},
                  Argb(255, 210, 210, 215));
            b.Box({std::min(a.x, e.x) - 40, o.y + 70, std::min(a.z, e.z) - 40}, {std::max(a.x, e.x) + 40, o.y + 78, std::max(a.z, e.z) + 40},
                  Argb(255, 60, 70, 90));
            break;
        }
        case Kind::kFountain: {
            b.Drum(o, 100, 25, Argb(255, 200, 200, 195));
            b.Cone({o.x, o.y + 25, o.z}, 30, 120, Argb(255, 170, 210, 240));
            break;
        }
        case Kind::kGirder: {
            const float h = Random(s, 250, 450);
            for (float dx : {-90.0f, 90.0f})
                for (float dz : {-90.0f, 90.0f})
                    b.Box({o.x + dx - 8, o.y, o.z + dz - 8}, {o.x + dx + 8, o.y + h, o.z + dz + 8}, Argb(255, 110, 70, 50));
            // The first ring is 80 up and the next ones 120 apart, while below the posts' height.
            // Posts of 250 get rings at 80 and 200.
            for (float y = 80; y < h; y += 120) {
                b.Box({o.x - 98, o.y + y, o.z - 98}, {o.x + 98, o.y + y + 12, o.z - 82}, Argb(255, 110, 70, 50));
                b.Box({o.x - 98, o.y + y, o.z + 82}, {o.x + 98, o.y + y + 12, o.z + 98}, Argb(255, 110, 70, 50));
            }
            break;
        }
        case Kind::kFurnace:
            b.Drum(o, 120, 420, Argb(255, 80, 70, 65), 90);
            b.Drum({o.x + 150, o.y, o.z}, 25, 600, Argb(255, 100, 90, 80));
            break;
        // These have no body here: BuildTeamBase, BuildWater and BuildGlow draw them. Naming them
        // instead of using a default lets the compiler warn about a kind that was forgotten.
        case Kind::kTeamBase:
        case Kind::kWater:
        case Kind::kBigGlow: break;
    }
}

void BuildGlow(Builder& b, const Placement& p) {
    const Vec3 o = p.at;
    switch (p.kind) {
        case Kind::kLamp: {
            // The end of the arm from BuildBody. The light spans 110 to 117 and the arm 116 to
            // 120, so it hangs from the arm and overlaps it by 1.
            const Vec3 head = o + p.facing * 30.0f;
            b.Glow({head.x - 8, o.y + 110, head.z - 8}, {head.x + 8, o.y + 117, head.z + 8}, Argb(255, 255, 235, 170));
            break;
        }
        case Kind::kFloodlight:
            b.Glow({o.x - 30, o.y + 400, o.z - 30}, {o.x + 30, o.y + 440, o.z + 30}, Argb(255, 255, 255, 230));
            break;
        case Kind::kFurnace:
            // The furnace drum ends at 420 with radius 90. This glow of radius 80 spans 380 to
            // 480, so it fills the mouth and bulges out above it.
            AddEllipsoid(b.mesh, {o.x, o.y + 430, o.z}, {80, 50, 80}, 10, 5, {b.plain, Argb(255, 255, 140, 40)});
            b.Unbaked();
            break;
        case Kind::kBigGlow:
            AddEllipsoid(b.mesh, {o.x, o.y + 200, o.z}, {700, 260, 700}, 16, 8, {b.plain, Argb(255, 255, 120, 30)});
            b.Unbaked();
            break;
        default: break;
    }
}

// A pine's branches: three crossed upright cards of the cut-out pine picture, each seen from
// both sides, so that the sky shows between the boughs.
void BuildFoliage(Builder& b, const Placement& p) {
    uint32_t s = p.seed;
    // A card is 0.72 of its height across: a pine of 200 has cards 144 wide. They start 12 above
    // the base, and the trunk of 40 covers the space below.
    const float h = Random(s, 150, 230), half = h * 0.36f;
    const uint32_t green = Shade(Argb(255, 60, 140, 80), Random(s, 0.8f, 1.2f));
    const float turn = Random(s, 0, kPi);
    for (int card = 0; card < 3; ++card) {
        // Three cards 60 degrees apart spread evenly over the half turn, since a card looks the
        // same turned by 180 degrees. The random turn keeps neighbouring pines from lining up.
        const float a = turn + float(card) * kPi / 3;
        const Vec3 across = {std::cos(a) * half, 0, std::sin(a) * half};
        const Vec3 up = {0, h, 0};
        const Vec3 foot = {p.at.x, p.at.y + 12, p.at.z};
        AddQuad(b.mesh, foot - across, across * 2.0f, up, {b.foliage, green});
        // The same card started from its other end, which reverses its normal. Each side is then
        // lit for the way it faces.
        AddQuad(b.mesh, foot + across, across * -2.0f, up, {b.foliage, green});
    }
    b.Bake();
}

void BuildScreen(Builder& b, const Placement& p) {
    const Vec3 side = {p.facing.z, 0, -p.facing.x};
    const Vec3 front = p.at + p.facing * 1.0f;
    // u across from the viewer's left, v down: the skins' picture reads upright.
    const Vec3 corner = front + side * 110.0f + Vec3{0, 185, 0};
    // White, and left unbaked below, so the picture shows in its own colours whatever the course's
    // light.
    AddQuad(b.mesh, corner, side * -220.0f, {0, -120, 0}, {b.screen, 0xFFFFFFFFu});
    auto& v = b.mesh.Vertices();
    const size_t n = v.size();
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < 4 && i < n; ++i) {
        // Overwrites the four vertices just added, on the understanding that AddQuad appends them
        // as corner, across, opposite and down. If that order changed, the picture would turn or
        // mirror.
        v[n - 4 + i].u = uv[i][0];
        v[n - 4 + i].v = uv[i][1];
    }
    b.Unbaked();
}

void BuildWater(Builder& b, const Placement& p) {
    // With a footprint of 900 the half side is 630, and the square's corners lie about 891 out,
    // just inside the circle that was kept clear. The basin was sunk with the same half side, so
    // water and hole match.
    const float r = WaterHalfSize(p.radius);
    const Vec3 corner = {p.at.x - r, p.at.y + 1, p.at.z + r};
    AddQuad(b.mesh, corner, {2 * r, 0, 0}, {0, 0, -2 * r}, {b.water, Argb(255, 120, 160, 200)});
    auto& v = b.mesh.Vertices();
    const size_t n = v.size();
    // One repeat of the texture per 120 units of half side: 630 gives 5.25 repeats across the
    // whole square.
    const float tiles = r / 120;
    const float uv[4][2] = {{0, 0}, {tiles, 0}, {tiles, tiles}, {0, tiles}};
    for (size_t i = 0; i < 4; ++i) {
        v[n - 4 + i].u = uv[i][0];
        v[n - 4 + i].v = uv[i][1];
    }
    b.Unbaked();
}

void BuildTeamBase(Builder& b, const Placement& p, int team) {
    const Vec3 o = p.at;
    b.Box({o.x - 200, o.y, o.z - 150}, {o.x + 200, o.y + 140, o.z + 150}, Argb(255, 215, 215, 220));
    // The coloured band is 5 wider than the building on all sides, so it stands out from the walls
    // instead of sharing their plane.
    b.Box({o.x - 205, o.y + 110, o.z - 155}, {o.x + 205, o.y + 135, o.z + 155}, kTeamColours[team]);
    const Vec3 door = o + p.facing * 151.0f;
    b.Box({door.x - 80, o.y, door.z - 80}, {door.x + 80, o.y + 90, door.z + 80}, Argb(255, 50, 55, 65));
}

Builder NewBuilder(const CourseLights& lights, bool textured) {
    Builder b;
    // A pointer is kept, not a copy, so the light set must outlive the builder.
    b.lights = &lights;
    // Every course piece is textured: the plain surface under the baked colours.
    b.plain = b.mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, textured ? "WALL.png" : "RUNOFF.png"});
    // All four materials are added to every builder, used or not, so the Build functions can rely
    // on their indices being set.
    b.screen = b.mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, "ADSCREEN.png"});
    b.water = b.mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, "WATER.png"});
    b.foliage = b.mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, "PINE.png"});
    return b;
}

const char* PartName(Part part) {
    switch (part) {
        case Part::kBody: return "DRESSING";
        case Part::kGlow: return "LAMPGLOW";
        case Part::kScreen: return "SCREENS";
        case Part::kWater: return "WATER";
        case Part::kFoliage: return "FOLIAGE";
    }
    return "DRESSING";
}

// Must name the same kinds as BuildGlow. A kind missing here gets no light, and one missing there
// would add a placement that draws nothing.
bool HasGlow(Kind kind) {
    return kind == Kind::kLamp || kind == Kind::kFloodlight || kind == Kind::kFurnace || kind == Kind::kBigGlow;
}

// The groups a course's dressing is drawn in, before fitting to its record count.
std::vector<Group> GroupsOf(int slot, const std::vector<Placement>& placements) {
    std::vector<Group> groups;
    Group body{Part::kBody, Kind::kTower, {}}, glow{Part::kGlow, Kind::kLamp, {}},
        screens{Part::kScreen, Kind::kBillboard, {}}, water{Part::kWater, Kind::kWater, {}},
        foliage{Part::kFoliage, Kind::kPine, {}};
    int team = 0;
    for (const Placement& p : placements) {
        if (p.kind == Kind::kTeamBase) {
            groups.push_back({Part::kBody, Kind::kTeamBase, {p}, true});
            // From here on the seed is the team's number. It picks the band colour in
            // BuildTeamBase and the mesh name in AddCourseScenery.
            groups.back().placements.back().seed = uint32_t(team++);
            continue;
        }
        if (p.kind == Kind::kWater) {
            water.placements.push_back(p);
            continue;
        }
        // One placement can go into several groups: a billboard is a body and a screen, a pine a
        // trunk and foliage, a lamp a pole and a light. Water has already gone its own way above,
        // and the large glow has no body.
        if (p.kind != Kind::kBigGlow) body.placements.push_back(p);
        if (p.kind == Kind::kBillboard) screens.placements.push_back(p);
        if (p.kind == Kind::kPine) foliage.placements.push_back(p);
        if (HasGlow(p.kind)) {
            // Course 10's furnace glows are its lights pack's pieces, the large glow the eleventh.
            if (slot == 10)
                groups.push_back({Part::kGlow, p.kind, {p}, true});
            else
                glow.placements.push_back(p);
        }
    }
    // Empty groups are dropped, as each would otherwise take up a record that draws nothing.
    for (Group* g : {&body, &glow, &screens, &water, &foliage})
        if (!g->placements.empty()) groups.push_back(*g);
    return groups;
}

uint32_t FlagsOf(Part part) {
    switch (part) {
        case Part::kGlow: return 8;
        case Part::kScreen: return kAlphaModeAnimated;
        case Part::kWater: return 1;
        case Part::kFoliage: return 2;  // the cut-out layer: alpha tested, no blending
        // The copied course picks its plain bodies by testing for flags of 0, so another part
        // returning 0 would be merged into that course's track.
        case Part::kBody: return 0;
    }
    return 0;
}

// The land in the course's ground colour, its banks in a darker earth, lit as the course is.
Builder GroundOf(const CourseLand& land, const GeneratedCourse& course, uint32_t colour, const CourseLights& lights) {
    Builder b = NewBuilder(lights, false);
    auto channel = [&](int shift, float k) { return uint8_t(float((colour >> shift) & 0xFF) * k); };
    // Red is darkened least and blue most, which shifts the ground toward brown: 95, 100, 105
    // becomes 76, 68, 57.
    const uint32_t bank = Argb(255, channel(16, 0.8f), channel(8, 0.68f), channel(0, 0.55f));
    AddCourseLandMesh(b.mesh, land, course, colour, bank, b.plain);
    b.Bake();
    return b;
}

Builder GroupOf(const Group& g, int slot, const CourseLights& lights) {
    const bool teamBase = g.kind == Kind::kTeamBase;
    Builder b = NewBuilder(lights, teamBase);
    for (const Placement& p : g.placements) {
        switch (g.part) {
            case Part::kBody:
                if (teamBase)
                    BuildTeamBase(b, p, int(p.seed));
                else
                    BuildBody(b, p, slot);
                break;
            case Part::kGlow: BuildGlow(b, p); break;
            case Part::kScreen: BuildScreen(b, p); break;
            case Part::kWater: BuildWater(b, p); break;
            case Part::kFoliage: BuildFoliage(b, p); break;
        }
    }
    return b;
}

}  // namespace

void AppendCourseMesh(MeshBuilder& mesh, const CourseMesh& source) {
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, source.texture});
    // The source's indices count from 0, so they are moved past the vertices already there: with
    // 100 present, 0, 1, 2 become 100, 101, 102. This is what lets several meshes be merged into
    // one.
    const uint32_t first = uint32_t(mesh.VertexCount());
    for (const CourseMeshVertex& v : source.vertices)
        mesh.AddVertex({{v.position[0], v.position[1], v.position[2]},
                        {v.normal[0], v.normal[1], v.normal[2]},
                        v.uv[0],
                        v.uv[1],
                        v.colour});
    // Written as i + 2 < size, so an empty list does nothing, the unsigned size cannot wrap below
    // zero and a trailing incomplete triple is left out.
    for (size_t i = 0; i + 2 < source.indices.size(); i += 3)
        mesh.AddTriangle(first + source.indices[i], first + source.indices[i + 1], first + source.indices[i + 2],
                         material);
}

// Gathers the places a camera may stand, finds the dome centre in plan whose farthest eye is
// nearest, and gives the dome what is left of the far plane.
SkyDome FitSkyDome(const GeneratedCourse& course, const GeneratedTvTables& cameras) {
    // The far plane, less room for the eyes between these: the car shots stand a few hundred
    // units from a car that need not keep to the road's centre.
    constexpr float kFarPlane = 45000, kMargin = 2000, kChaseEyeHeight = 100;
    constexpr int kSteps = 1000;
    std::vector<Vec3> eyes;
    for (const CourseRow& row : course.rows) {
        const auto& l = row.points[kRowEdgeLeft];
        const auto& r = row.points[kRowEdgeRight];
        eyes.push_back({(l[0] + r[0]) / 2, (l[1] + r[1]) / 2 + kChaseEyeHeight, (l[2] + r[2]) / 2});
    }
    // An eye moves on a line: its ends are its farthest points from anywhere.
    for (const TvCameraRow& camera : cameras.cameras)
        for (const float* eye : {camera.eyeStart, camera.eyeEnd}) eyes.push_back({eye[0], eye[1], eye[2]});
    // With no eyes there is nothing to measure from, and the search below reads the first one.
    if (eyes.empty()) return {{0, 0}, kFarPlane - kMargin};
    auto farthestFrom = [&](float x, float z, Vec3& at) {
        float farthest = 0;
        for (const Vec3& eye : eyes) {
            // Measured down to the height of the dome's rim, where its centre lies, so an eye's
            // height counts toward the distance as well.
            const Vec3 d = eye - Vec3{x, kSkyDrop, z};
            const float distance = std::sqrt(Dot(d, d));
            if (distance > farthest) {
                farthest = distance;
                at = eye;
            }
        }
        return farthest;
    };
    // The centre nearest to the farthest eye, so the dome can be as large as it may: steps
    // toward the farthest eye, shrinking as 1/k (Badoiu and Clarkson), keeping the best met.
    SkyDome dome = {{eyes[0].x, eyes[0].z}, 0};
    float x = dome.centre[0], z = dome.centre[1], nearest = 1e30f;
    for (int k = 1; k <= kSteps; ++k) {
        // Preset because farthestFrom leaves it alone when no eye is farther than zero away.
        Vec3 at = eyes[0];
        const float farthest = farthestFrom(x, z, at);
        if (farthest < nearest) {
            nearest = farthest;
            dome.centre[0] = x;
            dome.centre[1] = z;
        }
        // The first step goes half the way to the farthest eye, the second a third, and so on.
        // Single steps can make matters worse, which is why the best centre is kept separately.
        x += (at.x - x) / float(k + 1);
        z += (at.z - z) / float(k + 1);
    }
    // No point of the dome is farther from an eye than the eye's distance to the centre plus the
    // radius. With the farthest eye at 12000 the radius is 31000, and the sum of 43000 stays 2000
    // inside the far plane.
    dome.radius = kFarPlane - kMargin - nearest;
    return dome;
}

void AddSkyDome(MeshBuilder& mesh, int slot, const SkyDome& dome) {
    const Mood& mood = MoodOf(slot);
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    constexpr int kSlices = 24, kStacks = 8;
    auto vertex = [&](int i, int j) {
        // Stack 0 is the zenith and stack 8 the rim, a quarter turn further down. The sky colour
        // is mixed by the same stack number, so the horizon colour lies exactly on the rim.
        const float theta = 1.5707963f * float(j) / kStacks, phi = 6.2831853f * float(i) / kSlices;
        const Vec3 unit = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        const Colour c = Mix(mood.skyTop, mood.skyHorizon, float(j) / kStacks);
        const uint32_t colour = Argb(255, uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255));
        return mesh.AddVertex({{dome.centre[0] + unit.x * dome.radius, unit.y * dome.radius + kSkyDrop,
                                dome.centre[1] + unit.z * dome.radius},
                               unit * -1.0f,
                               float(i) / kSlices,
                               float(j) / kStacks,
                               colour});
    };
    for (int j = 0; j < kStacks; ++j)
        for (int i = 0; i < kSlices; ++i) {
            const uint32_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
            const Vec3 inward = mesh.Vertices()[a].normal + mesh.Vertices()[c].normal;
            // At the zenith a and b are the same point, so this triangle would have no area. The
            // top ring is made of the other one alone.
            if (j > 0) mesh.AddTriangle(a, b, c, inward, material);
            mesh.AddTriangle(a, c, d, inward, material);
        }
}

size_t TriangleCount(const Bytes& xText) {
    const std::string text(xText.begin(), xText.end());
    // The face list follows the vertex list: "count;" after the first ';;'.
    const size_t mesh = text.find("Mesh ");
    if (mesh == std::string::npos) return 0;
    // In the text form of an X mesh the first double semicolon closes the vertex list and the face
    // count comes next. strtoul skips the line break between them. Text without a mesh or a vertex
    // list gives 0.
    const size_t verticesEnd = text.find(";;", mesh);
    if (verticesEnd == std::string::npos) return 0;
    return size_t(std::strtoul(text.c_str() + verticesEnd + 2, nullptr, 10));
}

// Fills the packs and the list for one slot, and returns false if the list cannot be brought to
// its fixed length. The road pack must already hold the meshes of roadMeshes, in the same order
// and from member 0.
bool AddCourseScenery(PackSet& packs, const CourseSceneryInput& in, std::vector<SceneryRecord>& list) {
    const int slot = in.slot;
    const int wanted = kSceneryRecordCounts[slot];
    ModelPackContent& road = packs.model[in.roadPack];
    ModelPackContent& lightsPack = packs.model[in.lightsPack];
    auto addMember = [](ModelPackContent& pack, const std::string& name, Bytes bytes) {
        // Read before the call to Set, so the new member goes at the end and the numbers already
        // used in records stay valid.
        const int member = int(pack.members.size());
        pack.Set(member, name, std::move(bytes));
        return member;
    };
    const RoadLine line = LineOf(*in.course);
    // Course 11 is course 0 again, its dressing standing where course 0's does.
    const bool copy = in.copiedRoadPack >= 0;
    const int look = copy ? 0 : slot;
    CourseLand land = BuildCourseLand(*in.course);
    // PlaceDressing sinks the water basins into the land, so the ground mesh on the next line has
    // to be built after it. The other way round, the water would be hidden under flat ground.
    std::vector<Group> groups = GroupsOf(look, PlaceDressing(look, line, land));
    const Builder ground = GroundOf(land, *in.course, MoodOf(look).ground, *in.lights);
    auto roadAndSky = [&] {
        MeshBuilder merged;
        for (const CourseMesh& mesh : *in.roadMeshes) AppendCourseMesh(merged, mesh);
        AddSkyDome(merged, look, in.sky);
        return merged;
    };
    if (copy) {
        // Course 0's packs as they are, drawn by one record: its road, sky, ground and the
        // dressing's plain bodies (the glows need their own flag).
        road.members = packs.model[in.copiedRoadPack].members;
        MeshBuilder whole = roadAndSky();
        whole.Append(ground.mesh);
        // A flag of 0 marks the bodies. Glows and foliage are left out, since one record has one
        // set of flags for the whole mesh.
        for (const Group& g : groups)
            if (FlagsOf(g.part) == 0) whole.Append(GroupOf(g, look, *in.lights).mesh);
        for (size_t m = 0; m < road.members.size(); ++m)
            if (road.members[m].name == "TRACK") {
                // Replaced under its own number, so the other copied members keep theirs. Course 0
                // must have been built before this one, or there is no member to find and the list
                // stays empty.
                road.Set(int(m), "TRACK", whole.ToX(kWithNormals | kWithTexCoords | kWithColours));
                list = {{in.roadPack, int(m), 0, 0, 0, 0}};
            }
        return int(list.size()) == wanted;
    }
    // The road meshes and the sky, or all of them merged into one; the ground.
    bool roadMerged = false;
    // Five road meshes, the sky, the ground and four groups make 11 records; with road and sky
    // merged they make 6.
    auto total = [&] { return (roadMerged ? 1 : int(in.roadMeshes->size()) + 1) + 1 + int(groups.size()); };
    while (total() > wanted) {
        if (!roadMerged) {
            // Merging the road comes first and may save several records at once. If that goes
            // below the wanted number, the splitting loop makes up the rest: from 11 down to 6 for
            // a wanted 8, then two splits.
            roadMerged = true;
            continue;
        }
        // Two unlocked groups of the same part become one.
        bool merged = false;
        for (size_t i = 0; i < groups.size() && !merged; ++i)
            for (size_t j = i + 1; j < groups.size() && !merged; ++j)
                if (!groups[i].locked && !groups[j].locked && groups[i].part == groups[j].part) {
                    groups[i].placements.insert(groups[i].placements.end(), groups[j].placements.begin(),
                                                groups[j].placements.end());
                    groups.erase(groups.begin() + long(j));
                    merged = true;
                }
        // Locked groups and groups of different parts cannot be joined, so when no pair is left
        // the course fails here instead of looping for ever.
        if (!merged) {
            std::fprintf(stderr, "content: course %d: %d scenery records, the list holds %d\n", slot, total(), wanted);
            return false;
        }
    }
    while (total() < wanted) {
        // The unlocked group with the most placements is split in two along the course.
        Group* largest = nullptr;
        for (Group& g : groups)
            if (!g.locked && g.placements.size() > 1 && (!largest || g.placements.size() > largest->placements.size()))
                largest = &g;
        // Groups of a single placement cannot be halved, so a course with too few objects ends
        // here.
        if (!largest) {
            std::fprintf(stderr, "content: course %d: too little scenery for %d records\n", slot, wanted);
            return false;
        }
        // Both halves are finished before push_back, which may move the vector's storage and leave
        // the pointer dangling. An odd count gives the new group the extra one: 7 becomes 3 and 4.
        Group second = *largest;
        const size_t half = largest->placements.size() / 2;
        second.placements.erase(second.placements.begin(), second.placements.begin() + long(half));
        largest->placements.resize(half);
        groups.push_back(second);
    }

    if (roadMerged) {
        list.push_back({in.roadPack, addMember(road, "TRACK", roadAndSky().ToX(kWithNormals | kWithTexCoords | kWithColours)), 0, 0, 0, 0});
    } else {
        // The loop index serves as member number, which holds because the caller stored these
        // meshes first and in this order.
        for (size_t m = 0; m < in.roadMeshes->size(); ++m) list.push_back({in.roadPack, int(m), 0, 0, 0, 0});
        list.push_back({in.skyPack, 0, 0, 0, 0, 0});
    }
    list.push_back({in.roadPack, addMember(road, "GROUND", ground.mesh.ToX(kWithTexCoords | kWithColours)), 0, 0, 0, 0});
    std::map<std::string, int> names;
    for (const Group& g : groups) {
        const bool teamBase = g.kind == Kind::kTeamBase;
        const Builder b = GroupOf(g, slot, *in.lights);
        // Chooses the pack the mesh goes into and, further down, the pack its record names. The
        // two must agree, or the record would draw some other member.
        const bool lit = slot == 10 && g.part == Part::kGlow;
        std::string name = teamBase ? kLitSceneryMeshNames[g.placements[0].seed]
                                    : std::string(lit && g.kind == Kind::kBigGlow ? "BIGGLOW" : PartName(g.part));
        // Counts separately for each stem, giving DRESSING0, DRESSING1 and LAMPGLOW0. Team bases
        // keep the name from the table unchanged.
        if (!teamBase) name += std::to_string(names[name]++);
        const unsigned parts = (teamBase || lit ? kWithNormals : 0) | kWithColours | kWithTexCoords;
        ModelPackContent& pack = lit ? lightsPack : road;
        const int member = addMember(pack, name, b.mesh.ToX(parts));
        const Part part = g.part;
        // Water alone gets scroll speeds and glows alone a value, 1.0 for the large one and 0.6
        // for the others.
        list.push_back({lit ? in.lightsPack : in.roadPack, member, FlagsOf(part), part == Part::kWater ? 0.0006f : 0,
                        part == Part::kWater ? 0.0004f : 0, part == Part::kGlow ? (g.kind == Kind::kBigGlow ? 1.0f : 0.6f) : 0});
    }
    return int(list.size()) == wanted;
}

std::string ScenerySource(const std::vector<SceneryRecord> (&lists)[12]) {
    std::string text =
        "// Generated by the content builder: every course's scenery list and the fly-over's records.\n"
        "#include \"race/course/course_scenery.h\"\n\nnamespace {\n\n";
    char line[160];
    for (int c = 0; c < 12; ++c) {
        // The two-digit name, kCourse07 for course 7, is written again in the table below, so both
        // formats must stay alike. Each list needs at least one record, as C++ has no arrays of
        // length zero.
        std::snprintf(line, sizeof line, "const FlaggedMesh kCourse%02d[%zu] = {\n", c, lists[c].size());
        text += line;
        for (const SceneryRecord& r : lists[c]) {
            // The numbers are wrapped in float() because %.7g prints whole values without a point,
            // and 0 with an f after it would not compile.
            std::snprintf(line, sizeof line, "    {MakeMeshId(%d, %d), 0x%Xu, float(%.7g), float(%.7g), float(%.7g)},\n", r.pack, r.member,
                          r.flags, double(r.uSpeed), double(r.vSpeed), double(r.value));
            text += line;
        }
        text += "};\n";
    }
    text += "\n}  // namespace\n\nconst SceneryList g_sceneryLists[kSceneryCourses] = {\n";
    for (int c = 0; c < 12; ++c) {
        std::snprintf(line, sizeof line, "    {kCourse%02d, %zu},\n", c, lists[c].size());
        text += line;
    }
    text += "};\n\n// The craft, and its two lamps on the glow list.\nconst FlaggedMesh g_flyoverRecords[kFlyoverRecords] = {\n"
            "    {MakeMeshId(83, 3), 0u, 0, 0, 0},\n    {MakeMeshId(83, 4), 8u, 0, 0, 1},\n    {MakeMeshId(83, 5), 8u, 0, 0, 1},\n};\n";
    return text;
}

}  // namespace content

// Cockpit instruments: one pack per cluster of flat, unlit, vertex-coloured pieces in team
// colours, and the compiled-in tables that name them, both from the layouts below.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "machines/machine_designs.h"
#include "model/mesh_builder.h"
#include "packs/pack_set.h"

namespace content {
namespace {

// Two corners, not a corner and a size. PieceMesh subtracts them to get the edges, so x0 < x1 and
// y0 < y1 keep the quad facing the same way.
struct Rect {
    float x0, y0, x1, y1;
    uint32_t colour;
};

struct Digit {
    int value;
    float x, y, width, height;
    uint32_t colour;
};

// What becomes one mesh, and so one pack member. List order is drawing order: later rects lie over
// earlier ones, and the digits lie over them all.
struct Piece {
    std::vector<Rect> rects;
    std::vector<Digit> digits;
};

constexpr uint32_t kPanelDark = Argb(255, 16, 18, 24);
constexpr uint32_t kUnlit = Argb(255, 44, 48, 56);
constexpr uint32_t kReadout = Argb(255, 255, 240, 190);
constexpr uint32_t kRevLow = Argb(255, 120, 230, 150);
constexpr uint32_t kRevHigh = Argb(255, 255, 196, 40);
constexpr uint32_t kRevRed = Argb(255, 255, 50, 40);
constexpr uint32_t kGaugeCyan = Argb(255, 70, 210, 255);
constexpr uint32_t kStageHot = Argb(255, 255, 120, 30);
constexpr uint32_t kLampOn = Argb(255, 255, 200, 60);

// A panel: dark face, a team-colour band along the top and a thin trim below.
Piece Panel(float x0, float y0, float x1, float y1, const Livery& livery) {
    // The band is 15 % of the height but at most 0.6: a panel 2.6 high gets 0.39, one 7 high would
    // get 1.05 and is held to 0.6.
    const float band = std::min(0.6f, (y1 - y0) * 0.15f);
    // The full-size rect comes first and the dark face is inset by 0.25, which leaves a border in
    // the second colour. Band and trim must follow the face or it would cover them.
    return {{{x0, y0, x1, y1, livery.second},
             {x0 + 0.25f, y0 + 0.25f, x1 - 0.25f, y1 - 0.25f, kPanelDark},
             {x0 + 0.25f, y1 - 0.25f - band, x1 - 0.25f, y1 - 0.25f, livery.main},
             {x0 + 0.25f, y0 + 0.25f, x1 - 0.25f, y0 + 0.45f, livery.accent}},
            {}};
}

// Four strips with nothing between them, so whatever stands inside the frame stays visible.
Piece Outline(float x0, float y0, float x1, float y1, uint32_t colour) {
    const float w = 0.22f;
    return {{{x0, y0, x1, y0 + w, colour}, {x0, y1 - w, x1, y1, colour},
             {x0, y0, x0 + w, y1, colour}, {x1 - w, y0, x1, y1, colour}},
            {}};
}

Piece Box(float x0, float y0, float x1, float y1, uint32_t colour) { return {{{x0, y0, x1, y1, colour}}, {}}; }

Piece BigDigit(int value, float x, float y, float width, float height, uint32_t colour) {
    return {{}, {{value, x, y, width, height, colour}}};
}

// Rising segments left to right: green, amber past 60 %, red past 85 %.
std::vector<Piece> RevBar(int count, float x0, float x1, float y, float h0, float h1) {
    std::vector<Piece> bar;
    const float pitch = (x1 - x0) / float(count);
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / float(count);
        // t is the segment's left edge as a share of the bar, so it stays below 1. With 48
        // segments, 0 to 28 are green, 29 to 40 amber and 41 to 47 red.
        const uint32_t colour = t < 0.6f ? kRevLow : t < 0.85f ? kRevHigh : kRevRed;
        const float x = x0 + i * pitch;
        // Filling 72 % of the pitch leaves the gap to the next segment. Each segment is a piece of
        // its own, so it gets its own member number and can be drawn separately.
        bar.push_back(Box(x, y, x + pitch * 0.72f, y + h0 + (h1 - h0) * t, colour));
    }
    return bar;
}

// Equal segments along x (or along y when vertical).
std::vector<Piece> Segments(int count, float x0, float y0, float length, float thickness,
                            bool vertical, uint32_t colour) {
    std::vector<Piece> row;
    const float pitch = length / float(count);
    for (int i = 0; i < count; ++i) {
        const float a = i * pitch, b = a + pitch * 0.76f;
        row.push_back(vertical ? Box(x0, y0 + a, x0 + thickness, y0 + b, colour)
                               : Box(x0 + a, y0, x0 + b, y0 + thickness, colour));
    }
    return row;
}

// A zero dx gives a column and a zero dy a row; the step has to exceed size or the lamps touch.
std::vector<Piece> Lamps(int count, float x, float y, float dx, float dy, float size) {
    std::vector<Piece> lamps;
    for (int i = 0; i < count; ++i)
        lamps.push_back(Box(x + i * dx, y + i * dy, x + i * dx + size, y + i * dy + size, kLampOn));
    return lamps;
}

// The digits share one position, as alternatives for the same window; drawn together they would
// overlap.
std::vector<Piece> Numerals(int first, int count, float x, float y, float width, float height,
                            uint32_t colour) {
    std::vector<Piece> digits;
    for (int d = 0; d < count; ++d) digits.push_back(BigDigit(first + d, x, y, width, height, colour));
    return digits;
}

// Form lamps of types 2 and 8: one bar more for every form.
std::vector<Piece> FormMeshes(const Livery& livery) {
    std::vector<Piece> forms;
    for (int f = 0; f < 4; ++f) {
        Piece piece = Box(1.0f, 1.2f, 4.8f, 3.4f, kUnlit);
        // Form 0 gets one bar and form 3 four. The fourth runs from x = 4.0 to 4.6, just inside
        // the unlit box that ends at 4.8, so a fifth would not fit.
        for (int b = 0; b <= f; ++b)
            piece.rects.push_back({1.3f + b * 0.9f, 1.5f, 1.9f + b * 0.9f, 3.1f, f >= 2 ? kStageHot : livery.accent});
        forms.push_back(piece);
    }
    return forms;
}

// The boost gauge of types 0 and 9: its count-down number stands at the gauge's own left end
// (and, in the second stage, a little further left and lower), so the bar starts past a dark
// window that holds it wherever it stands.
Piece GaugeBase(const Livery& livery) {
    Piece base = Panel(3.4f, 0, 24, 2.6f, livery);
    // The window's right edge is the bar panel's left edge, 3.4, so the two join without a gap.
    // They are merged into one piece because the base has a single member number.
    const Piece window = Panel(-2.2f, -1.4f, 3.4f, 2.6f, livery);
    base.rects.insert(base.rects.end(), window.rects.begin(), window.rects.end());
    return base;
}

// The pitch is 20 / 24 = 0.83, so the last segment ends at about 23.6, inside the dark face of
// GaugeBase, which ends at 23.75.
std::vector<Piece> GaugeSegments() { return Segments(24, 3.8f, 0.4f, 20.0f, 1.8f, false, kGaugeCyan); }

// The builders below fill this by position, so the field order matters. The keys of fixed are
// member numbers within the pack and stay as given; pieces in the lists get their numbers from
// LayOut.
struct Cluster {
    int pack;
    bool flat;  // lies in xz, stood up by the drawer
    std::map<int, Piece> fixed;
    std::vector<Piece> rev, gears, stock, gauge, stage, forms, digits;
};

Cluster Type0() {
    const Livery l = LiveryOf(0);
    Cluster c{4, false, {}, RevBar(48, 1, 23, 7.6f, 1.0f, 2.8f), Numerals(1, 6, 2.2f, 1.2f, 3.6f, 4.6f, kReadout),
              Lamps(3, 1.2f, 1.2f, 1.8f, 0, 1.3f), GaugeSegments(), Segments(4, 3.8f, 3.3f, 20.0f, 1.6f, false, kStageHot),
              {}, {}};
    c.fixed[64] = Panel(0, 0, 8, 7, l);
    c.fixed[79] = Panel(0, 0, 24, 11.2f, l);
    // The red mark stands 85 % along the rev bar, which runs from 1 to 23: 1 + 22 * 0.85 = 19.7,
    // next to the first red segment at 19.8. It has to move with the bar's ends and with the limit
    // in RevBar.
    c.fixed[80] = Box(1 + 22 * 0.85f - 0.12f, 7.1f, 1 + 22 * 0.85f + 0.12f, 10.8f, kRevRed);
    c.fixed[72] = Box(1, 7.15f, 23, 7.4f, l.second);
    // Members 71 and 73 fill the same rectangle, one in the lit colour and one in the livery, as
    // two looks of one lamp.
    c.fixed[71] = Box(18.5f, 2.0f, 22.5f, 5.5f, kLampOn);
    c.fixed[73] = Box(18.5f, 2.0f, 22.5f, 5.5f, l.main);
    c.fixed[60] = Outline(-0.3f, -0.3f, 24.3f, 11.5f, l.accent);
    c.fixed[35] = GaugeBase(l);
    c.fixed[74] = Panel(3.4f, 2.9f, 24, 5.2f, l);
    return c;
}

Cluster Type1() {
    const Livery l = LiveryOf(1);
    // The empty braces hold the place of the gears list; without them the lamps would land in
    // gears. The gauge here is vertical, climbing from y = 1 to about 13 inside the panel of
    // member 0.
    Cluster c{7, false, {}, RevBar(32, 1, 19, 5.8f, 1.0f, 2.4f), {}, Lamps(3, 1.0f, 1.0f, 0, 1.6f, 1.2f),
              Segments(24, 3.6f, 1.0f, 12.0f, 3.4f, true, kGaugeCyan), {}, {},
              Numerals(0, 10, 0.2f, 0.2f, 1.6f, 2.8f, kReadout)};
    c.fixed[40] = Panel(0, 0, 20, 9, l);
    c.fixed[38] = Box(14, 1.5f, 18.5f, 4.5f, kLampOn);
    c.fixed[39] = Box(14, 1.5f, 18.5f, 4.5f, l.main);
    c.fixed[0] = Panel(0, 0, 8, 14, l);
    return c;
}

Cluster Type2() {
    const Livery l = LiveryOf(2);
    // Gauge and stage bars have negative x because their panels, members 0 and 18, hang to the
    // left of the origin, from -13 to 0.
    Cluster c{10, false, {}, RevBar(48, 1, 20, 6.9f, 0.6f, 1.6f), {}, {},
              Segments(12, -12.6f, 0.35f, 12.4f, 1.7f, false, kGaugeCyan),
              Segments(4, -12.6f, -2.5f, 12.4f, 1.8f, false, kStageHot), FormMeshes(l), {}};
    c.fixed[17] = Panel(0, 0, 21, 9, l);
    c.fixed[13] = Box(0, 0.3f, 0.5f, 0.8f, kLampOn);
    c.fixed[0] = Panel(-13, 0, 0, 2.4f, l);
    c.fixed[18] = Panel(-13, -2.8f, 0, -0.4f, l);
    // Two sets of digits at set numbers, 46 to 55 and 56 to 65. Being fixed members, they leave
    // the digits list empty.
    for (int d = 0; d < 10; ++d) {
        c.fixed[46 + d] = BigDigit(d, 0.2f, 0.2f, 1.6f, 2.6f, kReadout);
        c.fixed[56 + d] = BigDigit(d, 0.2f, 0.2f, 1.4f, 2.2f, kGaugeCyan);
    }
    return c;
}

// Types 3 and 4/7: one panel with revs, lamps and gear, the boost gauge at the left.
Cluster SmallPanel(int pack, int type, int panelMember, int gears) {
    const Livery l = LiveryOf(type);
    Cluster c{pack, false, {}, RevBar(36, 1, 20, 6.2f, 0.8f, 2.2f), Numerals(1, gears, 0.2f, 0.2f, 3.0f, 4.0f, kReadout),
              Lamps(3, 1.0f, 4.6f, 1.3f, 0, 0.9f), Segments(24, 3.0f, 0.4f, 20.8f, 1.8f, false, kGaugeCyan),
              {}, {}, Numerals(0, 10, 0.2f, 0.2f, 1.6f, 2.8f, kReadout)};
    c.fixed[panelMember] = Panel(0, 0, 21, 9, l);
    // Holding member 0 here makes the numbers given out to the lists start at 1.
    c.fixed[0] = Panel(0, 0, 24, 2.6f, l);
    return c;
}

Cluster Type3() {
    Cluster c = SmallPanel(13, 3, 47, 7);
    c.stock = Lamps(3, 11.8f, 4.6f, 1.2f, 0, 0.9f);
    c.fixed[35] = Box(1, 1.2f, 4.5f, 4.2f, kLampOn);
    c.fixed[36] = Box(1, 1.2f, 4.5f, 4.2f, LiveryOf(3).main);
    return c;
}

Cluster Type5() {
    const Livery l = LiveryOf(5);
    Cluster c{19, false, {}, RevBar(40, 12.8f, 29.2f, 0.8f, 1.0f, 2.6f), Numerals(1, 6, 2.2f, 1.2f, 3.6f, 4.6f, kReadout),
              Lamps(3, 6.5f, 1.0f, 0, 1.4f, 1.0f), Segments(24, 3.0f, 0.4f, 20.8f, 1.8f, false, kGaugeCyan),
              {}, {}, Numerals(0, 10, 0.2f, 0.2f, 1.4f, 2.6f, kReadout)};
    c.fixed[30] = Panel(0, 0, 8, 7, l);
    c.fixed[26] = Panel(12, 0, 30, 4.2f, l);
    c.fixed[25] = Panel(0, 0, 11, 10, l);
    c.fixed[0] = Panel(0, 0, 24, 2.6f, l);
    return c;
}

Cluster Type9() {
    const Livery l = LiveryOf(9);
    // The one cluster with flat set: its pieces are laid out upright like the others and PieceMesh
    // turns them into the xz plane.
    Cluster c{31, true, {}, RevBar(20, 1, 23, 6.0f, 1.0f, 2.6f), Numerals(1, 7, 2.2f, 1.2f, 3.6f, 4.6f, kReadout),
              Lamps(3, 1.0f, 1.2f, 1.6f, 0, 1.1f), GaugeSegments(), {}, {}, {}};
    c.fixed[28] = Panel(0, 0, 8, 7, l);
    c.fixed[36] = Panel(0, 0, 24, 14, l);
    c.fixed[57] = Box(1 + 22 * 0.85f - 0.12f, 5.6f, 1 + 22 * 0.85f + 0.12f, 9.0f, kRevRed);
    c.fixed[0] = GaugeBase(l);
    return c;
}

// The order gives the rows of kInstrumentTables and is not the machine type: type 9 stands at
// index 6. The pack number written in each row tells them apart.
std::vector<Cluster> Clusters() {
    return {Type0(), Type1(), Type2(), Type3(), SmallPanel(16, 4, 44, 6), Type5(), Type9()};
}

Bytes PieceMesh(const Piece& piece, bool flat) {
    MeshBuilder mesh;
    const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
    // Each layer a hair nearer the eye than the one before: the layer has no z test, but the
    // order keeps the read-outs over their faces.
    float z = 0;
    for (const Rect& r : piece.rects) {
        AddQuad(mesh, {r.x0, r.y0, z}, {r.x1 - r.x0, 0, 0}, {0, r.y1 - r.y0, 0}, {material, r.colour});
        z += 0.01f;
    }
    for (const Digit& d : piece.digits)
        AddSegmentDigit(mesh, d.value % 10, {d.x, d.y, z}, d.width, d.height, d.width * 0.22f,
                        {material, d.colour});
    if (flat) {
        for (MeshVertex& v : mesh.Vertices()) {
            // A quarter turn about x: (1, 2, 0) becomes (1, 0, -2), and the small layer steps in z
            // become steps in y. As a rotation and not a mirroring it keeps the winding, and the
            // normals need the same turn.
            v.position = {v.position.x, v.position.z, -v.position.y};
            v.normal = {v.normal.x, v.normal.z, -v.normal.y};
        }
    }
    return mesh.ToX(kWithColours);
}

// Tables take the members no fixed piece holds, in order from 0.
struct Layout {
    std::map<int, Bytes> members;
    std::vector<int> rev, gears, stock, gauge, stage, forms, digits;
};

Layout LayOut(const Cluster& c) {
    Layout out;
    // The fixed pieces go in first so that the numbering below can step round them.
    for (const auto& [member, piece] : c.fixed) out.members[member] = PieceMesh(piece, c.flat);
    int next = 0;
    // next is shared by the calls, so the lists follow one another. In type 1, with 0, 38, 39 and
    // 40 fixed, the revs take 1 to 32, the lamps 33 to 35, the gauge 36, 37 and 41 to 62, and the
    // digits 63 to 72.
    auto place = [&](const std::vector<Piece>& pieces, std::vector<int>& table) {
        for (const Piece& piece : pieces) {
            while (out.members.count(next)) ++next;
            out.members[next] = PieceMesh(piece, c.flat);
            table.push_back(next);
        }
    };
    // Changing this order renumbers the list members, so packs and tables have to be built again
    // together.
    place(c.rev, out.rev);
    place(c.gears, out.gears);
    place(c.stock, out.stock);
    place(c.gauge, out.gauge);
    place(c.stage, out.stage);
    place(c.forms, out.forms);
    place(c.digits, out.digits);
    return out;
}

std::string IdList(int pack, const std::vector<int>& members) {
    std::string text = "{";
    // The comma after the last entry is legal in a C++ initialiser, and an empty list comes out as
    // {}.
    for (int m : members) text += "MakeMeshId(" + std::to_string(pack) + ", " + std::to_string(m) + "), ";
    return text + "}";
}

bool WriteInstrumentTables(Output& out) {
    std::string text =
        "// Generated by the content builder.\n#include \"race/machine/instrument_tables.h\"\n\n"
        "const InstrumentTables kInstrumentTables[kInstrumentClusters] = {\n";
    for (const Cluster& c : Clusters()) {
        const Layout l = LayOut(c);
        const int p = c.pack;
        std::vector<int> digits = l.digits;
        // A cluster without a digits list still writes ten entries, each naming member 0 of its
        // pack.
        if (digits.empty()) digits.assign(10, 0);
        std::vector<int> forms = l.forms;
        // The text is an aggregate initialiser, so its order has to follow the fields of
        // InstrumentTables: pack, five lists each after its count, then forms and digits without
        // counts.
        text += "    {" + std::to_string(p) + ",\n     " + std::to_string(l.rev.size()) + ", " +
                IdList(p, l.rev) + ",\n     " + std::to_string(l.gears.size()) + ", " + IdList(p, l.gears) +
                ",\n     " + std::to_string(l.stock.size()) + ", " + IdList(p, l.stock) + ",\n     " +
                std::to_string(l.gauge.size()) + ", " + IdList(p, l.gauge) + ",\n     " +
                std::to_string(l.stage.size()) + ", " + IdList(p, l.stage) + ",\n     " +
                IdList(p, forms) + ",\n     {" + IdList(p, digits) + "}},\n";
    }
    text += "};\n";
    return out.WriteSource("instrument_tables.cpp", text);
}

}  // namespace

// Lays out the same clusters as WriteInstrumentTables. LayOut depends on nothing but the cluster,
// so the member numbers in the packs and in the written tables agree.
void AddInstrumentPacks(PackSet& packs) {
    for (const Cluster& c : Clusters()) {
        ModelPackContent& pack = packs.model[c.pack];
        const Layout l = LayOut(c);
        // Members are contiguous from 0: a gap takes an unlit blank.
        const int last = l.members.rbegin()->first;
        // A gap can arise only where the lists run out before the highest fixed number. In type 9
        // the 54 list pieces reach 56, just below the fixed 57, so nothing is left open.
        for (int m = 0; m <= last; ++m) {
            const auto it = l.members.find(m);
            pack.Set(m, NumberedName("GAUGE", m),
                     it != l.members.end() ? it->second : PieceMesh(Box(0, 0, 0.01f, 0.01f, 0), c.flat));
        }
    }
}

VLMR_CONTENT_GENERATOR("instrument_tables", WriteInstrumentTables);

}  // namespace content

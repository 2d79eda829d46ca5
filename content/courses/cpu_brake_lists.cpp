// Brake lists: a speed profile of the grid's fastest machine round the route, held back by the
// corners, tells where it must brake to make each corner it cannot take flat out; those
// sections are its list. A CPU car brakes there only above 100 km/h, so a tight corner is taken
// at about that speed.
#include "courses/cpu_brake_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "race/course/course_cpu_tables.h"
#include "race/course/course_description.h"

namespace content {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kUnitsPerMetre = 10;
constexpr double kStepsPerSecond = 60;
// Sideways acceleration in m/s² a CPU car holds on its lane: the physics grips far above a
// real car's, and eight CPU cars round every course show where they start to hit the walls.
constexpr double kCorneringGrip = 130;
// Full-throttle acceleration from rest, m/s², falling to 0 at the top speed.
constexpr double kLaunchAcceleration = 18;
constexpr double kBrakeFloor = 100 / 3.6;     // m/s: no CPU car brakes below it
constexpr double kBoostStraightUnits = 3000;  // never braked after a boost section
constexpr int kGeneratedMachines = 11;        // rows 11 to 14 take row 0's lists

const char* const kDriverNames[kCpuDriverNameCount] = {
    "A.KESTREL", "B.MORAINE",  "C.VOSSBERG", "D.HALVORS", "E.TANAKURA", "F.OKONJO",
    "G.LEVRIER", "H.SANDOVAL", "I.PETROVA",  "J.MCALLEN", "K.ASHFORD",
};

// Engine torque at full throttle, read from the curve as the car's engine reads it.
double Torque(const MachineSpec& s, double rpm) {
    const int n = static_cast<int>(rpm);
    const int i = std::min(n / 2000, kTorqueCurvePoints - 2);
    const double f = (n % 2000) * 0.0005;
    return s.torqueCurve[i] + (s.torqueCurve[i + 1] - s.torqueCurve[i]) * f;
}

// Speed in m/s where the top gear's drive meets drag and rolling resistance, or the rev limit.
double TopSpeed(const MachineSpec& s) {
    const double ratio = s.gearRatios[s.gearCount - 1] * s.finalDrive;
    const double wheel = 2 * kPi * s.wheelRadius;
    double top = 0;
    for (double v = 1; v < 300; v += 0.25) {
        const double rpm = v / wheel * 60 * ratio;
        if (rpm > s.maximumRpm) break;
        const double drive = Torque(s, rpm) * ratio / wheel;
        const double resistance = v * v * s.dragCoefficient * 0.025 + v * s.mass * 0.00049;
        if (drive < resistance) break;
        top = v;
    }
    return top;
}

// Braking deceleration in m/s² at full brake.
double BrakeDeceleration(const MachineSpec& s) {
    return s.loadMultiplier * 19.6 * s.friction * kStepsPerSecond;
}

struct Grid {
    double speed;         // the fastest machine's top speed
    double deceleration;  // the weakest brakes of the grid
};

Grid GridOf(int machine) {
    Grid grid{TopSpeed(g_machineSpecs[machine]), BrakeDeceleration(g_machineSpecs[machine])};
    for (int32_t rival : g_rivalMachines[machine]) {
        grid.speed = std::max(grid.speed, TopSpeed(g_machineSpecs[rival]));
        grid.deceleration = std::min(grid.deceleration, BrakeDeceleration(g_machineSpecs[rival]));
    }
    return grid;
}

double Distance(const RoutePoint& a, const RoutePoint& b) {
    return std::hypot(b.x - a.x, b.z - a.z) / kUnitsPerMetre;
}

// Radius in metres of the circle through three route points; infinite on a straight.
double Radius(const RoutePoint& a, const RoutePoint& b, const RoutePoint& c) {
    const double cross = ((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x)) /
                         (kUnitsPerMetre * kUnitsPerMetre);
    if (std::fabs(cross) < 1e-9) return INFINITY;
    return Distance(a, b) * Distance(b, c) * Distance(a, c) / (2 * std::fabs(cross));
}

// Sections within the first stretch after each boost section, where a brake would end a boost.
std::vector<bool> BoostStraights(const std::vector<RoutePoint>& route, const CourseCpuRow& row) {
    const size_t n = route.size();
    std::vector<bool> straight(n, false);
    for (int32_t boost : {row.boostSection, row.secondBoostSection}) {
        if (boost < 0 || static_cast<size_t>(boost) >= n) continue;
        double travelled = 0;
        for (size_t i = boost; travelled < kBoostStraightUnits / kUnitsPerMetre; i = (i + 1) % n) {
            straight[i] = true;
            travelled += Distance(route[i], route[(i + 1) % n]);
        }
    }
    return straight;
}

std::vector<int32_t> DeriveList(const std::vector<RoutePoint>& route, const CourseCpuRow& row,
                                const Grid& grid) {
    const size_t n = route.size();
    std::vector<double> limit(n), length(n);
    for (size_t i = 0; i < n; ++i) {
        const double radius = Radius(route[(i + n - 1) % n], route[i], route[(i + 1) % n]);
        limit[i] = std::min(grid.speed, std::max(kBrakeFloor, std::sqrt(kCorneringGrip * radius)));
        length[i] = Distance(route[i], route[(i + 1) % n]);
    }
    // Accelerating out of every corner, two laps so the first line starts at race speed.
    std::vector<double> free(n);
    double v = 0;
    for (size_t k = 0; k < 2 * n; ++k) {
        const size_t i = k % n;
        v = std::min(v, limit[i]);
        free[i] = v;
        const double a = kLaunchAcceleration * (1 - (v / grid.speed) * (v / grid.speed));
        v = std::sqrt(v * v + 2 * a * length[i]);
    }
    // Braking back from every corner.
    std::vector<double> held = limit;
    for (size_t k = 2 * n; k-- > 0;) {
        const size_t i = k % n;
        const double next = held[(i + 1) % n];
        held[i] = std::min(held[i], std::sqrt(next * next + 2 * grid.deceleration * length[i]));
    }
    const std::vector<bool> boostStraight = BoostStraights(route, row);
    std::vector<int32_t> list;
    for (size_t i = 0; i < n; ++i)
        if (free[i] > held[i] + 0.5 && !boostStraight[i]) list.push_back(static_cast<int32_t>(i));
    if (!list.empty()) list.push_back(kBrakeListEnd);
    return list;
}

bool CheckList(const std::vector<int32_t>& list, const std::vector<RoutePoint>& route,
               const CourseCpuRow& row, int machine, int course) {
    if (list.empty()) return true;
    const std::vector<bool> boostStraight = BoostStraights(route, row);
    const char* fault = nullptr;
    if (list.back() >= 0) fault = "no negative end";
    for (size_t k = 0; !fault && k + 1 < list.size(); ++k) {
        if (list[k] < 0 || static_cast<size_t>(list[k]) >= route.size())
            fault = "a section outside the route";
        else if (boostStraight[list[k]])
            fault = "a brake on the straight after a boost section";
    }
    if (fault)
        std::fprintf(stderr, "content: CPU brake list of machine %d on course %d: %s\n", machine,
                     course, fault);
    return fault == nullptr;
}

std::string ListName(int machine, int course) {
    char text[32];
    std::snprintf(text, sizeof text, "kBrakes%02d_%02d", machine, course);
    return text;
}

}  // namespace

bool WriteCpuDriverTables(Output& out, const std::vector<GeneratedCourse>& courses) {
    std::string lists, rows;
    for (int m = 0; m < kGeneratedMachines; ++m) {
        const Grid grid = GridOf(m);
        rows += "    {";
        std::string firstName;
        for (int c = 0; c < kGeneratedCourseCount; ++c) {
            const std::vector<RoutePoint>& route = courses[c].route;
            const std::vector<int32_t> list = DeriveList(route, GetCourseCpuRow(c), grid);
            if (!CheckList(list, route, GetCourseCpuRow(c), m, c)) return false;
            std::string name = "nullptr";
            if (!list.empty()) {
                name = ListName(m, c);
                lists += "const int32_t " + name + "[] = {";
                for (size_t k = 0; k < list.size(); ++k)
                    lists += (k ? ", " : "") + std::to_string(list[k]);
                lists += "};\n";
            }
            if (c == 0) firstName = name;
            rows += name + ", ";
        }
        // Slot 11 runs on course 0's road.
        rows += firstName + "},\n";
    }
    std::string machineZero = rows.substr(0, rows.find('\n') + 1);
    for (int m = kGeneratedMachines; m < kMachineTypeCount; ++m) rows += machineZero;

    std::string names;
    for (const char* name : kDriverNames) names += "    \"" + std::string(name) + "\",\n";
    return out.WriteSource(
        "cpu_driver_tables.cpp",
        "// Generated by the content builder from the course routes and the machine table.\n"
        "#include \"race/course/course_cpu_tables.h\"\n\nnamespace {\n" +
            lists + "}  // namespace\n\n"
                    "const int32_t* const g_cpuBrakeLists[kMachineTypeCount][kCourseCount] = {\n" +
            rows + "};\n\nconst char* const g_cpuDriverNames[kCpuDriverNameCount] = {\n" + names +
            "};\n");
}

}  // namespace content

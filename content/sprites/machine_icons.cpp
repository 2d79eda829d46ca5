#include "sprites/machine_icons.h"

#include <algorithm>

#include "machines/machine_designs.h"
#include "paint/canvas.h"
#include "paint/picture_files.h"

namespace content {
namespace {

constexpr int kIconWidth = 64, kIconHeight = 32;
// Types 11..14 race as the single-shell machine.
constexpr int kSingleShellType = 3;
constexpr float kWheelRadius = 3.3f;

Colour ColourOf(uint32_t argb) {
    return Colour8(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF), int(argb >> 24));
}

// Model space (z forward negative, y up, ground at -1) to the icon: nose right, a little taller
// than true so that the small picture reads.
struct SideView {
    float scale, left;
    Point At(float z, float y) const {
        return {left + (-z) * scale, float(kIconHeight) - 3.0f - (y + 1.0f) * scale * 1.8f};
    }
};

}  // namespace

Bytes MachineIcon(int type) {
    const int shape = type < kMachineTypesWithMeshes ? type : kSingleShellType;
    const MachineDesign d = DesignOf(shape, 0);
    const Livery livery = LiveryOf(shape);
    const Colour main = ColourOf(livery.main), second = ColourOf(livery.second), accent = ColourOf(livery.accent);
    const float length = d.tailZ - d.noseZ;
    const SideView v{58.0f / length, 3.0f + d.tailZ * 58.0f / length};
    Canvas canvas(kIconWidth, kIconHeight);

    // Rear wing on its pylon, behind the hull.
    const Point wingTop = v.At(d.wingZ, d.wingY);
    canvas.Stroke(v.At(d.wingZ, d.tailTop), wingTop, 1.2f, second);
    canvas.Fill(ThickLine(v.At(d.wingZ + d.wingChord / 2, d.wingY + 0.6f), v.At(d.wingZ - d.wingChord / 2, d.wingY - 0.4f), 1.8f),
                Solid(main));
    if (d.finHeight > 0)
        canvas.Fill({v.At(d.finZ - 4, d.tailTop), v.At(d.finZ + 4, d.tailTop + d.finHeight), v.At(d.finZ + 5, d.tailTop)},
                    Solid(accent));

    // Hull from the nose tip over the widest point to the tail.
    const float widestZ = d.noseZ + length * d.widestAt;
    const Polygon hull = {v.At(d.noseZ, d.noseY + d.noseHalfHeight),
                          v.At(d.noseZ + length * 0.2f, d.hullTop * 0.7f),
                          v.At(widestZ, d.hullTop),
                          v.At(d.tailZ, d.tailTop),
                          v.At(d.tailZ, d.hullBottom),
                          v.At(d.noseZ + length * 0.15f, d.hullBottom),
                          v.At(d.noseZ, d.noseY - d.noseHalfHeight)};
    canvas.Fill(hull, VerticalGradient(v.At(0, d.hullTop).y, v.At(0, d.hullBottom).y, main,
                                       Mix(main, Colour8(0, 0, 0), 0.45f)));
    // A stripe of the second colour along the flank, the pod under it.
    canvas.Stroke(v.At(d.noseZ + length * 0.12f, d.noseY + 0.8f), v.At(d.tailZ - 1, d.tailTop * 0.6f), 1.1f, second);
    const Point podFront = v.At(d.podFrontZ, d.podY + d.podHalfHeight);
    const Point podRear = v.At(d.podRearZ, d.podY - d.podHalfHeight);
    canvas.Fill(ChamferedRect(std::min(podFront.x, podRear.x), podFront.y, std::abs(podRear.x - podFront.x),
                              podRear.y - podFront.y, 1.5f),
                Solid(Mix(main, second, 0.35f)));
    // Cockpit bubble.
    const Point canopy = v.At(d.canopyZ, d.hullTop + d.canopyHeight * 0.35f);
    canvas.Fill(Ellipse(canopy.x, canopy.y, d.canopyLength * v.scale / 2, d.canopyHeight * v.scale * 0.9f),
                VerticalGradient(canopy.y - 3, canopy.y + 3, Colour8(150, 200, 240), Colour8(20, 40, 70)));
    // Front wing, nozzle glow, wheels.
    canvas.Fill(ThickLine(v.At(d.frontWingZ - d.frontWingChord / 2, d.frontWingY), v.At(d.frontWingZ + d.frontWingChord / 2, d.frontWingY), 1.4f),
                Solid(accent));
    if (d.nozzleLength > 0) {
        const Point nozzle = v.At(d.tailZ + d.nozzleLength, d.podY);
        canvas.Glow(nozzle, {nozzle.x - 2, nozzle.y}, 3.0f, Colour8(255, 170, 60), 0.9f);
    }
    // Wheels where type 0 has them, in proportion to each body's length.
    for (float z : {d.noseZ + length * 0.18f, d.tailZ - length * 0.12f}) {
        const Point hub = v.At(z, kWheelRadius - 1.0f);
        const float r = kWheelRadius * v.scale * 1.5f;
        canvas.Fill(Ellipse(hub.x, hub.y, r, r), Solid(Colour8(20, 20, 24)));
        canvas.Fill(Ellipse(hub.x, hub.y, r * 0.45f, r * 0.45f), Solid(Colour8(170, 175, 185)));
    }
    return EncodePng(canvas);
}

}  // namespace content

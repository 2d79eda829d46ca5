// Digit set A: flat seven-segment numerals facing the eye, for the cockpit numbers.
#include "model/mesh_builder.h"
#include "packs/pack_set.h"

namespace content {
namespace {
constexpr int kDigitPack = 0;
// Texture pack 2 holds the machine and course select pictures; model pack 0 is loaded at
// start-up and never unloaded, so it keeps them loaded too.
constexpr int kSelectPictures = 2;
}  // namespace

void AddDigitPack(PackSet& packs) {
    ModelPackContent& digits = packs.model[kDigitPack];
    digits.texturePack = kSelectPictures;
    for (int d = 0; d < 10; ++d) {
        MeshBuilder mesh;
        const int material = mesh.AddMaterial({1, 1, 1, 1, 0, 0, 0, ""});
        AddSegmentDigit(mesh, d, {0.2f, 0, 0}, 1.6f, 3.0f, 0.38f,
                        {material, Argb(255, 255, 236, 160)});
        digits.Set(d, NumberedName("DIGIT", d), mesh.ToX(kWithColours));
    }
}

}  // namespace content

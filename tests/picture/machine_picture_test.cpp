// Each start-up machine mesh drawn on the GL device (Mesa, offscreen) under the default
// light, framed by its bounding box, and read back: it must fill a fair part of the
// picture, no more. The pictures go to the test output folder for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/game_state.h"
#include "packs/model_manager.h"
#include "packs/resource_device.h"
#include "options/option_data.h"
#include "packs/startup_loader.h"
#include "race/car/car_state.h"
#include "race/camera/camera.h"
#include "race/machine/machine_drawing.h"
#include "race/car/machine_specs.h"
#include "race/machine/cockpit_instruments.h"
#include "race/machine/instrument_tables.h"
#include "race/machine/machine_tables.h"
#include "render/frame_render.h"
#include "render/renderer.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/x/maths.h"
#include "platform/window/window.h"
#include "support/render_fixture.h"
#include "support/data_working_folder.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr uint32_t kClearColour = 0xFF000000u;
constexpr char kWindowClass[] = "VLMRPICTURE";

intptr_t PictureWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                           intptr_t lParam) {
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

void WritePicture(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                         const std::string& name) {
    render_test::WritePicture({int(width), int(height), rgba}, "machines", name);
}

struct MachinePicturesPlaced {
    const MdlEntry* record;
    Matrix world;
    bool additive = false;  // flames: unlit, added to the picture, no depth writes
    // The mesh's vertex positions, which frame the picture: a mesh on the device keeps none.
    const std::vector<Vector3>* points = nullptr;
};

// The vertex positions of a mesh loaded without a device.
std::vector<Vector3> MeshPoints(const platform::XMesh& mesh) {
    const VertexLayout layout = LayoutOf(mesh.Fvf());
    std::vector<Vector3> points(mesh.VertexCount());
    for (size_t v = 0; v < points.size(); ++v)
        std::memcpy(&points[v], mesh.Vertices().data() + v * size_t(layout.stride), sizeof points[v]);
    return points;
}

class MachinePictures : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
        ASSERT_TRUE(platform::RegisterWindowClass({kWindowClass, PictureWindowProc, 0}));
        window_ = platform::CreateAppWindow(kWindowClass, "picture", 0, 0, kWidth, kHeight);
        ASSERT_NE(window_, nullptr);
        d3d_ = CreateDirect3D(31);
        ASSERT_NE(d3d_, nullptr);
        PresentParameters parameters;
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        parameters.backBufferFormat = kFmtX8R8G8B8;
        parameters.windowed = true;
        parameters.enableAutoDepthStencil = true;
        parameters.autoDepthStencilFormat = kFmtD24S8;
        ASSERT_EQ(d3d_->CreateDevice(0, kDevTypeHal, window_, kCreateHardwareVertexProcessing,
                                     &parameters, &device_),
                  kOk);
        SetResourceDevice(device_);
    }

    void TearDown() override {
        for (int pack : loaded_) UnloadModelPack(pack);
        SetResourceDevice(nullptr);
        if (device_) device_->Release();
        if (d3d_) d3d_->Release();
        if (window_) platform::DestroyAppWindow(window_);
        platform::UnregisterWindowClass(kWindowClass);
    }

    using Placed = MachinePicturesPlaced;

    static void Bounds(const std::vector<Vector3>& points, const Matrix& world, Vector3& low,
                       Vector3& high) {
        for (const Vector3& p : points) {
            const Vector3 q = Vec3TransformCoord(p, world);
            low = {std::min(low.x, q.x), std::min(low.y, q.y), std::min(low.z, q.z)};
            high = {std::max(high.x, q.x), std::max(high.y, q.y), std::max(high.z, q.z)};
        }
    }

    // Draws the placed meshes through their subsets, seen along the direction from the eye,
    // framed by their bounding box; returns the picture and the share of it covered.
    double DrawScene(const std::vector<Placed>& scene, Vector3 fromEye, std::vector<uint8_t>& rgba,
                     float tightness = 1) {
        Vector3 low = {1e9f, 1e9f, 1e9f}, high = {-1e9f, -1e9f, -1e9f};
        for (const Placed& placed : scene) Bounds(*placed.points, placed.world, low, high);
        const Vector3 centre = (low + high) * 0.5f;
        const float fov = 45.0f * 3.14159265f / 180.0f;
        const float distance = Vec3Length(high - centre) / std::sin(fov / 2) * tightness;
        const Vector3 eye = centre + Vec3Normalize(fromEye) * distance;
        const Matrix view = MatrixLookAtRH(eye, centre, {0, 1, 0});
        const Matrix projection =
            MatrixPerspectiveFovRH(fov, float(kWidth) / kHeight, distance * 0.1f, distance * 3);

        device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, kClearColour, 1, 0);
        device_->BeginScene();
        device_->SetTransform(kTsView, &view);
        device_->SetTransform(kTsProjection, &projection);
        device_->SetRenderState(kRsLighting, 1);
        device_->SetRenderState(kRsCullMode, kCullCw);
        // The default light of the effect: ambient 0.5, diffuse 0.8 along (0.577, -0.577, 0.577).
        Light light;
        light.type = kLightDirectional;
        light.diffuse = {0.8f, 0.8f, 0.8f, 1};
        light.ambient = {0.5f, 0.5f, 0.5f, 1};
        light.direction = {0.577f, -0.577f, 0.577f};
        device_->SetLight(0, &light);
        device_->LightEnable(0, true);
        for (const Placed& placed : scene) {
            device_->SetRenderState(kRsLighting, placed.additive ? 0 : 1);
            device_->SetRenderState(kRsAlphaBlendEnable, placed.additive ? 1 : 0);
            device_->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
            device_->SetRenderState(kRsDestBlend, kBlendOne);
            device_->SetRenderState(kRsZWriteEnable, placed.additive ? 0 : 1);
            device_->SetTransform(kTsWorld, &placed.world);
            const platform::XMesh& mesh = *placed.record->mesh;
            for (const platform::AttributeRange& range : mesh.AttributeTable()) {
                device_->SetMaterial(&placed.record->materials[range.attribId]);
                const auto& texture = placed.record->textures[range.attribId];
                device_->SetTexture(0, texture ? texture->DeviceTexture() : nullptr);
                EXPECT_EQ(mesh.DrawSubset(range.attribId), kOk);
            }
        }
        device_->SetTexture(0, nullptr);
        device_->SetRenderState(kRsLighting, 1);
        device_->SetRenderState(kRsAlphaBlendEnable, 0);
        device_->SetRenderState(kRsZWriteEnable, 1);
        device_->EndScene();

        Surface* back = nullptr;
        device_->GetBackBuffer(0, 0, kBackBufferMono, &back);
        LockedRect locked;
        EXPECT_EQ(back->LockRect(&locked, nullptr, kLockReadOnly), kOk);
        rgba.assign(size_t(kWidth) * kHeight * 4, 0);
        size_t covered = 0;
        for (uint32_t y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                                y * locked.pitch);
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint32_t argb = row[x];
                covered += (argb & 0xFFFFFF) != (kClearColour & 0xFFFFFF);
                uint8_t* out = &rgba[(size_t(y) * kWidth + x) * 4];
                out[0] = uint8_t(argb >> 16), out[1] = uint8_t(argb >> 8), out[2] = uint8_t(argb),
                out[3] = 255;
            }
        }
        back->UnlockRect();
        back->Release();
        return double(covered) / double(kWidth * kHeight);
    }

    double Draw(const MdlEntry& record, const std::vector<Vector3>& points) {
        std::vector<uint8_t> rgba;
        // From the front right, above: a machine's front is -z.
        const double coverage =
            DrawScene({{&record, MatrixIdentity(), false, &points}}, {0.8f, 0.6f, -1.0f}, rgba);
        WritePicture(rgba, kWidth, kHeight, record.name);
        return coverage;
    }

    std::vector<int> loaded_ = {100, 101, 5};
    platform::WindowHandle window_ = nullptr;
    Direct3D* d3d_ = nullptr;
    Device* device_ = nullptr;
};

// The bodies in their four forms, the form-change in-betweens and the reflection hulls.
struct StartupPack {
    int pack;
    int count;
};
constexpr StartupPack kStartupMachineMeshes[] = {{100, 4}, {101, 54}, {5, 4}};

}  // namespace

TEST_F(MachinePictures, EveryStartupMachineMeshFillsAFairPartOfItsPicture) {
    for (const StartupPack& pack : kStartupMachineMeshes) {
        // Loaded once without the device for the positions, then again, textured, on it.
        SetResourceDevice(nullptr);
        ASSERT_TRUE(LoadModelPack(pack.pack)) << pack.pack;
        std::vector<std::vector<Vector3>> points;
        for (int m = 0; m < pack.count; ++m) {
            const MdlEntry* record = LookupModel(MakeMeshId(pack.pack, m));
            ASSERT_NE(record, nullptr);
            points.push_back(MeshPoints(*record->mesh));
        }
        UnloadModelPack(pack.pack);
        SetResourceDevice(device_);
        ASSERT_TRUE(LoadModelPack(pack.pack)) << pack.pack;
        for (int m = 0; m < pack.count; ++m) {
            const MdlEntry* record = LookupModel(MakeMeshId(pack.pack, m));
            ASSERT_NE(record, nullptr);
            ASSERT_TRUE(record->mesh->HasDeviceBuffers());
            EXPECT_TRUE(record->mesh->Vertices().empty()) << "the buffers hold the vertices";
            const double coverage = Draw(*record, points[m]);
            EXPECT_GT(coverage, 0.05) << record->name;
            EXPECT_LT(coverage, 0.60) << record->name;
        }
    }
}


namespace {

// The transform animation's in-betweens show only with the start-up loader and the option on.
// EFFECT TARGET 0 leaves the CPU's machines their flame meshes rather than booster trails.
struct AnimationOn {
    COptionData* savedOptions = g_optionData;
    CStartupLoader* savedLoader = g_startupLoader;
    COptionData options = g_optionRecord;
    CStartupLoader loader;
    AnimationOn() {
        options.SetTransformAnimationActive(true);
        options.SetEffectTarget(0);
        g_optionData = &options;
        g_startupLoader = &loader;
    }
    ~AnimationOn() {
        g_optionData = savedOptions;
        g_startupLoader = savedLoader;
    }
};

using render_test::Picture;

// The renderer's back buffer as last drawn.
Picture ReadBack() { return render_test::ReadBackBuffer(); }

int ColourDistance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The share of pixels that differ clearly from the background's.
double Coverage(const Picture& picture, const Picture& background) {
    size_t covered = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            covered += ColourDistance(picture.At(x, y), background.At(x, y)) > 24;
    return double(covered) / double(picture.width * picture.height);
}

// The share of covered pixels in a colour: the same colour under more or less light.
double ShareInColour(const Picture& picture, const Picture& background, uint32_t argb) {
    const int want[3] = {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255)};
    const int wantTop = std::max({want[0], want[1], want[2]});
    size_t covered = 0, inColour = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.At(x, y);
            if (ColourDistance(p, background.At(x, y)) <= 24) continue;
            ++covered;
            const int top = std::max({p[0], p[1], p[2]});
            if (top < 24) continue;
            int distance = 0;
            for (int c = 0; c < 3; ++c) distance += std::abs(p[c] * wantTop / top - want[c]);
            inColour += distance < 45;
        }
    return covered ? double(inColour) / double(covered) : 0;
}

// The share of pixels clearly brighter in the second picture than in the first.
double Brightened(const Picture& before, const Picture& after) {
    size_t brighter = 0;
    for (size_t i = 0; i < before.rgba.size(); i += 4) {
        const int gain = after.rgba[i] + after.rgba[i + 1] + after.rgba[i + 2] -
                         (before.rgba[i] + before.rgba[i + 1] + before.rgba[i + 2]);
        brighter += gain > 90;
    }
    return double(brighter) / double(before.rgba.size() / 4);
}

// Mean difference per pixel and channel of two pictures of one size.
double Difference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(a.rgba[i] - b.rgba[i]);
    return sum / double(a.rgba.size() / 4 * 3);
}

// Pictures side by side in rows, each halved when asked.
class ContactSheet {
public:
    ContactSheet(int columns, int halve) : columns_(columns), halve_(halve) {}
    void Add(const Picture& tile) {
        const int w = tile.width / halve_, h = tile.height / halve_;
        const int index = count_++;
        sheet_.width = w * columns_;
        sheet_.height = std::max(sheet_.height, (index / columns_ + 1) * h);
        sheet_.rgba.resize(size_t(sheet_.width) * sheet_.height * 4, 0);
        const int ox = (index % columns_) * w, oy = (index / columns_) * h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < halve_; ++dy)
                        for (int dx = 0; dx < halve_; ++dx) sum += tile.At(x * halve_ + dx, y * halve_ + dy)[c];
                    sheet_.rgba[(size_t(oy + y) * sheet_.width + ox + x) * 4 + c] =
                        uint8_t(sum / (halve_ * halve_));
                }
    }
    void Write(const std::string& name) const {
        WritePicture(sheet_.rgba, uint32_t(sheet_.width), uint32_t(sheet_.height), name);
    }

private:
    int columns_, halve_, count_ = 0;
    Picture sheet_;
};

void LookFrom(Vector3 eye, Vector3 at) {
    g_camera.eye = eye, g_camera.at = at, g_camera.up = {0, 1, 0};
    g_camera.view = MatrixLookAtRH(eye, at, {0, 1, 0});
    MatrixInverse(g_camera.view, &g_camera.inverseView);
    ApplyCameraTransforms();
}

// The renderer's frame of what is queued, read back.
Picture Frame() {
    EXPECT_EQ(RenderFrame(), 0);
    return ReadBack();
}

CCarState StandingCar(int type) {
    const float origin[3] = {0, -1, 0};
    CCarState car;
    car.Reset(0, type, nullptr, kDriverLocal, origin, 0);
    car.drawMode = kDrawFull;
    car.reflectionFlag = car.shadowFlag = car.wheelFlag = car.flameFlag = 1;
    car.driverKind = kDriverCpu;  // flames as meshes, not smoke trails
    car.nameLabelHandles[0] = car.nameLabelHandles[1] = -1;
    return car;
}

// The form a frames table leaves: its own, or the form whose body is its frame 0.
int FromFormOf(const MachineMeshes& meshes, const FramesTable& table) {
    if (table.fromForm != kAnyForm) return table.fromForm;
    for (int form = 0; form < 4; ++form)
        if (form != table.toForm && meshes.bodies[form] == table.frames[0]) return form;
    return 0;
}

// Every pack a type's machine drawing names.
std::vector<int> PacksOf(int type) {
    const MachineMeshes& m = kMachineMeshes[type];
    std::vector<MeshId> ids(std::begin(m.bodies), std::end(m.bodies));
    ids.insert(ids.end(), std::begin(m.reflections), std::end(m.reflections));
    ids.insert(ids.end(), std::begin(m.shadows), std::end(m.shadows));
    for (int t = 0; t < m.frameTableCount; ++t) ids.push_back(m.frameTables[t].frames[1]);
    ids.push_back(kBrakeLightMesh);
    std::vector<int> packs = {48};
    for (MeshId id : ids)
        if (id != 0 && std::find(packs.begin(), packs.end(), int(id >> 24)) == packs.end())
            packs.push_back(int(id >> 24));
    return packs;
}

class RenderedMachines : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
        ResetCamera();
        saved_ = g_camera;
    }
    void TearDown() override {
        for (int pack : loaded_) UnloadModelPack(pack);
        g_camera = saved_;
    }
    bool Load(int pack) {
        if (IsModelPackLoaded(pack)) return true;
        loaded_.push_back(pack);
        return LoadModelPack(pack);
    }

    // The machine from a direction, framed by its size (about 75 × 30 × 14 units).
    static Picture Machine(const CCarState& drawn, Vector3 fromEye) {
        CCarState car = drawn;
        const Vector3 centre = {0, 4, 0};
        LookFrom(centre + Vec3Normalize(fromEye) * 85.0f, centre);
        ResetMatrixStack();
        DrawMachine(car);
        return Frame();
    }

    render_test::GlRenderer gl_{640, 480};  // before the option record it resets
    AnimationOn animation_;
    CCamera saved_;
    std::vector<int> loaded_;
};

// From the front right above, the left side, and behind below the wing.
constexpr Vector3 kAngles[3] = {{0.8f, 0.55f, -1.0f}, {-1.0f, 0.25f, 0.1f}, {-0.5f, 0.3f, 1.0f}};
constexpr int kBoostAges[4] = {12, 40, 190, 300};
// The boost age from which a type's flames show (types 3, 4, 5, 7 and 9 light up late); 0: none.
constexpr int kFlamesShowFrom[kMachineTypesWithBodies] = {12, 0, 12, 40, 40, 40, 0, 40, 12, 40, 0};
// The team colours the bodies are painted in: blue, red, amber, green, violet, white, teal,
// copper, graphite, magenta, olive.
constexpr uint32_t kLiveryMain[kMachineTypesWithBodies] = {
    0x1846C8, 0xC8181E, 0xF0A514, 0x1EA046, 0x7832C8, 0xF0F2F6,
    0x14A0A0, 0xBE6932, 0x464A52, 0xD21E96, 0x6E7832};

}  // namespace

// Each type drawn by the machine drawing and the renderer's frame: from three angles idle and
// boosting, in its four forms, its flames young to late, and every form change frame by frame.
TEST_F(RenderedMachines, EveryTypeFromThreeAnglesInItsFormsBoostingAndChangingForm) {
    LookFrom({0, 0, 100}, {0, 0, 0});
    const Picture background = Frame();
    std::vector<Picture> frontViews;
    for (int type = 0; type < kMachineTypesWithBodies; ++type) {
        for (int pack : PacksOf(type)) ASSERT_TRUE(Load(pack)) << type << " pack " << pack;
        const std::string name = "type" + std::to_string(type);
        const int boostForm = g_machineSpecs[type].formKind == kFormKindNone ? 0 : 2;

        ContactSheet angles(3, 2);
        for (int boosting = 0; boosting < 2; ++boosting)
            for (const Vector3& eye : kAngles) {
                CCarState car = StandingCar(type);
                if (boosting) car.form = car.previousForm = boostForm, car.boostCounter = 40, car.afterglowCounter = 20;
                const Picture picture = Machine(car, eye);
                const double coverage = Coverage(picture, background);
                EXPECT_GT(coverage, 0.06) << name << " boosting " << boosting;
                EXPECT_LT(coverage, 0.7) << name << " boosting " << boosting;
                angles.Add(picture);
                if (!boosting && &eye == &kAngles[0]) {
                    EXPECT_GT(ShareInColour(picture, background, kLiveryMain[type]), 0.04) << name;
                    frontViews.push_back(picture);
                }
            }
        angles.Write(name + "_angles");

        ContactSheet forms(4, 2);
        for (int form = 0; form < 4; ++form) {
            CCarState car = StandingCar(type);
            car.form = car.previousForm = form;
            forms.Add(Machine(car, kAngles[0]));
        }
        forms.Write(name + "_forms");

        ContactSheet boosts(4, 2);
        for (int k = 0; k < 4; ++k) {
            CCarState car = StandingCar(type);
            car.form = car.previousForm = boostForm, car.boostCounter = kBoostAges[k];
            car.afterglowCounter = 20;
            const Vector3 eye = k < 2 ? kAngles[2] : Vector3{1, 0.2f, 0.6f};
            const Picture flames = Machine(car, eye);
            boosts.Add(flames);
            // Seen from behind, the flames stand clear of the nozzles from the age they start.
            if (k < 2 && kFlamesShowFrom[type] != 0 && kBoostAges[k] >= kFlamesShowFrom[type]) {
                car.flameFlag = 0;
                EXPECT_GT(Brightened(Machine(car, eye), flames), 0.004) << name << " at boost age " << kBoostAges[k];
            }
        }
        boosts.Write(name + "_boosting");

        const MachineMeshes& meshes = kMachineMeshes[type];
        for (int t = 0; t < meshes.frameTableCount; ++t) {
            const FramesTable& table = meshes.frameTables[t];
            const int from = FromFormOf(meshes, table);
            const std::string change = name + "_change_" + std::to_string(from) + "_to_" + std::to_string(table.toForm);
            ContactSheet strip(4, 2);
            std::vector<Picture> frames;
            for (int frame = 0; frame < kFormChangeFrames; ++frame) {
                CCarState car = StandingCar(type);
                car.form = table.toForm, car.previousForm = from;
                // Remaining 12 - frame of a 12-step change shows that frame.
                car.formChangeLength = kFormChangeFrames, car.formChangeRemaining = kFormChangeFrames - frame;
                frames.push_back(Machine(car, kAngles[0]));
                EXPECT_GT(Coverage(frames.back(), background), 0.06) << change << " frame " << frame;
                strip.Add(frames.back());
            }
            // Forms sharing a body change only their wheels; the others visibly move.
            if (table.frames[0] != table.frames[kFormChangeFrames - 1]) {
                EXPECT_GT(Difference(frames.front(), frames.back()), 0.3) << change << ": the body moves";
            }
            strip.Write(change);
        }
    }
    for (int a = 0; a < kMachineTypesWithBodies; ++a)
        for (int b = a + 1; b < kMachineTypesWithBodies; ++b)
            EXPECT_GT(Difference(frontViews[a], frontViews[b]), 2.0) << "types " << a << " and " << b;
}

namespace {

class RenderedCockpits : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.Ready());
        ASSERT_EQ(chdir(testing_support::GameWorkingDir().c_str()), 0);
        for (const InstrumentTables& t : kInstrumentTables) ASSERT_TRUE(LoadModelPack(t.pack)) << t.pack;
        ASSERT_TRUE(LoadModelPack(0));  // the start-up pack's digit sets
        ResetCamera();
        saved_ = g_camera;
    }
    void TearDown() override {
        for (const InstrumentTables& t : kInstrumentTables) UnloadModelPack(t.pack);
        UnloadModelPack(0);
        g_camera = saved_;
    }
    render_test::GlRenderer gl_{GetParam().first, GetParam().second};
    CCamera saved_;
};

}  // namespace

// Each type's cluster at rest and boosting, as the race draws it: gear lamps, then the cluster
// in front of the camera (here away from the origin and turned, which the cluster follows).
TEST_P(RenderedCockpits, EveryClusterAtRestAndBoosting) {
    const std::string size = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    LookFrom({300, 40, -200}, {260, 35, -260});
    const Picture background = Frame();
    for (int type = 0; type < kMachineTypesWithBodies; ++type) {
        const MachineSpec& spec = g_machineSpecs[type];
        ContactSheet sheet(2, 1);
        std::vector<Picture> states;
        for (int boosting = 0; boosting < 2; ++boosting) {
            CCarState car = StandingCar(type);
            car.speed = boosting ? 87.5 : 0;
            car.rpmDisplay = boosting ? 11800 : 0;
            car.gear = boosting ? std::min(3, spec.gearCount - 1) : 0;
            car.form = boosting && spec.formKind != kFormKindNone ? 2 : 0;
            car.boostCounter = boosting ? 40 : 0;
            car.boostLength = spec.boostLength;
            car.boostsRemaining = spec.boostsPerRace - boosting;
            InitGearLamps(car);
            for (int frame = 0; frame < 16; ++frame) UpdateGearLamps(car);
            ResetMatrixStack();
            DrawCockpit(car);
            states.push_back(Frame());
            const double coverage = Coverage(states.back(), background);
            EXPECT_GT(coverage, 0.01) << type << " boosting " << boosting << " " << size;
            EXPECT_LT(coverage, 0.35) << type << " boosting " << boosting << " " << size;
            sheet.Add(states.back());
        }
        EXPECT_GT(Difference(states[0], states[1]), 0.2) << type << " " << size;
        sheet.Write("cockpit" + std::to_string(type) + "_" + size);
    }
}

INSTANTIATE_TEST_SUITE_P(BothScreenSizes, RenderedCockpits,
                         ::testing::Values(std::pair{640, 480}, std::pair{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

namespace {

// A pack no machine drawing loads, for the tests' own copies of machine meshes.
constexpr int kPaintedPack = 44;
constexpr uint32_t kHullPaint = 0xFFFF00FF;

// An opaque texture of one colour on the renderer's device.
std::shared_ptr<platform::XTexture> PlainTexture(uint32_t argb) {
    Texture* texture = nullptr;
    EXPECT_EQ(g_d3dDevice->CreateTexture(4, 4, 1, 0, kFmtA8R8G8B8, kPoolManaged, &texture), kOk);
    if (!texture) return nullptr;
    LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), kOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] = argb;
    texture->UnlockRect(0);
    std::shared_ptr<platform::XTexture> shared = render_test::Share(texture);
    texture->Release();
    return shared;
}

// The mesh as it is, every subset painted in the texture's colour whatever the light.
MdlEntry Painted(const MdlEntry& record, const std::shared_ptr<platform::XTexture>& texture) {
    MdlEntry copy = record;
    for (Material& m : copy.materials) m = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, 0};
    for (auto& t : copy.textures) t = texture;
    return copy;
}

struct BodyAndHull {
    MeshId body, hull;
};

// Each distinct body of a type with the hull drawn over it, the two-piece front section too.
std::vector<BodyAndHull> BodiesAndHulls(int type) {
    const MachineMeshes& m = kMachineMeshes[type];
    std::vector<BodyAndHull> pairs;
    for (int form = 0; form < 4; ++form)
        if (std::none_of(pairs.begin(), pairs.end(), [&](const BodyAndHull& p) { return p.body == m.bodies[form]; }))
            pairs.push_back({m.bodies[form], m.reflections[form]});
    if (m.extraReflection != 0) pairs.push_back({m.extra, m.extraReflection});
    return pairs;
}

// The body pixels (those that differ from the background) that do not show the hull's paint.
int BodyPixelsWithoutHull(const Picture& bare, const Picture& covered, const Picture& background) {
    int missing = 0;
    for (int y = 0; y < bare.height; ++y)
        for (int x = 0; x < bare.width; ++x) {
            if (ColourDistance(bare.At(x, y), background.At(x, y)) == 0) continue;
            const uint8_t* p = covered.At(x, y);
            missing += !(p[0] > 240 && p[1] < 16 && p[2] > 240);
        }
    return missing;
}

}  // namespace

// The reflection hull has its body's vertices and is drawn over it without writing depth, so
// it must pass the depth test on every pixel the body covers: painted in one opaque colour, it
// hides the body entirely, from every side, tilted, and as the camera closes in.
TEST_F(RenderedMachines, EveryReflectionHullCoversItsWholeBody) {
    LookFrom({0, 0, 100}, {0, 0, 0});
    const Picture background = Frame();
    const std::shared_ptr<platform::XTexture> paint = PlainTexture(kHullPaint);
    ASSERT_NE(paint, nullptr);
    for (int type = 0; type < kMachineTypesWithBodies; ++type) {
        for (int pack : PacksOf(type)) ASSERT_TRUE(Load(pack)) << type << " pack " << pack;
        const std::vector<BodyAndHull> pairs = BodiesAndHulls(type);
        std::vector<MdlEntry> hulls;
        for (const BodyAndHull& pair : pairs) {
            const MdlEntry* hull = LookupModel(pair.hull);
            ASSERT_NE(hull, nullptr) << type;
            hulls.push_back(Painted(*hull, paint));
        }
        render_test::TestPack painted(kPaintedPack, hulls);
        ContactSheet sheet(4, 2);
        for (size_t i = 0; i < pairs.size(); ++i)
            for (const Vector3& direction : kAngles)
                for (float distance : {70.0f, 85.0f, 97.0f}) {
                    const Vector3 centre = {0, 4, 0};
                    LookFrom(centre + Vec3Normalize(direction) * distance, centre);
                    auto draw = [&](bool withHull) {
                        ResetMatrixStack();
                        PushMatrix();
                        RotateMatrixZ(0.04f);
                        RotateMatrixX(-0.03f);
                        QueueMesh(pairs[i].body);
                        if (withHull) QueueMesh(painted.Id(int(i)));
                        PopMatrix();
                        return Frame();
                    };
                    const Picture bare = draw(false);
                    const Picture covered = draw(true);
                    EXPECT_EQ(BodyPixelsWithoutHull(bare, covered, background), 0)
                        << "type " << type << " body " << std::hex << pairs[i].body << std::dec
                        << " at distance " << distance;
                    if (distance == 85.0f) sheet.Add(covered);
                }
        sheet.Write("type" + std::to_string(type) + "_hulls");
    }
}

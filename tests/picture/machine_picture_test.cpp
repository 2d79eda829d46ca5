// Each start-up machine mesh drawn on the GL device (Mesa, offscreen) under the default
// light, framed by its bounding box, and read back: it must fill a fair part of the
// picture, no more. The pictures go to the test output folder for a person to look at.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "packs/model_manager.h"
#include "packs/resource_device.h"
#include "options/option_data.h"
#include "packs/startup_loader.h"
#include "race/car/car_state.h"
#include "race/car/machine_drawing.h"
#include "render/draw_queues.h"
#include "render/matrix_stack.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/x/maths.h"
#include "platform/window/window.h"
#include "test_paths.h"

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

struct MachinePicturesPlaced {
    const MdlEntry* record;
    Matrix world;
    bool additive = false;  // flames: unlit, added to the picture, no depth writes
};

class MachinePictures : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ASSERT_EQ(chdir(VLMR_GAME_WORKING_DIR), 0);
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

    static void Bounds(const MdlEntry& record, const Matrix& world, Vector3& low, Vector3& high) {
        const platform::XMesh& mesh = *record.mesh;
        const VertexLayout layout = LayoutOf(mesh.Fvf());
        for (size_t v = 0; v < mesh.VertexCount(); ++v) {
            float p[3];
            std::memcpy(p, mesh.Vertices().data() + v * size_t(layout.stride), sizeof p);
            const Vector3 q = Vec3TransformCoord({p[0], p[1], p[2]}, world);
            low = {std::min(low.x, q.x), std::min(low.y, q.y), std::min(low.z, q.z)};
            high = {std::max(high.x, q.x), std::max(high.y, q.y), std::max(high.z, q.z)};
        }
    }

    // Draws the placed meshes through their subsets, seen along the direction from the eye,
    // framed by their bounding box; returns the picture and the share of it covered.
    double DrawScene(const std::vector<Placed>& scene, Vector3 fromEye, std::vector<uint8_t>& rgba,
                     float tightness = 1) {
        Vector3 low = {1e9f, 1e9f, 1e9f}, high = {-1e9f, -1e9f, -1e9f};
        for (const Placed& placed : scene) Bounds(*placed.record, placed.world, low, high);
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

    double Draw(const MdlEntry& record) {
        std::vector<uint8_t> rgba;
        // From the front right, above: a machine's front is -z.
        const double coverage = DrawScene({{&record, MatrixIdentity()}}, {0.8f, 0.6f, -1.0f}, rgba);
        WritePicture(rgba, kWidth, kHeight, record.name);
        return coverage;
    }

    static void WritePicture(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                             const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::path(VLMR_TEST_OUTPUT_PATH) / "machines";
        std::filesystem::create_directories(folder);
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = width;
        png.height = height;
        png.format = PNG_FORMAT_RGBA;
        png_image_write_to_file(&png, (folder / (name + ".png")).c_str(), 0, rgba.data(), 0,
                                nullptr);
    }

    bool Load(int pack) {
        loaded_.push_back(pack);
        return LoadModelPack(pack);
    }

    std::vector<int> loaded_ = {100, 101, 5};
    platform::WindowHandle window_ = nullptr;
    Direct3D* d3d_ = nullptr;
    Device* device_ = nullptr;
};

struct MachineMeshes {
    int pack;
    int count;
};

// Each type's packs, and the forms of the change its strip shows.
struct TypeMeshes {
    int bodyPack, framesPack;
    int fromForm, toForm;
};

constexpr TypeMeshes kTypeMeshes[11] = {
    {100, 101, 1, 0}, {102, 103, 0, 1}, {104, 105, 1, 0}, {12, -1, 0, 0},
    {106, 107, 0, 2}, {108, 109, 0, 2}, {110, 111, 0, 1}, {112, 113, 0, 2},
    {116, 117, 0, 1}, {114, 115, 0, 2}, {118, -1, 0, 0},
};

constexpr MeshId kBrakeLightId = MakeMeshId(122, 0);

// The machine as the machine drawing queues it, standing at the origin in a form: the lit
// layers it fills (bodies and parts, and the far model) drawn with their world matrices.
std::vector<MachinePicturesPlaced> MachineScene(int type, int form, int previousForm = 0,
                                                int remaining = 0, int boost = 0) {
    const float origin[3] = {0, -1, 0};
    CCarState car;
    car.Reset(0, type, nullptr, kDriverLocal, origin, 0);
    car.drawMode = kDrawFull;
    car.reflectionFlag = 0;
    car.flameFlag = 1;
    car.driverKind = kDriverCpu;
    car.boostCounter = boost;
    car.shadowFlag = car.wheelFlag = 1;
    car.nameLabelHandles[0] = car.nameLabelHandles[1] = -1;
    car.form = form, car.previousForm = previousForm;
    car.formChangeLength = 12, car.formChangeRemaining = remaining;
    ResetDrawQueues();
    ResetMatrixStack();
    DrawMachine(car);
    std::vector<MachinePicturesPlaced> scene;
    for (int i = 0; i < g_drawQueueCount[2]; ++i)
        scene.push_back({LookupModel(g_drawQueueMesh[2][i]), g_drawQueueWorld[2][i]});
    for (int i = 0; i < g_drawQueueCount[14]; ++i)
        if (g_drawQueueMesh[14][i] != kBrakeLightId)
            scene.push_back({LookupModel(g_drawQueueMesh[14][i]), g_drawQueueWorld[14][i], true});
    return scene;
}

// The bodies in their four forms, the form-change in-betweens and the reflection hulls.
constexpr MachineMeshes kStartupMachineMeshes[] = {{100, 4}, {101, 54}, {5, 4}};

}  // namespace

TEST_F(MachinePictures, EveryStartupMachineMeshFillsAFairPartOfItsPicture) {
    for (const MachineMeshes& pack : kStartupMachineMeshes) {
        ASSERT_TRUE(LoadModelPack(pack.pack)) << pack.pack;
        for (int m = 0; m < pack.count; ++m) {
            const MdlEntry* record = LookupModel(MakeMeshId(pack.pack, m));
            ASSERT_NE(record, nullptr);
            ASSERT_TRUE(record->mesh->HasDeviceBuffers());
            const double coverage = Draw(*record);
            EXPECT_GT(coverage, 0.05) << record->name;
            EXPECT_LT(coverage, 0.60) << record->name;
        }
    }
}

// Contact sheets to look at: every type in its forms, from four angles, and its first form
// change frame by frame; each tile must show a machine of a fair size.
TEST_F(MachinePictures, EveryMachineTypeInItsFormsAnglesAndFormChange) {
    constexpr uint32_t kColumns = 4;
    auto sheet = [](std::vector<uint8_t>& out, const std::vector<uint8_t>& tile, uint32_t index,
                    uint32_t columns) {
        const uint32_t sheetWidth = kWidth * columns;
        const uint32_t ox = (index % columns) * kWidth, oy = (index / columns) * kHeight;
        const size_t need = size_t(sheetWidth) * (oy + kHeight) * 4;
        if (out.size() < need) out.resize(need, 0);
        for (uint32_t y = 0; y < kHeight; ++y)
            std::memcpy(&out[(size_t(oy + y) * sheetWidth + ox) * 4], &tile[size_t(y) * kWidth * 4],
                        size_t(kWidth) * 4);
    };
    std::vector<uint8_t> tile;
    // The in-betweens show only with the start-up loader and the animation option.
    struct AnimationOn {
        COptionData* savedOptions = g_optionData;
        CStartupLoader* savedLoader = g_startupLoader;
        COptionData options = g_optionRecord;
        CStartupLoader loader;
        AnimationOn() {
            options.SetTransformAnimationActive(true);
            g_optionData = &options;
            g_startupLoader = &loader;
        }
        ~AnimationOn() {
            g_optionData = savedOptions;
            g_startupLoader = savedLoader;
        }
    } animationOn;
    for (int type = 0; type < 11; ++type) {
        const TypeMeshes& t = kTypeMeshes[type];
        ASSERT_TRUE(Load(t.bodyPack)) << type;
        if (t.framesPack >= 0) ASSERT_TRUE(Load(t.framesPack)) << type;
        ASSERT_TRUE(Load(48));
        const std::string prefix = "type" + std::to_string(type);

        std::vector<uint8_t> forms;
        for (int form = 0; form < 4; ++form) {
            const double coverage =
                DrawScene(MachineScene(type, form), {0.8f, 0.55f, -1.0f}, tile, 0.75f);
            EXPECT_GT(coverage, 0.08) << type << " form " << form;
            EXPECT_LT(coverage, 0.8) << type << " form " << form;
            sheet(forms, tile, uint32_t(form), kColumns);
        }
        WritePicture(forms, kWidth * kColumns, kHeight, prefix + "_forms");

        std::vector<uint8_t> angles;
        const Vector3 eyes[4] = {{1, 0.15f, 0}, {-0.7f, 0.5f, 1}, {0.05f, 1, 0.3f}, {-0.6f, 0.2f, -1}};
        for (uint32_t a = 0; a < 4; ++a) {
            DrawScene(MachineScene(type, 0), eyes[a], tile, 0.75f);
            sheet(angles, tile, a, kColumns);
        }
        WritePicture(angles, kWidth * kColumns, kHeight, prefix + "_angles");

        // Boosting in its boost form, from behind and the side: young, full and late flames.
        std::vector<uint8_t> boosting;
        const int boostForm = type == 3 ? 0 : 2;
        const int ages[4] = {12, 40, 190, 300};
        const Vector3 behind[4] = {{-0.6f, 0.35f, 1}, {-0.6f, 0.35f, 1}, {1, 0.2f, 0.6f}, {0.7f, 0.5f, 1}};
        for (uint32_t k = 0; k < 4; ++k) {
            DrawScene(MachineScene(type, boostForm, boostForm, 0, ages[k]), behind[k], tile, 0.75f);
            sheet(boosting, tile, k, kColumns);
        }
        WritePicture(boosting, kWidth * kColumns, kHeight, prefix + "_boosting");

        if (t.framesPack < 0) continue;
        std::vector<uint8_t> strip;
        for (uint32_t frame = 0; frame < 12; ++frame) {
            // Remaining 12 - frame of a 12-step change shows that frame.
            DrawScene(MachineScene(type, t.toForm, t.fromForm, 12 - int(frame)),
                      {0.8f, 0.55f, -1.0f}, tile, 0.75f);
            sheet(strip, tile, frame, kColumns);
        }
        WritePicture(strip, kWidth * kColumns, kHeight * 3, prefix + "_form_change");
    }
}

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
        for (int pack : {100, 101, 5}) UnloadModelPack(pack);
        SetResourceDevice(nullptr);
        if (device_) device_->Release();
        if (d3d_) d3d_->Release();
        if (window_) platform::DestroyAppWindow(window_);
        platform::UnregisterWindowClass(kWindowClass);
    }

    // Draws the record through its mesh's subsets; returns the share of the picture covered.
    double Draw(const MdlEntry& record) {
        const platform::XMesh& mesh = *record.mesh;
        const VertexLayout layout = LayoutOf(mesh.Fvf());
        Vector3 low = {1e9f, 1e9f, 1e9f}, high = {-1e9f, -1e9f, -1e9f};
        for (size_t v = 0; v < mesh.VertexCount(); ++v) {
            float p[3];
            std::memcpy(p, mesh.Vertices().data() + v * size_t(layout.stride), sizeof p);
            low = {std::min(low.x, p[0]), std::min(low.y, p[1]), std::min(low.z, p[2])};
            high = {std::max(high.x, p[0]), std::max(high.y, p[1]), std::max(high.z, p[2])};
        }
        const Vector3 centre = (low + high) * 0.5f;
        const float fov = 45.0f * 3.14159265f / 180.0f;
        const float distance = Vec3Length(high - centre) / std::sin(fov / 2);
        // From the front right, above: a machine's front is -z.
        const Vector3 eye = centre + Vec3Normalize({0.8f, 0.6f, -1.0f}) * distance;
        const Matrix identity = MatrixIdentity();
        const Matrix view = MatrixLookAtRH(eye, centre, {0, 1, 0});
        const Matrix projection =
            MatrixPerspectiveFovRH(fov, float(kWidth) / kHeight, distance * 0.1f, distance * 3);

        device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, kClearColour, 1, 0);
        device_->BeginScene();
        device_->SetTransform(kTsWorld, &identity);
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
        for (const platform::AttributeRange& range : mesh.AttributeTable()) {
            device_->SetMaterial(&record.materials[range.attribId]);
            const auto& texture = record.textures[range.attribId];
            device_->SetTexture(0, texture ? texture->DeviceTexture() : nullptr);
            EXPECT_EQ(mesh.DrawSubset(range.attribId), kOk);
        }
        device_->SetTexture(0, nullptr);
        device_->EndScene();

        Surface* back = nullptr;
        device_->GetBackBuffer(0, 0, kBackBufferMono, &back);
        LockedRect locked;
        EXPECT_EQ(back->LockRect(&locked, nullptr, kLockReadOnly), kOk);
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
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
        WritePicture(rgba, record.name);
        return double(covered) / double(kWidth * kHeight);
    }

    static void WritePicture(const std::vector<uint8_t>& rgba, const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::path(VLMR_TEST_OUTPUT_PATH) / "machines";
        std::filesystem::create_directories(folder);
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = kWidth;
        png.height = kHeight;
        png.format = PNG_FORMAT_RGBA;
        png_image_write_to_file(&png, (folder / (name + ".png")).c_str(), 0, rgba.data(), 0,
                                nullptr);
    }

    platform::WindowHandle window_ = nullptr;
    Direct3D* d3d_ = nullptr;
    Device* device_ = nullptr;
};

struct MachineMeshes {
    int pack;
    int count;
};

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

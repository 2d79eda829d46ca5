// Frames per second of the GL device on Mesa's software rasteriser: 2,000 meshes of 500 lit,
// textured, fogged triangles a frame, one world matrix each, at two back-buffer sizes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench_gl_device.h"

using namespace platform::gfx;

namespace {

constexpr int kMeshes = 2000;
constexpr int kTrianglesPerMesh = 500;

struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// A ring strip of 500 triangles around the y axis, radius 1.
std::vector<Vertex> MeshVertices() {
    std::vector<Vertex> vertices;
    for (int t = 0; t < kTrianglesPerMesh; ++t) {
        int quad = t / 2;
        float a0 = quad * 6.2831853f / (kTrianglesPerMesh / 2);
        float a1 = (quad + 1) * 6.2831853f / (kTrianglesPerMesh / 2);
        Vertex p00 = {std::cos(a0), -0.5f, std::sin(a0), std::cos(a0), 0, std::sin(a0), 0, 0};
        Vertex p10 = {std::cos(a1), -0.5f, std::sin(a1), std::cos(a1), 0, std::sin(a1), 1, 0};
        Vertex p01 = p00, p11 = p10;
        p01.y = p11.y = 0.5f;
        p01.v = p11.v = 1;
        if (t % 2 == 0) vertices.insert(vertices.end(), {p00, p01, p10});
        else vertices.insert(vertices.end(), {p10, p01, p11});
    }
    return vertices;
}

void DrawFrames(benchmark::State& state) {
    const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    BenchGlDevice gl(width, height);
    Device* device = gl.Device();
    if (!device) {
        state.SkipWithError("no GL device");
        return;
    }

    std::vector<Vertex> vertices = MeshVertices();
    VertexBuffer* buffer = nullptr;
    const uint32_t fvf = kFvfXyz | kFvfNormal | kFvfTex1;
    device->CreateVertexBuffer(uint32_t(vertices.size() * sizeof(Vertex)), kUsageWriteOnly, fvf,
                               kPoolManaged, &buffer);
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
    buffer->Unlock();
    Texture* texture = nullptr;
    device->CreateTexture(64, 64, 1, 0, kFmtA8R8G8B8, kPoolManaged, &texture);
    LockedRect locked;
    texture->LockRect(0, &locked, nullptr, 0);
    auto* texels = static_cast<uint32_t*>(locked.bits);
    for (int i = 0; i < 64 * 64; ++i) texels[i] = ((i / 8 + i / 512) % 2) ? 0xFFFFFFFF : 0xFF808080;
    texture->UnlockRect(0);

    Matrix view = MatrixLookAtRH({0, 20, 60}, {0, 0, 0}, {0, 1, 0});
    Matrix projection = MatrixPerspectiveFovRH(0.785398f, float(width) / height, 5, 45000);
    device->SetTransform(kTsView, &view);
    device->SetTransform(kTsProjection, &projection);
    Light light;
    light.diffuse = {1, 1, 1, 0};
    light.ambient = {0.3f, 0.3f, 0.3f, 0};
    light.specular = {1, 1, 1, 0};
    light.direction = {0.577f, -0.577f, 0.577f};
    device->SetLight(0, &light);
    device->LightEnable(0, true);
    Material material;
    material.diffuse = material.ambient = {1, 1, 1, 1};
    material.specular = {1, 1, 1, 1};
    material.power = 16;
    device->SetMaterial(&material);
    device->SetRenderState(kRsSpecularEnable, 1);
    device->SetRenderState(kRsCullMode, kCullCw);
    device->SetRenderState(kRsFogEnable, 1);
    device->SetRenderState(kRsFogVertexMode, kFogLinear);
    device->SetRenderState(kRsRangeFogEnable, 1);
    device->SetRenderState(kRsFogColor, 0xFF8090A0);
    device->SetRenderState(kRsFogStart, FloatBits(40.0f));
    device->SetRenderState(kRsFogEnd, FloatBits(120.0f));
    device->SetTexture(0, texture);
    device->SetFVF(fvf);
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));

    std::vector<Matrix> worlds;
    for (int i = 0; i < kMeshes; ++i)
        worlds.push_back(MatrixScaling(0.8f, 0.8f, 0.8f) *
                         MatrixTranslation(float(i % 50) * 2 - 50, float(i / 50 % 8) * 2 - 8,
                                           -float(i / 400) * 12));
    for (auto _ : state) {
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        for (const Matrix& world : worlds) {
            device->SetTransform(kTsWorld, &world);
            device->DrawPrimitive(kPtTriangleList, 0, kTrianglesPerMesh);
        }
        device->EndScene();
        device->Present();
        BenchGlDevice::Finish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);

    texture->Release();
    buffer->Release();
}

BENCHMARK(DrawFrames)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

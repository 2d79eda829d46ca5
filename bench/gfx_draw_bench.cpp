// Frames per second of the GL device on Mesa's software rasteriser at two back-buffer sizes:
// the stress case (2,000 meshes of 500 lit, textured, fogged triangles, one world matrix each)
// and a race-sized frame (400 indexed draws of 500 triangles over twenty meshes and eight
// textures, a share of them blended, then sixty screen-space sprites drawn from memory).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench_gl_device.h"

using namespace platform::gfx;

namespace {

constexpr int kTrianglesPerMesh = 500;

struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};

// A ring strip of 500 triangles around the y axis, radius 1, bulged by the shape number.
std::vector<Vertex> RingVertices(int shape) {
    std::vector<Vertex> vertices;
    const int quads = kTrianglesPerMesh / 2;
    for (int q = 0; q <= quads; ++q) {
        float a = q * 6.2831853f / quads;
        float r = 1.0f + 0.05f * float(shape % 5) * std::sin(a * float(1 + shape % 3));
        for (float y : {-0.5f, 0.5f})
            vertices.push_back({r * std::cos(a), y, r * std::sin(a), std::cos(a), 0, std::sin(a),
                                float(q) / 16, y + 0.5f});
    }
    return vertices;
}

// The ring as a triangle list, non-indexed (its vertices repeated).
std::vector<Vertex> RingListVertices() {
    std::vector<Vertex> strip = RingVertices(0), list;
    for (int t = 0; t < kTrianglesPerMesh; ++t) {
        int q = t / 2;
        if (t % 2 == 0) list.insert(list.end(), {strip[2 * q], strip[2 * q + 1], strip[2 * q + 2]});
        else list.insert(list.end(), {strip[2 * q + 2], strip[2 * q + 1], strip[2 * q + 3]});
    }
    return list;
}

std::vector<uint16_t> RingIndices() {
    std::vector<uint16_t> indices;
    for (int t = 0; t < kTrianglesPerMesh; ++t) {
        uint16_t q = uint16_t(t / 2) * 2;
        if (t % 2 == 0) indices.insert(indices.end(), {q, uint16_t(q + 1), uint16_t(q + 2)});
        else indices.insert(indices.end(), {uint16_t(q + 2), uint16_t(q + 1), uint16_t(q + 3)});
    }
    return indices;
}

template <class T>
void Fill(Buffer* buffer, const std::vector<T>& items) {
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, items.data(), items.size() * sizeof(T));
    buffer->Unlock();
}

Texture* Checker(Device* device, uint32_t light, uint32_t dark) {
    Texture* texture = nullptr;
    device->CreateTexture(64, 64, 1, 0, kFmtA8R8G8B8, kPoolManaged, &texture);
    LockedRect locked;
    texture->LockRect(0, &locked, nullptr, 0);
    auto* texels = static_cast<uint32_t*>(locked.bits);
    for (int i = 0; i < 64 * 64; ++i) texels[i] = ((i / 8 + i / 512) % 2) ? light : dark;
    texture->UnlockRect(0);
    return texture;
}

// Camera, light 0, a shiny white material and linear range fog.
void SetUpScene(Device* device, uint32_t width, uint32_t height) {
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
}

std::vector<Matrix> GridWorlds(int count, int columns) {
    std::vector<Matrix> worlds;
    for (int i = 0; i < count; ++i)
        worlds.push_back(MatrixScaling(0.8f, 0.8f, 0.8f) *
                         MatrixTranslation(float(i % columns) * 2 - float(columns), float(i / columns % 8) * 2 - 8,
                                           -float(i / (columns * 8)) * 12));
    return worlds;
}

// Runs one frame untimed (programs are compiled on first use), then times frames.
template <class DrawFrame>
void TimeFrames(benchmark::State& state, Device* device, DrawFrame&& frame) {
    frame();
    BenchGlDevice::Finish();
    const GlDeviceCounters before = BenchGlDevice::Counters(device);
    for (auto _ : state) {
        frame();
        BenchGlDevice::Finish();
    }
    const GlDeviceCounters after = BenchGlDevice::Counters(device);
    const double frames = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = double(after.draws - before.draws) / frames;
    state.counters["program_switches"] = double(after.programSwitches - before.programSwitches) / frames;
    state.counters["uploaded_bytes"] = double(after.bytesUploaded - before.bytesUploaded) / frames;
}

void StressFrames(benchmark::State& state) {
    const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    BenchGlDevice gl(width, height);
    Device* device = gl.Device();
    if (!device) {
        state.SkipWithError("no GL device");
        return;
    }
    std::vector<Vertex> vertices = RingListVertices();
    VertexBuffer* buffer = nullptr;
    const uint32_t fvf = kFvfXyz | kFvfNormal | kFvfTex1;
    device->CreateVertexBuffer(uint32_t(vertices.size() * sizeof(Vertex)), kUsageWriteOnly, fvf,
                               kPoolManaged, &buffer);
    Fill(buffer, vertices);
    Texture* texture = Checker(device, 0xFFFFFFFF, 0xFF808080);
    SetUpScene(device, width, height);
    device->SetTexture(0, texture);
    device->SetFVF(fvf);
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));

    const std::vector<Matrix> worlds = GridWorlds(2000, 50);
    TimeFrames(state, device, [&] {
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        for (const Matrix& world : worlds) {
            device->SetTransform(kTsWorld, &world);
            device->DrawPrimitive(kPtTriangleList, 0, kTrianglesPerMesh);
        }
        device->EndScene();
        device->Present();
    });
    texture->Release();
    buffer->Release();
}

void RaceSizedFrames(benchmark::State& state) {
    constexpr int kMeshes = 20, kTextures = 8, kDraws = 400, kSprites = 60;
    const uint32_t width = uint32_t(state.range(0)), height = uint32_t(state.range(1));
    BenchGlDevice gl(width, height);
    Device* device = gl.Device();
    if (!device) {
        state.SkipWithError("no GL device");
        return;
    }
    const uint32_t fvf = kFvfXyz | kFvfNormal | kFvfTex1;
    const uint32_t screenFvf = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;
    std::vector<VertexBuffer*> meshes;
    std::vector<IndexBuffer*> indexLists;
    const std::vector<uint16_t> indices = RingIndices();
    for (int m = 0; m < kMeshes; ++m) {
        std::vector<Vertex> vertices = RingVertices(m);
        VertexBuffer* vb = nullptr;
        device->CreateVertexBuffer(uint32_t(vertices.size() * sizeof(Vertex)), kUsageWriteOnly, fvf,
                                   kPoolManaged, &vb);
        Fill(vb, vertices);
        IndexBuffer* ib = nullptr;
        device->CreateIndexBuffer(uint32_t(indices.size() * 2), kUsageWriteOnly, kFmtIndex16,
                                  kPoolManaged, &ib);
        Fill(ib, indices);
        meshes.push_back(vb);
        indexLists.push_back(ib);
    }
    std::vector<Texture*> textures;
    for (int t = 0; t < kTextures; ++t)
        textures.push_back(Checker(device, 0xFFFFFFFF - uint32_t(t) * 0x00101010u, 0x80406080u + uint32_t(t) * 0x00080400u));
    SetUpScene(device, width, height);
    const std::vector<Matrix> worlds = GridWorlds(kDraws, 25);

    TimeFrames(state, device, [&] {
        device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->SetFVF(fvf);
        device->SetRenderState(kRsLighting, 1);
        device->SetRenderState(kRsZEnable, 1);
        for (int d = 0; d < kDraws; ++d) {
            // Every fourth draw is glass: blended over what is behind it.
            const bool glass = d % 4 == 3;
            device->SetRenderState(kRsAlphaBlendEnable, glass);
            device->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
            device->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
            device->SetTexture(0, textures[size_t(d / 5 % kTextures)]);
            device->SetStreamSource(0, meshes[size_t(d % kMeshes)], 0, sizeof(Vertex));
            device->SetIndices(indexLists[size_t(d % kMeshes)]);
            device->SetTransform(kTsWorld, &worlds[size_t(d)]);
            device->DrawIndexedPrimitive(kPtTriangleList, 0, 0, kTrianglesPerMesh + 2, 0, kTrianglesPerMesh);
        }
        // The HUD: screen-space sprites over everything.
        device->SetRenderState(kRsAlphaBlendEnable, 1);
        device->SetRenderState(kRsZEnable, 0);
        device->SetFVF(screenFvf);
        for (int s = 0; s < kSprites; ++s) {
            const float x = float(s % 10) * float(width) / 10, y = float(s / 10) * 40;
            const uint32_t colour = 0xC0FFFFFF;
            const ScreenVertex quad[4] = {{x, y, 0, 1, colour, 0, 0},
                                          {x + 48, y, 0, 1, colour, 1, 0},
                                          {x, y + 32, 0, 1, colour, 0, 1},
                                          {x + 48, y + 32, 0, 1, colour, 1, 1}};
            device->SetTexture(0, textures[size_t(s % kTextures)]);
            device->DrawPrimitiveUP(kPtTriangleStrip, 2, quad, sizeof(ScreenVertex));
        }
        device->EndScene();
        device->Present();
    });
    for (Texture* texture : textures) texture->Release();
    for (VertexBuffer* vb : meshes) vb->Release();
    for (IndexBuffer* ib : indexLists) ib->Release();
}

// CPU time is the whole process's: the rasteriser's threads draw most of a frame.
BENCHMARK(StressFrames)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(RaceSizedFrames)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

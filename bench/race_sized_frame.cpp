/*
 * Builds a fixed test frame from formulas and draws it through a graphics device. The free
 * functions return plain vertices, indices, texels and matrices, which depend on nothing but their
 * arguments, so another renderer can draw the same scene from them. The DeviceFrame constructor
 * uploads that data once and calls SetUpScene for the state that lasts between frames. Draw then
 * only switches state and submits, choosing mesh, texture and blending from the draw's number.
 */
#include "race_sized_frame.h"

#include <cmath>
#include <cstring>

using namespace platform::gfx;

namespace race_sized_frame {

// Makes one more column of two vertices than there are quads. The last column lies on the first
// but has its own u, so the texture runs on to the seam. 500 triangles give 250 quads, 251 columns
// and 502 vertices. At least 2 triangles are needed, as the angle is divided by the quads.
std::vector<Vertex> RingVertices(int shape, int triangles) {
    std::vector<Vertex> vertices;
    const int quads = triangles / 2;
    for (int q = 0; q <= quads; ++q) {
        float a = q * 6.2831853f / quads;
        // Shape 7 has amplitude 0.1 and two lobes, so its radius runs from 0.9 to 1.1. Multiples
        // of 5 stay round. The normals are those of the round ring for every shape.
        float r = 1.0f + 0.05f * float(shape % 5) * std::sin(a * float(1 + shape % 3));
        for (float y : {-0.5f, 0.5f})
            vertices.push_back({r * std::cos(a), y, r * std::sin(a), std::cos(a), 0, std::sin(a),
                                float(q) / 16, y + 0.5f});
    }
    return vertices;
}

// Triangles 2 and 3 become {2, 3, 4} and {4, 3, 5}: the swapped order in odd ones keeps the
// winding the same, so culling treats both alike. The highest index is triangles + 1, which must
// fit 16 bits.
std::vector<uint16_t> RingIndices(int triangles) {
    std::vector<uint16_t> indices;
    for (int t = 0; t < triangles; ++t) {
        uint16_t q = uint16_t(t / 2) * 2;
        if (t % 2 == 0) indices.insert(indices.end(), {q, uint16_t(q + 1), uint16_t(q + 2)});
        else indices.insert(indices.end(), {uint16_t(q + 2), uint16_t(q + 1), uint16_t(q + 3)});
    }
    return indices;
}

std::vector<uint32_t> CheckerTexels(uint32_t light, uint32_t dark) {
    std::vector<uint32_t> texels(kTextureSize * kTextureSize);
    // i / 8 counts blocks of eight texels and i / 512 bands of eight rows, which shifts the
    // pattern by one block per band. Texel 0 is dark, 8 and 512 are light. The 512 holds for a
    // width of 64.
    for (int i = 0; i < kTextureSize * kTextureSize; ++i)
        texels[size_t(i)] = ((i / 8 + i / 512) % 2) ? light : dark;
    return texels;
}

// The steps never carry into the next channel for the eight textures: number 7 has light
// 0xFF8F8F8F and dark 0x80787C80. The dark squares have about half alpha, which shows in the
// blended draws.
std::vector<uint32_t> TextureTexels(int texture) {
    return CheckerTexels(0xFFFFFFFF - uint32_t(texture) * 0x00101010u,
                         0x80406080u + uint32_t(texture) * 0x00080400u);
}

std::vector<Matrix> GridWorlds(int count, int columns) {
    std::vector<Matrix> worlds;
    // Fills columns, then eight rows, then a new layer 12 further back. With 25 columns, item 230
    // is column 5, row 1, layer 1, at (-15, -6, -12). Scaling comes first so that it leaves the
    // spacing alone.
    for (int i = 0; i < count; ++i)
        worlds.push_back(MatrixScaling(0.8f, 0.8f, 0.8f) *
                         MatrixTranslation(float(i % columns) * 2 - float(columns),
                                           float(i / columns % 8) * 2 - 8,
                                           -float(i / (columns * 8)) * 12));
    return worlds;
}

Matrix View() { return MatrixLookAtRH({0, 20, 60}, {0, 0, 0}, {0, 1, 0}); }

Matrix Projection(uint32_t width, uint32_t height) {
    // The angle is 45 degrees. The casts matter: 640 / 480 in integers would be 1.
    return MatrixPerspectiveFovRH(0.785398f, float(width) / float(height), 5, 45000);
}

void SpriteQuad(int sprite, uint32_t width, ScreenVertex quad[4]) {
    // Ten sprites to a row, rows 40 pixels apart. At width 640, sprite 23 starts at (192, 80).
    const float x = float(sprite % 10) * float(width) / 10, y = float(sprite / 10) * 40;
    const uint32_t colour = 0xC0FFFFFF;
    quad[0] = {x, y, 0, 1, colour, 0, 0};
    quad[1] = {x + 48, y, 0, 1, colour, 1, 0};
    quad[2] = {x, y + 32, 0, 1, colour, 0, 1};
    quad[3] = {x + 48, y + 32, 0, 1, colour, 1, 1};
}

namespace {

template <class T>
void Fill(Buffer* buffer, const std::vector<T>& items) {
    // Locking with offset and size 0 takes the whole buffer, which must have been created at least
    // as large as the items.
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, items.data(), items.size() * sizeof(T));
    buffer->Unlock();
}

// These formats must describe Vertex and ScreenVertex field by field; change a struct and its
// format together.
constexpr uint32_t kFvf = kFvfXyz | kFvfNormal | kFvfTex1;
constexpr uint32_t kScreenFvf = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;

}  // namespace

void SetUpScene(Device* device, uint32_t width, uint32_t height) {
    Matrix view = View(), projection = Projection(width, height);
    device->SetTransform(kTsView, &view);
    device->SetTransform(kTsProjection, &projection);
    Light light;
    light.diffuse = {1, 1, 1, 0};
    light.ambient = {kAmbient, kAmbient, kAmbient, 0};
    light.specular = {1, 1, 1, 0};
    light.direction = kLightDirection;
    device->SetLight(0, &light);
    device->LightEnable(0, true);
    Material material;
    material.diffuse = material.ambient = {1, 1, 1, 1};
    material.specular = {1, 1, 1, 1};
    material.power = kShininess;
    device->SetMaterial(&material);
    device->SetRenderState(kRsSpecularEnable, 1);
    device->SetRenderState(kRsCullMode, kCullCw);
    device->SetRenderState(kRsFogEnable, 1);
    device->SetRenderState(kRsFogVertexMode, kFogLinear);
    device->SetRenderState(kRsRangeFogEnable, 1);
    device->SetRenderState(kRsFogColor, kFogColour);
    // Render states are 32-bit integers, so the distances travel as the bit patterns of their
    // floats.
    device->SetRenderState(kRsFogStart, FloatBits(kFogStart));
    device->SetRenderState(kRsFogEnd, FloatBits(kFogEnd));
    // Only the factors are set here; Draw turns blending itself on and off.
    device->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    device->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
}

DeviceFrame::DeviceFrame(Device* device, uint32_t width, uint32_t height, FrameShape shape)
    : device_(device), width_(width), shape_(shape), worlds_(GridWorlds(shape.draws, 25)) {
    const std::vector<uint16_t> indices = RingIndices(shape.trianglesPerMesh);
    // All index lists hold the same numbers, yet each mesh has its own, so a change of mesh also
    // changes the index buffer.
    for (int m = 0; m < kMeshes; ++m) {
        std::vector<Vertex> vertices = RingVertices(m, shape.trianglesPerMesh);
        VertexBuffer* vb = nullptr;
        device->CreateVertexBuffer(uint32_t(vertices.size() * sizeof(Vertex)), kUsageWriteOnly,
                                   kFvf, kPoolManaged, &vb);
        Fill(vb, vertices);
        IndexBuffer* ib = nullptr;
        device->CreateIndexBuffer(uint32_t(indices.size() * 2), kUsageWriteOnly, kFmtIndex16,
                                  kPoolManaged, &ib);
        Fill(ib, indices);
        meshes_.push_back(vb);
        indexLists_.push_back(ib);
    }
    for (int t = 0; t < kTextures; ++t) {
        Texture* texture = nullptr;
        device->CreateTexture(kTextureSize, kTextureSize, 1, 0, kFmtA8R8G8B8, kPoolManaged, &texture);
        LockedRect locked;
        texture->LockRect(0, &locked, nullptr, 0);
        const std::vector<uint32_t> texels = TextureTexels(t);
        // Copying in one piece relies on rows lying 256 bytes apart, 64 texels of 4 bytes, with no
        // padding.
        std::memcpy(locked.bits, texels.data(), texels.size() * 4);
        texture->UnlockRect(0);
        textures_.push_back(texture);
    }
    SetUpScene(device, width, height);
}

// Gives back the references taken at creation. The device is borrowed and has to outlive this
// object.
DeviceFrame::~DeviceFrame() {
    for (Texture* texture : textures_) texture->Release();
    for (VertexBuffer* vb : meshes_) vb->Release();
    for (IndexBuffer* ib : indexLists_) ib->Release();
}

void DeviceFrame::Draw() {
    device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    device_->BeginScene();
    device_->SetFVF(kFvf);
    // Depth testing and culling are set again each frame because the sprites at the end of the
    // last one switched them off.
    device_->SetRenderState(kRsZEnable, 1);
    device_->SetRenderState(kRsCullMode, kCullCw);
    for (int d = 0; d < shape_.draws; ++d) {
        // Draw 43 is blended (43 % 4 is 3), with mesh 3 and texture 0 (43 / 5 is 8, which wraps).
        // Blended draws stay mixed in with the opaque ones, so the blend state keeps changing.
        device_->SetRenderState(kRsAlphaBlendEnable, Glass(d));
        device_->SetTexture(0, textures_[size_t(TextureOf(d))]);
        device_->SetStreamSource(0, meshes_[size_t(MeshOf(d))], 0, sizeof(Vertex));
        device_->SetIndices(indexLists_[size_t(MeshOf(d))]);
        device_->SetTransform(kTsWorld, &worlds_[size_t(d)]);
        device_->DrawIndexedPrimitive(kPtTriangleList, 0, 0, uint32_t(shape_.trianglesPerMesh + 2),
                                      0, uint32_t(shape_.trianglesPerMesh));
    }
    // The HUD: screen-space sprites over everything.
    device_->SetRenderState(kRsAlphaBlendEnable, 1);
    device_->SetRenderState(kRsZEnable, 0);
    device_->SetRenderState(kRsCullMode, kCullNone);
    device_->SetFVF(kScreenFvf);
    for (int s = 0; s < kSprites; ++s) {
        ScreenVertex quad[4];
        SpriteQuad(s, width_, quad);
        device_->SetTexture(0, textures_[size_t(SpriteTexture(s))]);
        device_->DrawPrimitiveUP(kPtTriangleStrip, 2, quad, sizeof(ScreenVertex));
    }
    device_->EndScene();
    device_->Present();
}

}  // namespace race_sized_frame

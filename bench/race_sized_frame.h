// The race-sized frame the graphics benchmarks draw: 400 indexed draws of 500 lit, textured,
// fogged triangles over twenty meshes and eight textures, every fourth blended, then sixty
// screen-space sprites. The scene is plain data, so that the device and the plain GL reference
// draw exactly the same. A frame of another shape draws other counts of the same.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/x/maths.h"

namespace race_sized_frame {

constexpr int kTrianglesPerMesh = 500;
constexpr int kMeshes = 20, kTextures = 8, kDraws = 400, kSprites = 60;
constexpr int kTextureSize = 64;
// Linear range fog from 40 to 120 in this colour.
constexpr float kFogStart = 40, kFogEnd = 120;
constexpr uint32_t kFogColour = 0xFF8090A0;
constexpr float kAmbient = 0.3f, kShininess = 16;
constexpr platform::gfx::Vector3 kLightDirection = {0.577f, -0.577f, 0.577f};

// How many meshes a frame draws and how many triangles (an even number) each has.
struct FrameShape {
    int draws, trianglesPerMesh;
};
constexpr FrameShape kRaceSized = {kDraws, kTrianglesPerMesh};
// Shaped as the race frame benchmark counts the real race frame on course 8 (253 draws and
// 50,690 triangles), the sixty sprites taken out.
constexpr FrameShape kRaceMatched = {193, 262};

struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};

// A ring strip of that many triangles around the y axis, radius 1, bulged by the shape number.
std::vector<Vertex> RingVertices(int shape, int triangles = kTrianglesPerMesh);
// The ring's triangle list.
std::vector<uint16_t> RingIndices(int triangles = kTrianglesPerMesh);
// A 64 × 64 checker, ARGB.
std::vector<uint32_t> CheckerTexels(uint32_t light, uint32_t dark);
std::vector<uint32_t> TextureTexels(int texture);
std::vector<platform::gfx::Matrix> GridWorlds(int count, int columns);
platform::gfx::Matrix View();
platform::gfx::Matrix Projection(uint32_t width, uint32_t height);

inline bool Glass(int draw) { return draw % 4 == 3; }
inline int MeshOf(int draw) { return draw % kMeshes; }
inline int TextureOf(int draw) { return draw / 5 % kTextures; }
inline int SpriteTexture(int sprite) { return sprite % kTextures; }
// The sprite's quad as a two-triangle strip.
void SpriteQuad(int sprite, uint32_t width, ScreenVertex quad[4]);

// The camera, light 0, a shiny white material, the fog, culling and the blend.
void SetUpScene(platform::gfx::Device* device, uint32_t width, uint32_t height);

// The frame through the graphics layer.
class DeviceFrame {
public:
    DeviceFrame(platform::gfx::Device* device, uint32_t width, uint32_t height,
                FrameShape shape = kRaceSized);
    ~DeviceFrame();
    DeviceFrame(const DeviceFrame&) = delete;
    DeviceFrame& operator=(const DeviceFrame&) = delete;
    void Draw();

private:
    platform::gfx::Device* device_;
    uint32_t width_;
    FrameShape shape_;
    std::vector<platform::gfx::VertexBuffer*> meshes_;
    std::vector<platform::gfx::IndexBuffer*> indexLists_;
    std::vector<platform::gfx::Texture*> textures_;
    std::vector<platform::gfx::Matrix> worlds_;
};

}  // namespace race_sized_frame

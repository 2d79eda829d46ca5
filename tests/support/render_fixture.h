// What the renderer's tests share: meshes built in the test, and the renderer set up on a
// recording graphics system in a working folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "packs/model_manager.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/x/texture.h"
#include "platform/window/window.h"

namespace render_test {

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
struct ColouredVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
constexpr uint32_t kLitFvf =
    platform::gfx::kFvfXyz | platform::gfx::kFvfNormal | platform::gfx::kFvfTex1;
constexpr uint32_t kColouredFvf =
    platform::gfx::kFvfXyz | platform::gfx::kFvfDiffuse | platform::gfx::kFvfTex1;

// A square of side 2·half in the z = 0 plane facing +z, as two triangles, u and v 0..1.
std::vector<LitVertex> LitSquare(float cx, float cy, float half);
std::vector<ColouredVertex> ColouredSquare(float cx, float cy, float half, uint32_t argb);

// A device texture shared the way the packs share theirs (the test keeps its own reference).
std::shared_ptr<platform::XTexture> Share(platform::gfx::Texture* texture);

// A mesh on the renderer's device, one subset per vertex list, each with a white material
// and the given texture.
MdlEntry MakeEntry(int category, const std::vector<std::vector<LitVertex>>& subsets,
                   const std::vector<platform::gfx::Texture*>& textures);
MdlEntry MakeEntry(int category, const std::vector<ColouredVertex>& vertices,
                   platform::gfx::Texture* texture);

platform::gfx::Material WhiteMaterial();

// Puts records into model pack `pack`, member i = records[i]; the pack is removed again by
// the destructor.
class TestPack {
public:
    TestPack(int pack, const std::vector<MdlEntry>& records);
    ~TestPack();
    MeshId Id(int member) const { return MakeMeshId(pack_, member); }

private:
    int pack_;
};

// A working folder of its own for the test's files, entered for the object's life.
class WorkingFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    const std::string& Path() const { return path_; }
    std::string Read(const std::string& name) const;

private:
    std::string path_;
    std::string previous_;
};

// The renderer on a recording graphics system over the given adapter, 640 × 480, with the
// option record and the camera as the program starts them and message boxes logged in the
// working folder.
class RecordingRenderer {
public:
    explicit RecordingRenderer(
        platform::gfx::AdapterDesc adapter = platform::gfx::StandardAdapter());
    ~RecordingRenderer();

    platform::gfx::RecordingDirect3D& D3d() { return *d3d_; }
    int Init();
    platform::gfx::RecordingDevice* Device();
    std::string Messages() const { return folder_.Read("messages.txt"); }
    std::string RenderLog() const { return folder_.Read("render_err.txt"); }

private:
    WorkingFolder folder_;
    platform::gfx::RecordingDirect3D* d3d_;
};

struct Pixel {
    int r, g, b, a = 255;
};

// A picture read back from the renderer, rows top first, RGBA.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// The renderer's back buffer as last drawn.
Picture ReadBackBuffer();
// Kept as <test output>/<folder>/<name>.png for a person to look at.
bool WritePicture(const Picture& picture, const std::string& folder, const std::string& name);

// Within tolerance in red, green and blue.
::testing::AssertionResult Near(Pixel actual, Pixel expected, int tolerance = 3);

// The real program's renderer on the GL device over SDL's offscreen driver (Mesa's software
// rasteriser), 640 × 480 unless told, set up by InitRender in a working folder of its own from
// the same start as the recording one.
class GlRenderer {
public:
    explicit GlRenderer(int width = 640, int height = 480);
    ~GlRenderer();
    bool Ready() const { return ready_; }
    // The back buffer's pixel, rows top first, as last drawn.
    Pixel At(int x, int y);
    // The whole back buffer as last drawn, rows top first.
    std::vector<Pixel> Read();
    // Writes the back buffer to <test output>/<folder>/<name>.png.
    bool Keep(const std::string& folder, const std::string& name);

private:
    WorkingFolder folder_;
    platform::WindowHandle window_ = nullptr;
    int width_, height_;
    bool ready_ = false;
};

}  // namespace render_test

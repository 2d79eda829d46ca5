/*
 * Gives rendering tests small meshes, a throwaway working folder and a renderer, either a
 * recording one or one drawing in software to an offscreen window. Both renderers first reset the
 * global options, screen size, camera and matrices, then publish their Direct3D object in the
 * global that the renderer uses. Meshes are created on the global device, so the renderer must be
 * initialised before they are built. Pictures come back by locking the back buffer, as single
 * pixels, whole images or PNG files.
 */
#include "support/render_fixture.h"

#include <SDL.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app_frame.h"
#include "app/game_state.h"
#include "options/effect_options.h"
#include "options/option_data.h"
#include "platform/gfx/x/surface_file.h"
#include "race/camera/camera.h"
#include "render/draw_queues.h"
#include "render/effect_setup.h"
#include "render/layer_states.h"
#include "render/matrix_stack.h"
#include "render/renderer.h"
#include "support/loaded_packs.h"
#include "support/xvfb.h"

using namespace platform::gfx;

namespace render_test {

// Two triangles, wound counter-clockwise as seen with y up. The texture's top row lies on the
// square's upper edge, so v grows as y falls. With centre 0, 0 and half 1, the top left corner is
// at -1, 1 with texture coordinates 0, 0.
std::vector<LitVertex> LitSquare(float cx, float cy, float half) {
    const LitVertex tl{cx - half, cy + half, 0, 0, 0, 1, 0, 0};
    const LitVertex tr{cx + half, cy + half, 0, 0, 0, 1, 1, 0};
    const LitVertex bl{cx - half, cy - half, 0, 0, 0, 1, 0, 1};
    const LitVertex br{cx + half, cy - half, 0, 0, 0, 1, 1, 1};
    return {tl, bl, tr, tr, bl, br};
}

std::vector<ColouredVertex> ColouredSquare(float cx, float cy, float half, uint32_t argb) {
    const ColouredVertex tl{cx - half, cy + half, 0, argb, 0, 0};
    const ColouredVertex tr{cx + half, cy + half, 0, argb, 1, 0};
    const ColouredVertex bl{cx - half, cy - half, 0, argb, 0, 1};
    const ColouredVertex br{cx + half, cy - half, 0, argb, 1, 1};
    return {tl, bl, tr, tr, bl, br};
}

Material WhiteMaterial() {
    Material m;
    m.diffuse = m.ambient = m.specular = {1, 1, 1, 1};
    m.power = 32;
    return m;
}

// The added reference goes with the pointer into the XTexture, so the caller's own is not the one
// handed over. The level carries a size but no pixels.
std::shared_ptr<platform::XTexture> Share(Texture* texture) {
    if (!texture) return nullptr;
    texture->AddRef();
    return std::make_shared<platform::XTexture>(
        std::vector<platform::TextureLevel>{{texture->Width(), texture->Height(), {}}}, texture);
}

namespace {

// Joins the subsets into one vertex list in which no vertex is shared. Each subset becomes one
// attribute number with its own white material and texture slot, and those three must stay in
// step.
template <class Vertex>
MdlEntry Build(int category, uint32_t fvf, const std::vector<std::vector<Vertex>>& subsets,
               const std::vector<Texture*>& textures) {
    platform::MeshData data;
    data.fvf = fvf;
    MdlEntry entry;
    for (size_t subset = 0; subset < subsets.size(); ++subset) {
        for (const Vertex& vertex : subsets[subset]) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&vertex);
            // Taken before the vertex is appended, so it is that vertex's own number: with two
            // already stored, the byte count divided by the vertex size gives 2.
            data.indices.push_back(static_cast<uint32_t>(data.vertices.size() / sizeof(Vertex)));
            data.vertices.insert(data.vertices.end(), bytes, bytes + sizeof(Vertex));
        }
        // One attribute per triangle, not per vertex: the six vertices of a square add two
        // entries.
        data.attributes.insert(data.attributes.end(), subsets[subset].size() / 3,
                               static_cast<uint32_t>(subset));
        data.materials.push_back({WhiteMaterial(), ""});
        entry.materials.push_back(WhiteMaterial());
        // A texture list shorter than the subsets is allowed; the remaining subsets get a null
        // texture.
        entry.textures.push_back(Share(subset < textures.size() ? textures[subset] : nullptr));
    }
    std::unique_ptr<platform::XMesh> mesh;
    EXPECT_EQ(platform::XMesh::Create(std::move(data), platform::kMeshManaged, g_d3dDevice, mesh),
              0);
    entry.mesh = std::move(mesh);
    entry.category = category;
    return entry;
}

}  // namespace

MdlEntry MakeEntry(int category, const std::vector<std::vector<LitVertex>>& subsets,
                   const std::vector<Texture*>& textures) {
    return Build(category, kLitFvf, subsets, textures);
}

MdlEntry MakeEntry(int category, const std::vector<ColouredVertex>& vertices, Texture* texture) {
    return Build(category, kColouredFvf, std::vector<std::vector<ColouredVertex>>{vertices},
                 {texture});
}

// Each record's place in the list becomes its entry number in the group. The manager takes over
// the group, so the destructor only has to delete the slot.
TestPack::TestPack(int pack, const std::vector<MdlEntry>& records) : pack_(pack) {
    auto group = std::make_unique<CMdlGroup>(g_mdlManager.Name(), "TEST", 0);
    for (size_t i = 0; i < records.size(); ++i) group->SetEntry(static_cast<int>(i), records[i]);
    g_mdlManager.SetGroup(pack, std::move(group));
}

TestPack::~TestPack() {
    g_mdlManager.DeleteSlot(pack_);
}

WorkingFolder::WorkingFolder() {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/vlmr-render-XXXXXX";
    path_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

WorkingFolder::~WorkingFolder() {
    // Step out first, so that the process is not left in a folder that no longer exists.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
}

std::string WorkingFolder::Read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// The effect's lights as the program starts with them, before any scene sets its own.
const auto kStartEffectColors = std::to_array(g_effectColors);

// What the program has set by the time it starts its renderer: the option record at its
// defaults, the screen, the tick counter and the matrix stack; and what an earlier test's
// scene leaves behind of its own, the camera, the effect's lights and the environment map's
// transform, as they start. Message boxes are logged in `folder`.
void StartAsTheProgramDoes(const WorkingFolder& folder, int width, int height) {
    setenv("VLMR_TEST_MESSAGE_LOG", (folder.Path() + "/messages.txt").c_str(), 1);
    g_optionRecord.SetDefaults();
    g_optionData = &g_optionRecord;
    GetEffectOptionEx().SetDefaults();
    g_screenWidth = width;
    g_screenHeight = height;
    g_gameState.tickCounter = 0;
    ResetMatrixStack();
    ResetCamera();
    // Put back from a copy, since scenes write their own lights into the global array.
    std::copy(kStartEffectColors.begin(), kStartEffectColors.end(), g_effectColors);
    SetViewMatrix(MatrixIdentity());
}

}  // namespace

RecordingRenderer::RecordingRenderer(AdapterDesc adapter)
    : d3d_(new RecordingDirect3D(std::move(adapter))) {
    StartAsTheProgramDoes(folder_, 640, 480);
    g_d3d = d3d_;
}

RecordingRenderer::~RecordingRenderer() {
    // The renderer shuts down while the Direct3D object is still alive; only then is the global
    // cleared and the reference dropped.
    ShutdownRender();
    ClearDrawQueues();
    g_d3d = nullptr;
    d3d_->Release();
    unsetenv("VLMR_TEST_MESSAGE_LOG");
}

int RecordingRenderer::Init() {
    return InitRender(nullptr);
}

// The cast holds only while the global device is the one made by this fixture's recording object,
// so call Init first.
RecordingDevice* RecordingRenderer::Device() {
    return static_cast<RecordingDevice*>(g_d3dDevice);
}

Picture ReadBackBuffer() {
    Surface* back = nullptr;
    g_d3dDevice->GetBackBuffer(0, 0, kBackBufferMono, &back);
    LockedRect locked;
    Picture picture{g_screenWidth, g_screenHeight, {}};
    // Starts as zeroes, so a failed lock yields a fully transparent picture, whereas pixels that
    // were read get alpha 255.
    picture.rgba.resize(size_t(picture.width) * size_t(picture.height) * 4);
    if (back->LockRect(&locked, nullptr, kLockReadOnly) == kOk) {
        for (int y = 0; y < picture.height; ++y) {
            // The pitch is in bytes and may exceed four times the width, so each row is found
            // through it.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                                size_t(y) * size_t(locked.pitch));
            for (int x = 0; x < picture.width; ++x) {
                uint8_t* out = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
                // The narrowing keeps the low eight bits: 0x00102030 becomes 0x10, 0x20, 0x30.
                out[0] = uint8_t(row[x] >> 16), out[1] = uint8_t(row[x] >> 8), out[2] = uint8_t(row[x]);
                out[3] = 255;
            }
        }
        back->UnlockRect();
    }
    back->Release();
    return picture;
}

bool WritePicture(const Picture& picture, const std::string& folder, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(testing_support::TestOutputDir()) / folder;
    std::filesystem::create_directories(path);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(picture.width);
    png.height = uint32_t(picture.height);
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng the rows are tightly packed, as the pictures here are.
    return png_image_write_to_file(&png, (path / (name + ".png")).c_str(), 0, picture.rgba.data(), 0,
                                   nullptr) != 0;
}

::testing::AssertionResult Near(Pixel actual, Pixel expected, int tolerance) {
    // Each channel is compared by itself and alpha is ignored. With tolerance 2, 100 against 102
    // passes and 100 against 103 fails.
    if (std::abs(actual.r - expected.r) <= tolerance &&
        std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ") wanted ("
           << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

namespace {
constexpr char kGlClass[] = "VLMRRENDER";
intptr_t GlWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                      intptr_t lParam) {
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}
}  // namespace

GlRenderer::GlRenderer(int width, int height) : width_(width), height_(height) {
    // Both variables must be set before SDL starts video and loads GL, which happens once per
    // process below.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    StartAsTheProgramDoes(folder_, width, height);
    // Video and the GL library stay loaded until the process ends (SDL would unload GL with
    // each window), so the leak checker can still name Mesa's own allocations.
    static const bool loaded = platform::RegisterWindowClass({kGlClass, GlWindowProc, 0}) &&
                               SDL_GL_LoadLibrary(nullptr) == 0;
    if (!loaded) return;
    window_ = platform::CreateAppWindow(kGlClass, "render", 0, 0, width, height);
    g_d3d = CreateDirect3D(31);
    // The renderer is started only with both a window and a Direct3D object. InitRender returns 0
    // for success, hence the comparison.
    ready_ = window_ && g_d3d && InitRender(window_) == 0;
}

GlRenderer::~GlRenderer() {
    // Before the device they were loaded on goes.
    testing_support::UnloadEveryPack();
    ShutdownRender();
    ClearDrawQueues();
    if (g_d3d) g_d3d->Release();
    g_d3d = nullptr;
    // The window goes last, after the renderer that was started on it; the null checks cover a
    // constructor that stopped early.
    if (window_) platform::DestroyAppWindow(window_);
    unsetenv("VLMR_TEST_MESSAGE_LOG");
}

Pixel GlRenderer::At(int x, int y) {
    Surface* back = nullptr;
    g_d3dDevice->GetBackBuffer(0, 0, kBackBufferMono, &back);
    LockedRect locked;
    back->LockRect(&locked, nullptr, kLockReadOnly);
    // The pitch is turned from bytes into pixels. With a pitch of 2560, x 3 and y 2 read element 2
    // * 640 + 3 = 1283.
    const uint32_t argb = static_cast<const uint32_t*>(locked.bits)[y * (locked.pitch / 4) + x];
    back->UnlockRect();
    back->Release();
    return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24)};
}

// Locks once for the whole picture, so it suits checks of many pixels better than repeated calls
// of At. Pixel x, y is at y * width + x, and a failed lock gives an empty list.
std::vector<Pixel> GlRenderer::Read() {
    Surface* back = nullptr;
    g_d3dDevice->GetBackBuffer(0, 0, kBackBufferMono, &back);
    LockedRect locked;
    std::vector<Pixel> pixels;
    if (back->LockRect(&locked, nullptr, kLockReadOnly) == kOk) {
        pixels.reserve(size_t(width_) * size_t(height_));
        for (int y = 0; y < height_; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                                y * locked.pitch);
            for (int x = 0; x < width_; ++x)
                pixels.push_back({int(row[x] >> 16 & 0xFF), int(row[x] >> 8 & 0xFF),
                                  int(row[x] & 0xFF), int(row[x] >> 24)});
        }
        back->UnlockRect();
    }
    back->Release();
    return pixels;
}

bool GlRenderer::Keep(const std::string& folder, const std::string& name) {
    const std::filesystem::path path =
        std::filesystem::path(testing_support::TestOutputDir()) / folder;
    std::filesystem::create_directories(path);
    Surface* back = nullptr;
    g_d3dDevice->GetBackBuffer(0, 0, kBackBufferMono, &back);
    // The surface is written while its reference is still held, and the result is kept so that the
    // release happens whether or not saving worked.
    const bool written = SaveSurfaceToPng(back, (path / (name + ".png")).c_str()) == kOk;
    back->Release();
    return written;
}

}  // namespace render_test

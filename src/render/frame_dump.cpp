/*
 * Saves rendered frames as PNG files into a folder named by an environment variable.
 * RequestFrameDump only stores a name; DumpRequestedFrame later writes the back buffer under it
 * and clears it, so one request gives at most one file.
 */
#include "render/frame_dump.h"

#include <cstdlib>
#include <string>

#include "platform/gfx/x/surface_file.h"
#include "render/renderer.h"

namespace {

std::string g_requestedName;

const char* Folder() { return std::getenv("VLMR_TEST_FRAME_DUMP"); }

}  // namespace

bool FrameDumpWanted() { return Folder() != nullptr; }

void DumpBackBuffer(const char* name) {
    const char* folder = Folder();
    if (!folder || !g_d3dDevice) return;
    platform::gfx::Surface* back = nullptr;
    if (platform::gfx::Failed(
            g_d3dDevice->GetBackBuffer(0, 0, platform::gfx::kBackBufferMono, &back)))
        return;
    platform::gfx::SaveSurfaceToPng(back, (std::string(folder) + "/" + name + ".png").c_str());
    // GetBackBuffer added a reference, which would leak without this.
    back->Release();
}

void RequestFrameDump(const char* name) {
    if (FrameDumpWanted()) g_requestedName = name;
}

void DumpRequestedFrame() {
    if (g_requestedName.empty()) return;
    DumpBackBuffer(g_requestedName.c_str());
    g_requestedName.clear();
}

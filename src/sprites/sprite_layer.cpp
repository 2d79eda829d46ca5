/*
 * Draws the queued sprites and the start-up pictures through the single g_sprite. FlushSprites
 * only adds a sprite batch to a frame that its caller begins and presents, whereas PresentSprites
 * and the loading screens run whole frames of their own between BeginPicture and EndPicture.
 * CreateSpriteLayer has to succeed first; without g_sprite the draw calls skip their drawing. The
 * start-up textures are held in file-level pointers, where null means not available.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_state.h"
#include "net/lobby/text_input.h"
#include "packs/texture_manager.h"
#include "platform/gfx/x/bitmap_texture.h"
#include "platform/gfx/x/sprite.h"
#include "platform/gfx/x/surface_file.h"
#include "render/frame_dump.h"
#include "render/renderer.h"
#include "sprites/sprite_queue.h"

using platform::gfx::Sprite;
using platform::gfx::Texture;

Sprite* g_sprite = nullptr;

namespace {

Texture* g_nowLoading = nullptr;
Texture* g_introLeft = nullptr;
Texture* g_introRight = nullptr;
Texture* g_dotLit = nullptr;
Texture* g_dotUnlit = nullptr;

// Takes the pointer by reference to null it, so a second release does nothing and the null checks
// before drawing stay valid.
void ReleaseTexture(Texture*& texture) {
    if (texture) texture->Release();
    texture = nullptr;
}

void DrawRecord(const CSpriteRecord& r) {
    const TexEntry* entry = LookupTexture(r.texture);
    Texture* texture = entry && entry->texture ? entry->texture->DeviceTexture() : nullptr;
    // A record whose texture is not available is skipped and the rest of the queue is still drawn.
    if (!texture) return;
    g_sprite->SetTransform(platform::gfx::MatrixTransformation2D(
        {r.scaleX, r.scaleY}, {r.centreX, r.centreY}, r.rotation, {r.x, r.y}));
    g_sprite->Draw(texture, nullptr, nullptr, r.colour);
}

void DrawQueue() {
    for (int i = 0; i < g_spriteCount; ++i) DrawRecord(g_spriteQueue[i]);
}

void DrawUnscaled(Texture* texture, float x, float y) {
    g_sprite->SetTransform(platform::gfx::MatrixTranslation(x, y, 0));
    g_sprite->Draw(texture, nullptr, nullptr, 0xFFFFFFFFu);
}

// Opens a complete frame on a black screen; EndPicture must follow to close the batch and the
// scene and to present.
void BeginPicture(uint32_t spriteFlags) {
    g_d3dDevice->Clear(0, nullptr, platform::gfx::kClearTarget | platform::gfx::kClearZBuffer,
                       0xFF000000u, 1.0f, 0);
    g_d3dDevice->BeginScene();
    g_sprite->Begin(spriteFlags);
}

// Each start-up picture is also written when the frame dump is on.
void DumpPicture() {
    // Counts on across calls, giving frame0000, frame0001 and so on; PresentSprites uses up two
    // numbers, one for each present.
    static int dumped = 0;
    if (!FrameDumpWanted()) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame%04d", dumped++);
    DumpBackBuffer(name);
}

void EndPicture() {
    g_sprite->End();
    g_d3dDevice->EndScene();
    // The dump comes before Present, after which the back buffer need not hold this picture any
    // more.
    DumpPicture();
    g_d3dDevice->Present();
}

float ScreenW() {
    return static_cast<float>(g_screenWidth);
}
float ScreenH() {
    return static_cast<float>(g_screenHeight);
}

}  // namespace

int CreateSpriteLayer() {
    g_spriteCount = 0;
    if (!g_d3dDevice || platform::gfx::Failed(platform::gfx::CreateSprite(g_d3dDevice, &g_sprite)))
        return -1;
    for (CSpriteRecord& record : g_spriteQueue) record = {};
    platform::gfx::CreateTextureFromResource(g_d3dDevice, "IDB_NOWLOADING", &g_nowLoading);
    return 0;
}

void ReleaseSpriteLayer() {
    ReleaseTexture(g_nowLoading);
    if (g_sprite) g_sprite->Release();
    g_sprite = nullptr;
}

void FlushSprites() {
    if (g_sprite) {
        g_sprite->Begin(platform::gfx::kSpriteAlphaBlend);
        DrawQueue();
        // The last record's transform is still set on the sprite object; without this reset the
        // text would be scaled and moved by it.
        g_sprite->SetTransform(platform::gfx::MatrixIdentity());
        GetTextInput().DrawAllText();
        g_sprite->End();
    }
    // Emptied even without a sprite object, or the queue would fill up and refuse later sprites.
    g_spriteCount = 0;
}

void PresentSprites() {
    if (g_sprite) {
        // Both passes draw the same queue, which is emptied only afterwards, so two successive
        // back buffers get the same picture.
        for (int i = 0; i < 2; ++i) {
            BeginPicture(platform::gfx::kSpriteAlphaBlend);
            DrawQueue();
            EndPicture();
        }
    }
    g_spriteCount = 0;
}

bool CreateIntroTextures() {
    struct Picture {
        const char* name;
        Texture** texture;
    };
    for (const Picture& p :
         {Picture{"IDB_INTRO_L", &g_introLeft}, Picture{"IDB_INTRO_R", &g_introRight},
          Picture{"IDB_LOADING_ON", &g_dotLit}, Picture{"IDB_LOADING_OFF", &g_dotUnlit}}) {
        // The first failure ends the loop and leaves the textures already made in place;
        // ReleaseIntroTextures frees them.
        if (platform::gfx::Failed(
                platform::gfx::CreateTextureFromResource(g_d3dDevice, p.name, p.texture)))
            return false;
    }
    return true;
}

void ReleaseIntroTextures() {
    // The left half is created first, so while it is null the other three have not been made
    // either.
    if (!g_introLeft) return;
    for (Texture** texture : {&g_introLeft, &g_introRight, &g_dotLit, &g_dotUnlit})
        ReleaseTexture(*texture);
}

void DrawLoadingScreen(int dots, int lit) {
    if (!g_introLeft || !g_sprite) return;
    BeginPicture(platform::gfx::kSpriteAlphaBlend);
    // Centres the 640×480 layout: an 800×600 screen gives left 80 and top 60. The right part
    // starts 512 pixels further on.
    const float left = (ScreenW() - 640) / 2, top = (ScreenH() - 480) / 2;
    DrawUnscaled(g_introLeft, left, top);
    DrawUnscaled(g_introRight, left + 512, top);
    // Dots are 16 pixels apart, so half the row is 8 per dot: 10 dots on a 640-pixel screen start
    // at 240 and end at 400.
    float x = ScreenW() / 2 - static_cast<float>(dots) * 8;
    const float y = ScreenH() / 2 + 144;
    for (int i = 0; i < dots; ++i, x += 16) DrawUnscaled(i < lit ? g_dotLit : g_dotUnlit, x, y);
    EndPicture();
}

void DrawNowLoading() {
    if (!g_nowLoading || !g_sprite) return;
    BeginPicture(0);
    // Centres a 256×64 picture, then lifts it 40 pixels: at 640×480 it lands at 192, 168.
    DrawUnscaled(g_nowLoading, (ScreenW() - 256) / 2, (ScreenH() - 64) / 2 - 40);
    EndPicture();
}

/*
 * Turns a named bitmap resource into a one-level texture: the resource is decoded to system
 * memory, a texture of the same size is created, and the pixels are copied in under a lock. The
 * caller's pointer stays null unless every step succeeds.
 */
#include "platform/gfx/x/bitmap_texture.h"

#include <cstring>

#include "platform/gfx/x/bitmap_file.h"
#include "platform/window/resources.h"

namespace platform::gfx {

HResult CreateTextureFromResource(Device* device, const char* name, Texture** texture) {
    if (!device || !texture) return kErrInvalidCall;
    *texture = nullptr;
    BitmapImage image;
    if (!DecodeBitmap(FindResource(name), &image)) return kErrInvalidCall;
    Texture* made = nullptr;
    HResult hr =
        device->CreateTexture(image.width, image.height, 1, 0, kFmtX8R8G8B8, kPoolManaged, &made);
    if (Failed(hr)) return hr;
    LockedRect locked;
    hr = made->LockRect(0, &locked, nullptr, 0);
    if (Failed(hr)) {
        made->Release();
        return hr;
    }
    // Copied row by row because the texture's pitch may be larger than width * 4 bytes.
    for (uint32_t y = 0; y < image.height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch),
                    &image.pixels[size_t(y) * image.width], image.width * sizeof(uint32_t));
    made->UnlockRect(0);
    *texture = made;
    return kOk;
}

}  // namespace platform::gfx

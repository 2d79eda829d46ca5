/*
 * Writes a colour surface to disk as a PNG: the pixels are copied out under a read-only lock,
 * packed to three bytes each, encoded in memory by libpng and handed to ReplaceFile in one piece.
 * The surface is unlocked before the encoding starts, as the copy is all it needs.
 */
#include "platform/gfx/x/surface_file.h"

#include <png.h>

#include <vector>

#include "platform/file/replace_file.h"

namespace platform::gfx {

HResult SaveSurfaceToPng(Surface* surface, const char* path) {
    if (!surface || surface->IsDepth()) return kErrInvalidCall;
    LockedRect locked;
    if (Failed(surface->LockRect(&locked, nullptr, kLockReadOnly))) return kFail;
    const uint32_t w = surface->Width(), h = surface->Height();
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y) {
        // Rows lie pitch bytes apart, which may be more than w * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch));
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* out = &rgb[(size_t(y) * w + x) * 3];
            // The word 0x80FF4020 gives the bytes FF, 40, 20; its top byte is dropped.
            out[0] = uint8_t(row[x] >> 16);
            out[1] = uint8_t(row[x] >> 8);
            out[2] = uint8_t(row[x]);
        }
    }
    surface->UnlockRect();

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGB;
    // Encoded whole, then given its name at once: whoever watches the folder never reads half
    // a picture.
    png_alloc_size_t size = 0;
    std::vector<uint8_t> encoded;
    // Without a buffer libpng only reports the size needed; the second call fills a buffer of that
    // size.
    bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), int(w * 3), nullptr);
    if (ok) {
        encoded.resize(size);
        ok = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), int(w * 3),
                                       nullptr);
    }
    png_image_free(&image);
    return ok && ReplaceFile(path, encoded.data(), size) == 0 ? kOk : kFail;
}

}  // namespace platform::gfx

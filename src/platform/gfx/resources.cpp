/*
 * Keeps the memory side of textures, surfaces and buffers, and tells the device when the backend's
 * side must follow. A lock hands out a pointer into that memory, after a read back where the
 * backend may hold newer pixels, and the unlock uploads what was written. Resources register with
 * their device on construction and leave it on the last release; with no device, locks work on
 * memory alone.
 */
#include "platform/gfx/resources.h"

#include <algorithm>
#include <new>

#include "platform/gfx/device.h"

namespace platform::gfx {

Resource::Resource(Device* device) : device_(device) {
    if (device_) device_->TrackResource(*this);
}

uint32_t Resource::Release() {
    if (--refs_ > 0) return refs_;
    // The device must drop its entry before the delete, or it would be left with a dangling
    // pointer.
    if (device_) device_->ForgetResource(*this);
    delete this;
    return 0;
}

Texture::Texture(Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                 Format format, Pool pool)
    : Resource(device), width_(width), height_(height), usage_(usage), format_(format),
      pool_(pool) {
    uint32_t full = 1;
    // Counts the levels down to 1x1: 256x64 takes eight halvings of the longer side, so full is 9.
    // A request for 0 levels gets them all, and a larger request is cut to that.
    for (uint32_t w = width, h = height; w > 1 || h > 1; w >>= 1, h >>= 1) ++full;
    levels_ = levels == 0 ? full : std::min(levels, full);
    pixels_.resize(levels_);
    dropped_.resize(levels_);
}

// The shorter side reaches 0 first when shifted, so it is held at 1: a width of 64 at level 7 is
// 1.
uint32_t Texture::Width(uint32_t level) const { return std::max(1u, width_ >> level); }
uint32_t Texture::Height(uint32_t level) const { return std::max(1u, height_ >> level); }

std::vector<uint32_t>& Texture::LevelPixels(uint32_t level) {
    auto& pixels = pixels_[level];
    // Allocates on first use or after a drop; at the right size it changes nothing.
    pixels.resize(static_cast<size_t>(Width(level)) * Height(level));
    return pixels;
}

void Texture::DropLevelPixels(uint32_t level) {
    if (level >= levels_ || lockedAfterDrop_) return;
    // Swapping with an empty vector frees the memory, where clear() would keep the capacity.
    std::vector<uint32_t>().swap(pixels_[level]);
    dropped_[level] = true;
}

HResult Texture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) const {
    if (level >= levels_ || !desc) return kErrInvalidCall;
    *desc = {format_, kRTypeSurface, usage_, pool_, Width(level), Height(level)};
    return kOk;
}

HResult Texture::GetSurfaceLevel(uint32_t level, Surface** surface) {
    if (level >= levels_ || !surface) return kErrInvalidCall;
    *surface = new Surface(GetDevice(), this, level);
    return kOk;
}

HResult Texture::LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) {
    if (level >= levels_ || !locked) return kErrInvalidCall;
    auto& pixels = LevelPixels(level);
    // A render target's newest pixels are on the backend, and a dropped level has no copy here. A
    // discarding lock gives up the old contents, so it skips the read back.
    if ((IsRenderTarget() || dropped_[level]) && GetDevice() && !(flags & kLockDiscard))
        GetDevice()->ReadBackTexture(*this, level);
    if (dropped_[level]) lockedAfterDrop_ = true;
    dropped_[level] = false;
    lockedReadOnly_ = (flags & kLockReadOnly) != 0;
    uint32_t x = 0, y = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<int32_t>(Width(level)) ||
            rect->bottom > static_cast<int32_t>(Height(level)) || rect->left > rect->right ||
            rect->top > rect->bottom)
            return kErrInvalidCall;
        x = rect->left;
        y = rect->top;
    }
    // The pitch spans the whole level even for a partial lock. At width 64, a rectangle from x 8,
    // y 2 starts at pixel 136 with a pitch of 256 bytes.
    locked->pitch = static_cast<int32_t>(Width(level) * 4);
    locked->bits = pixels.data() + static_cast<size_t>(y) * Width(level) + x;
    return kOk;
}

HResult Texture::UnlockRect(uint32_t level) {
    if (level >= levels_) return kErrInvalidCall;
    if (GetDevice() && !lockedReadOnly_) GetDevice()->UploadTexture(*this, level);
    return kOk;
}

Surface::Surface(Device* device, Texture* texture, uint32_t level)
    : Resource(device), texture_(texture), level_(level) {
    // Keeps the texture alive as long as the surface; the destructor gives this reference back.
    texture_->AddRef();
}

Surface::Surface(Device* device, uint32_t width, uint32_t height, Format format)
    : Resource(device), width_(width), height_(height), format_(format) {}

Surface::~Surface() {
    if (texture_) texture_->Release();
}

HResult Surface::GetDesc(SurfaceDesc* desc) const {
    if (!desc) return kErrInvalidCall;
    if (texture_) return texture_->GetLevelDesc(level_, desc);
    *desc = {format_, kRTypeSurface, kUsageDepthStencil, kPoolDefault, width_, height_};
    return kOk;
}

HResult Surface::LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) {
    if (!texture_) return kErrInvalidCall;
    return texture_->LockRect(level_, locked, rect, flags);
}

HResult Surface::UnlockRect() {
    if (!texture_) return kErrInvalidCall;
    return texture_->UnlockRect(level_);
}

Buffer::Buffer(Device* device, uint32_t length, Format indexFormat)
    : Resource(device),
      bytes_(static_cast<uint8_t*>(std::calloc(length, 1))),
      length_(length),
      indexFormat_(indexFormat) {
    // calloc may return null for length 0, which is no failure.
    if (!bytes_ && length > 0) throw std::bad_alloc();
}

HResult Buffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
    // One lock at a time. Checking the offset first keeps length_ - offset below from wrapping
    // around.
    if (!data || locked_ || offset > length_) return kErrInvalidCall;
    if (GetDevice() && GetDevice()->RefusesLock(*this)) return kErrInvalidCall;
    // A size of 0 locks to the end.
    if (size == 0) size = length_ - offset;
    // Compared by subtraction, since offset + size could overflow 32 bits.
    if (size > length_ - offset) return kErrInvalidCall;
    lockOffset_ = offset;
    lockSize_ = size;
    locked_ = true;
    *data = bytes_.get() + offset;
    return kOk;
}

HResult Buffer::Unlock() {
    if (!locked_) return kErrInvalidCall;
    locked_ = false;
    // Only the locked range is uploaded; a lock at the very end has size 0 and uploads nothing.
    if (GetDevice() && lockSize_ > 0) GetDevice()->UploadBuffer(*this, lockOffset_, lockSize_);
    return kOk;
}

}  // namespace platform::gfx

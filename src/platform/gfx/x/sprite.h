// The sprite object: textured, coloured screen-space quads drawn between Begin and End under
// a 2-D transform, with the device's states saved at Begin and given back at End.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/x/maths.h"

namespace platform::gfx {

enum SpriteFlags : uint32_t { kSpriteAlphaBlend = 0x10 };

class Sprite {
public:
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    uint32_t AddRef() { return ++refs_; }
    uint32_t Release();

    HResult Begin(uint32_t flags);
    // Applies to the sprites drawn after it; identity at Begin.
    HResult SetTransform(const Matrix& transform);
    // The whole texture with its top-left corner at centre-relative position (centre and
    // position may be null), modulated by the colour. Null textures draw nothing.
    HResult Draw(Texture* texture, const Vector3* centre, const Vector3* position, uint32_t colour);
    // Only the source rectangle of the texture (the whole one when null).
    HResult Draw(Texture* texture, const Rect* source, const Vector3* centre,
                 const Vector3* position, uint32_t colour);
    HResult End();

private:
    friend HResult CreateSprite(Device* device, Sprite** sprite);
    explicit Sprite(Device* device);
    ~Sprite();

    struct Vertex {
        float x, y, z, rhw;
        uint32_t diffuse;
        float u, v;
    };
    void FlushBatch();
    void SaveStates();
    void SetSpriteStates(uint32_t flags);
    void RestoreStates();

    Device* device_;
    uint32_t refs_ = 1;
    bool begun_ = false;
    Matrix transform_ = MatrixIdentity();
    Texture* batchTexture_ = nullptr;
    std::vector<Vertex> batch_;
    struct SavedStates;
    SavedStates* saved_ = nullptr;
};

HResult CreateSprite(Device* device, Sprite** sprite);

// The affine 2-D transform: scaling, then rotation about the centre, then translation.
Matrix MatrixTransformation2D(const Vector2& scaling, const Vector2& rotationCentre, float rotation,
                              const Vector2& translation);

}  // namespace platform::gfx

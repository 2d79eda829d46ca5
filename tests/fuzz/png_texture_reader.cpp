// A texture member of any shape: the PNG reader and the mip chain made from what it decodes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/x/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<platform::XTexture> texture;
    platform::CreateTextureFromFileInMemory(nullptr, data, size, texture);
    return 0;
}

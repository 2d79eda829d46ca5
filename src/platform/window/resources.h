// Resources built into the program (the files of res/), found by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

struct EmbeddedResource {
    const char* name;
    const unsigned char* data;
    size_t size;
};

extern const EmbeddedResource kEmbeddedResources[];

// An empty span when there is no resource of that name.
std::span<const uint8_t> FindResource(const char* name);

}  // namespace platform

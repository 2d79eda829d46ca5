/*
 * Walks the embedded table in order until its entry with a null name and returns the first match.
 */
#include "platform/window/resources.h"

#include <cstring>

namespace platform {

std::span<const uint8_t> FindResource(const char* name) {
    for (const EmbeddedResource* r = kEmbeddedResources; r->name; ++r)
        if (std::strcmp(r->name, name) == 0) return {r->data, r->size};
    return {};
}

}  // namespace platform

/*
 * Holds one device pointer, null until set, without owning the device.
 */
#include "packs/resource_device.h"

namespace {
platform::gfx::Device* g_resourceDevice = nullptr;
}

platform::gfx::Device* ResourceDevice() {
    return g_resourceDevice;
}
void SetResourceDevice(platform::gfx::Device* device) {
    g_resourceDevice = device;
}

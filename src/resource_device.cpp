/*
 * Keeps one shared device pointer; setting another releases nothing.
 */
#include "resource_device.h"

namespace {
platform::XDevice* g_resourceDevice = nullptr;
}

platform::XDevice* ResourceDevice() {
    return g_resourceDevice;
}
void SetResourceDevice(platform::XDevice* device) {
    g_resourceDevice = device;
}

// The device on which packs make their meshes and textures; null until the renderer
// has made one, and then packs stay on the CPU.
#pragma once

namespace platform {
class XDevice;
}

platform::XDevice* ResourceDevice();
void SetResourceDevice(platform::XDevice* device);

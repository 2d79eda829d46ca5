// The device on which packs make their meshes and textures; while it is null (before the
// renderer has made one, and in tools), packs stay on the CPU.
#pragma once

namespace platform::gfx {
class Device;
}

platform::gfx::Device* ResourceDevice();
void SetResourceDevice(platform::gfx::Device* device);

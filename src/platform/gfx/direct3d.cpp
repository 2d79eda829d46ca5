#include "platform/gfx/direct3d.h"

namespace platform {

void Direct3D::Release() { delete this; }

Direct3D* CreateDirect3D(uint32_t) { return new Direct3D; }

}  // namespace platform

// The graphics system object (stand-in: nothing is drawn yet).
#pragma once

#include <cstdint>

namespace platform {

class Direct3D {
public:
    void Release();
};

// Null when no graphics system is available.
Direct3D* CreateDirect3D(uint32_t sdkVersion);

}  // namespace platform

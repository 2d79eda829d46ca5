// Results of the mesh and texture layer, HRESULT-style: negative is a failure.
#pragma once

namespace platform {

constexpr int kXOk = 0;
constexpr int kXErrInvalidData = -2005531767;  // malformed, truncated or oversized input
constexpr int kXErrInvalidCall = -2005530516;  // a request the object cannot serve
constexpr int kXErrDevice = -2005530520;       // the device could not make the resource

inline bool XFailed(int result) {
    return result < 0;
}

}  // namespace platform

// The error a failing device query raises during device selection: where it was thrown, the
// result that failed and a formatted message.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

class CDXError {
public:
    static constexpr int kMessageSize = 1024;

    CDXError(const char* file, int32_t line, platform::gfx::HResult hr, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    const char* file;
    int32_t line;
    platform::gfx::HResult hr;
    // At most kMessageSize − 1 characters.
    char message[kMessageSize];
};

#define DX_ERROR(hr, ...) CDXError(__FILE__, __LINE__, (hr), __VA_ARGS__)

/*
 * Formats the printf-style message into the error's own fixed buffer, cutting text that would not
 * fit.
 */
#include "render/dev_caps/dx_error.h"

#include <cstdarg>
#include <cstdio>

CDXError::CDXError(const char* file, int32_t line, platform::gfx::HResult hr, const char* format,
                   ...)
    : file(file), line(line), hr(hr) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
}

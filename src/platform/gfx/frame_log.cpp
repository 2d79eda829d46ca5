#include "platform/gfx/frame_log.h"

#include <cstdio>
#include <cstdlib>

#include "platform/window/clock.h"

namespace platform::gfx {

void LogPresent(uint64_t presentCount) {
    static FILE* const log = [] {
        const char* path = std::getenv("VLMR_TEST_FRAME_LOG");
        return path ? std::fopen(path, "a") : nullptr;
    }();
    if (!log) return;
    std::fprintf(log, "%llu %lld\n", static_cast<unsigned long long>(presentCount),
                 static_cast<long long>(MillisecondsSinceStart()));
    // A reader sees every line as soon as the picture is shown.
    std::fflush(log);
}

}  // namespace platform::gfx

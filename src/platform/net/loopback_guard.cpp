/*
 * Reads the environment on each call; only the exact value 1 turns the guard on.
 */
#include "platform/net/loopback_guard.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool IsDestinationRefused(uint32_t address) {
    const char* only = std::getenv("VLMR_TEST_LOOPBACK_ONLY");
    return only && std::strcmp(only, "1") == 0 && (address & 0xFF) != 127;
}

}  // namespace platform

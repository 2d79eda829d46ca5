// The test guard on network destinations: with VLMR_TEST_LOOPBACK_ONLY=1 a test run never
// reaches another machine, whatever address a save or a config file names.
#pragma once

#include <cstdint>

namespace platform {

// True when the guard is on and the IPv4 address (wire order: the first number of the dotted
// form in the lowest byte) lies outside 127.0.0.0/8. Callers check before anything is sent.
bool IsDestinationRefused(uint32_t address);

}  // namespace platform

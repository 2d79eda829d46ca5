// VLMR_TEST_FRAME_LOG=file: every present appends "present-count milliseconds-since-start", so
// the frame rate and the first picture can be read without screenshots.
#pragma once

#include <cstdint>

namespace platform::gfx {

void LogPresent(uint64_t presentCount);

}  // namespace platform::gfx

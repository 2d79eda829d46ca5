// Result codes of the sound and music layers, with the values the game tests for.
#pragma once

#include <cstdint>

namespace platform {

constexpr int32_t kSOk = 0;
constexpr int32_t kSFalse = 1;
constexpr int32_t kEFail = int32_t(0x80004005u);
constexpr int32_t kEInvalidArg = int32_t(0x80070057u);
constexpr int32_t kEOutOfMemory = int32_t(0x8007000Eu);
constexpr int32_t kENotImpl = int32_t(0x80004001u);
constexpr int32_t kCoENotInitialized = int32_t(0x800401F0u);
constexpr int32_t kDsErrBufferLost = int32_t(0x88780096u);
constexpr int32_t kDsErrControlUnavail = int32_t(0x8878001Eu);
constexpr int32_t kDsErrBadFormat = int32_t(0x88780064u);
constexpr int32_t kDsNoVirtualization = int32_t(0x0878000Au);

}  // namespace platform

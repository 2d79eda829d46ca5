/*
 * Hands out the paths that macros fix in the program at compile time. The output folder alone is
 * created on request, and its path is returned even when creating it fails.
 */
#include "support/build_paths.h"

#include <filesystem>

#include "test_paths.h"

namespace testing_support {

std::string GameBinary() { return VLMR_GAME_BINARY_PATH; }
std::string GameDataDir() { return VLMR_GAME_DATA_PATH; }
std::string ContentBuilderBinary() { return VLMR_CONTENT_BINARY; }
std::string GlobalObjectsProbe() { return VLMR_GLOBAL_OBJECTS_PROBE; }
std::string LeakSuppressions() { return VLMR_LSAN_SUPPRESSIONS; }

std::string TestOutputDir() {
    std::error_code ec;
    std::filesystem::create_directories(VLMR_TEST_OUTPUT_PATH, ec);
    return VLMR_TEST_OUTPUT_PATH;
}

}  // namespace testing_support

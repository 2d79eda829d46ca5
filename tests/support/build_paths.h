// Where this build keeps what the tests and benchmarks use. Only build_paths.cpp sees the
// build's folder, so every other file compiles the same in any checkout and ccache serves it
// to a clean clone elsewhere.
#pragma once

#include <string>

namespace testing_support {

std::string GameBinary();
std::string GameDataDir();
std::string ContentBuilderBinary();
std::string GlobalObjectsProbe();
std::string LeakSuppressions();
// Made when first asked for.
std::string TestOutputDir();

}  // namespace testing_support

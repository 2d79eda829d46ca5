// Replacing a file whole: the new bytes go to a temporary file in the same folder, reach the
// disk, and only then take the old file's name, so a crash or a full disk leaves either the
// old file or the new one, never a torn one.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// 0 on success, else the errno value of the step that failed (the old file is then untouched).
int ReplaceFile(const std::string& path, const void* data, size_t size);

}  // namespace platform

// Replacing a file whole: the new bytes go to a temporary file in the same folder, reach the
// disk, and only then take the old file's name, so a crash or a full disk leaves either the
// old file or the new one, never a torn one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// 0 on success, else the errno value of the step that failed (the old file is then untouched).
// The name itself is never opened, only renamed onto: a FIFO or a symbolic link standing there
// is replaced, not waited on or followed.
int ReplaceFile(const std::string& path, const void* data, size_t size);

// Removes the temporaries that games killed between write and rename left in the folder: the
// regular files "NAME.tmp.PID" whose NAME is one of ours and whose process is gone. A running
// game's temporary stays.
void RemoveStaleTemporaries(const std::string& folder,
                            const std::function<bool(const std::string& name)>& ours);

}  // namespace platform

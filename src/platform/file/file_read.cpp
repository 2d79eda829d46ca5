#include "platform/file/file_read.h"

#include <fcntl.h>

#include <algorithm>

namespace platform {

std::string NativePath(const char* gamePath) {
    std::string path = gamePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::FILE* OpenSequentialRead(const char* gamePath) {
    std::FILE* file = std::fopen(NativePath(gamePath).c_str(), "rb");
    if (file) posix_fadvise(fileno(file), 0, 0, POSIX_FADV_SEQUENTIAL);
    return file;
}

}  // namespace platform

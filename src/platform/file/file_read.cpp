/*
 * Turns the game's backslash paths into native ones and reads files three ways over the handle
 * functions: as a stdio stream, from the start into a caller's buffer, or whole into a string.
 */
#include "platform/file/file_read.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/file/file_handle.h"

namespace platform {

std::string NativePath(const char* gamePath) {
    std::string path = gamePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::FILE* OpenSequentialRead(const char* gamePath) {
    const FileHandle handle = OpenSharedRead(gamePath);
    if (handle == kInvalidFile) return nullptr;
    std::FILE* file = fdopen(handle, "rb");
    if (!file) {
        // Without a stream the descriptor is still ours to close; otherwise fclose closes it.
        CloseFile(handle);
        return nullptr;
    }
    posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
    return file;
}

int64_t ReadFileStart(const char* gamePath, void* destination, size_t count) {
    const FileHandle file = OpenSharedRead(gamePath);
    if (file == kInvalidFile) return -1;
    const int64_t read = ReadFile(file, destination, count);
    // Closing may change errno, so the read's value is carried across it.
    const int error = errno;
    CloseFile(file);
    errno = error;
    return read;
}

bool ReadWholeFile(const char* gamePath, size_t maxBytes, std::string& out) {
    out.clear();
    const FileHandle file = OpenSharedRead(gamePath);
    if (file == kInvalidFile) return false;
    const int64_t size = FileSize(file);
    bool read = size >= 0 && uint64_t(size) <= maxBytes;
    if (read) {
        out.resize(size_t(size));
        // A short read, as from a file cut meanwhile, counts as a failure.
        read = ReadFile(file, out.data(), out.size()) == size;
    }
    CloseFile(file);
    if (!read) out.clear();
    return read;
}

}  // namespace platform

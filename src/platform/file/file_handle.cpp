#include "platform/file/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file/file_read.h"

namespace platform {

FileHandle OpenSharedRead(const char* gamePath) {
    // Non-blocking, so a FIFO or a device under a file's name cannot hold the open; it is
    // then refused like any other name that is not a regular file.
    const int fd = open(NativePath(gamePath).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return kInvalidFile;
    struct stat info;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return kInvalidFile;
    }
    return fd;
}

int64_t ReadFile(FileHandle file, void* destination, size_t count) {
    if (file < 0) return -1;
    auto* out = static_cast<char*>(destination);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = read(file, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += size_t(n);
    }
    return int64_t(done);
}

int64_t SeekFile(FileHandle file, int64_t move, SeekOrigin origin) {
    if (file < 0) return -1;
    const int whence = origin == SeekOrigin::kBegin     ? SEEK_SET
                       : origin == SeekOrigin::kCurrent ? SEEK_CUR
                                                        : SEEK_END;
    const off_t position = lseek(file, off_t(move), whence);
    return position < 0 ? -1 : int64_t(position);
}

int64_t FileSize(FileHandle file) {
    struct stat info;
    if (file < 0 || fstat(file, &info) != 0) return -1;
    return int64_t(info.st_size);
}

void CloseFile(FileHandle file) {
    if (file >= 0) close(file);
}

}  // namespace platform

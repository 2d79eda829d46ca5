#include "platform/file/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file/file_read.h"

namespace platform {

namespace {

// Non-blocking, so a FIFO or a device under a file's name cannot hold the open; it is then
// refused like any other name that is not a regular file, and with onlyName so is a file that
// has other names too. What is kept reads and writes blocking again.
FileHandle OpenRegular(const char* gamePath, int flags, bool onlyName) {
    const int fd =
        open(NativePath(gamePath).c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return kInvalidFile;
    struct stat info;
    const int status = fcntl(fd, F_GETFL);
    int error = 0;
    if (fstat(fd, &info) != 0 || status < 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
    else if (onlyName && info.st_nlink > 1)
        error = EMLINK;
    else if (fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0) return fd;
    close(fd);
    errno = error;
    return kInvalidFile;
}

}  // namespace

FileHandle OpenSharedRead(const char* gamePath) {
    return OpenRegular(gamePath, O_RDONLY, false);
}

FileHandle OpenWrite(const char* gamePath) {
    // A final symbolic link is refused, not followed, and a hard link too: the game writes only
    // its own files, never one that is also another name's.
    const FileHandle fd = OpenRegular(gamePath, O_WRONLY | O_CREAT | O_NOFOLLOW, true);
    if (fd == kInvalidFile || ftruncate(fd, 0) == 0) return fd;
    const int error = errno;
    close(fd);
    errno = error;
    return kInvalidFile;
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

bool WriteFile(FileHandle file, const void* source, size_t count) {
    if (file < 0) {
        errno = EBADF;
        return false;
    }
    const auto* bytes = static_cast<const char*>(source);
    while (count > 0) {
        const ssize_t n = write(file, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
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

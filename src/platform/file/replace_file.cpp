/*
 * Replacing and cleaning up rest on one naming scheme: ReplaceFile writes NAME.tmp.PID beside the
 * target and renames it over the target, and RemoveStaleTemporaries parses such names back to find
 * those whose process has ended. The name alone ties a temporary to its process, so TemporaryName
 * and TemporaryOwner have to change together. ReplaceFile returns its errors; the cleanup returns
 * nothing.
 */
#include "platform/file/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file/file_handle.h"

namespace platform {
namespace {

constexpr char kTemporaryMark[] = ".tmp.";

std::string TemporaryName(const std::string& path) {
    return path + kTemporaryMark + std::to_string(getpid());
}

// The process id a temporary's name ends in, or 0 when the name is not a temporary's.
pid_t TemporaryOwner(const std::string& name, std::string& original) {
    // The last mark counts: "a.tmp.5.tmp.123" gives "a.tmp.5" and 123.
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return 0;
    const std::string digits = name.substr(mark + sizeof kTemporaryMark - 1);
    // Nine digits fit a 32-bit pid_t, and std::to_string writes no leading zero.
    if (digits.empty() || digits.size() > 9 || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    original = name.substr(0, mark);
    return pid_t(std::atol(digits.c_str()));
}

// Signal 0 only probes; EPERM means the process exists but may not be signalled.
bool ProcessRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int ReplaceFile(const std::string& path, const void* data, size_t size) {
    // One temporary name per process, so two running games never write into each other's.
    const std::string temporary = TemporaryName(path);
    const FileHandle fd = OpenWrite(temporary.c_str());
    if (fd == kInvalidFile) return errno;
    int error = 0;
    if (!WriteFile(fd, data, size) || fsync(fd) != 0) error = errno;
    // The first error is the one kept, and close runs even after a failed write.
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return error;
    }
    const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    // The rename is already done, so a failed folder flush is not reported.
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}

void RemoveStaleTemporaries(const std::string& folder,
                            const std::function<bool(const std::string& name)>& ours) {
    DIR* entries = opendir(folder.c_str());
    if (!entries) return;
    while (const dirent* entry = readdir(entries)) {
        std::string original;
        const pid_t owner = TemporaryOwner(entry->d_name, original);
        // A zero owner has to drop out first: kill with 0 addresses the caller's own process
        // group.
        if (owner == 0 || !ours(original) || ProcessRuns(owner)) continue;
        struct stat info;
        if (fstatat(dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        if (unlinkat(dirfd(entries), entry->d_name, 0) != 0)
            std::fprintf(stderr, "%s: an old temporary that cannot be removed\n", entry->d_name);
    }
    closedir(entries);
}

}  // namespace platform

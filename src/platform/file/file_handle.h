// A file opened for reading by several readers at once (the music engine's streaming thread
// reads while the main thread opens, seeks and closes others): read, 64-bit seek, size. Every
// file the game writes in its folder is opened here too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using FileHandle = int;
constexpr FileHandle kInvalidFile = -1;

enum class SeekOrigin { kBegin, kCurrent, kEnd };

// An existing regular file by the game's path; kInvalidFile when there is none. Anything else
// under the name (a folder, a FIFO, a device) is refused at once, never waited on.
FileHandle OpenSharedRead(const char* gamePath);
// The file by the game's path emptied for writing, created when missing; kInvalidFile (errno
// set) when it cannot be opened. Only a regular file of this one name is written: anything else
// under the name (a FIFO, a folder, a device, a symbolic link, a file with other names as well)
// is refused at once, never waited on or followed.
FileHandle OpenWrite(const char* gamePath);
// Up to count bytes; the bytes read (0 at the end), or -1 when the read fails.
int64_t ReadFile(FileHandle file, void* destination, size_t count);
// All count bytes; false (errno set) when a write fails.
bool WriteFile(FileHandle file, const void* source, size_t count);
// The new position, or -1 with the position unchanged when the handle is bad or the move
// would go before the start.
int64_t SeekFile(FileHandle file, int64_t move, SeekOrigin origin);
// The size in bytes, or -1.
int64_t FileSize(FileHandle file);
void CloseFile(FileHandle file);

}  // namespace platform

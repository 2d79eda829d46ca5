// Files named the game's way: "folder\file", relative to the working folder. Every reader opens
// through OpenSharedRead (file_handle.h), so only regular files are ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// The game's path with its separators turned into this system's.
std::string NativePath(const char* gamePath);

// Opens a file for one sequential read of the whole of it; null when it cannot be opened.
std::FILE* OpenSequentialRead(const char* gamePath);

// Up to count bytes from the start of the file; the bytes read, or -1 (errno set: ENOENT when
// nothing stands under the name) when there is no regular file by that name or the read fails.
int64_t ReadFileStart(const char* gamePath, void* destination, size_t count);

// The whole file into out; false (out empty) when there is none, it is larger than maxBytes,
// or the read fails.
bool ReadWholeFile(const char* gamePath, size_t maxBytes, std::string& out);

}  // namespace platform

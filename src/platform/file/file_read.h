// Files named the game's way: "folder\file", relative to the working folder.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The game's path with its separators turned into this system's.
std::string NativePath(const char* gamePath);

// Opens a file for one sequential read of the whole of it; null when it cannot be opened.
std::FILE* OpenSequentialRead(const char* gamePath);

}  // namespace platform

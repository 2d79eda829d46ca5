// The player's own background-music files in the working folder: ".\BGM01.*" to ".\BGM20.*".
#pragma once

#include <string>
#include <vector>

constexpr int kBgmFileCount = 20;

// The candidates for BGM number n (1..20) among the names: regular files named "BGMnn.",
// then anything, in any case, in byte order.
std::vector<std::string> BgmCandidates(const std::vector<std::string>& folderNames, int number);
// The names of the regular files in the working folder.
std::vector<std::string> WorkingFolderFiles();

/*
 * Lists the files of the working folder and picks out those that can serve as a given music
 * number.
 */
#include "sound/bgm_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

std::vector<std::string> BgmCandidates(const std::vector<std::string>& folderNames, int number) {
    // Number 7 gives "bgm07.", six characters and the terminating zero, so two-digit numbers fit.
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "bgm%02d.", number);
    std::vector<std::string> found;
    for (const std::string& name : folderNames) {
        if (name.size() < 6) continue;
        bool match = true;
        for (size_t i = 0; i < 6 && match; ++i)
            match = std::tolower(static_cast<unsigned char>(name[i])) == prefix[i];
        if (match) found.push_back(name);
    }
    // A directory listing has no set order; sorting makes the result the same each time.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> WorkingFolderFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty list instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
        // An entry whose type cannot be read is left out.
        std::error_code typeError;
        if (entry.is_regular_file(typeError)) names.push_back(entry.path().filename().string());
    }
    return names;
}

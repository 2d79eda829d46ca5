// The working folder of tests and benchmarks that load the game's packs: a temporary folder of
// the process's own with the built data folder linked in as "data", so that whatever they write
// ("save.dat", "record.txt", logs) never lands in the built game's folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/build_paths.h"

namespace testing_support {

class DataWorkingFolder {
public:
    DataWorkingFolder() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vlmr-data-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        std::error_code ec;
        fs::create_directory_symlink(GameDataDir(), fs::path(pattern) / "data", ec);
        path_ = pattern;
        if (ec) Remove();
    }
    ~DataWorkingFolder() { Remove(); }
    DataWorkingFolder(const DataWorkingFolder&) = delete;
    DataWorkingFolder& operator=(const DataWorkingFolder&) = delete;
    // Empty when it could not be made.
    const std::string& Path() const { return path_; }

private:
    void Remove() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
        path_.clear();
    }
    std::string path_;
};

// One for the whole process, made on first use and removed when the process ends.
inline const std::string& GameWorkingDir() {
    static const DataWorkingFolder folder;
    return folder.Path();
}

}  // namespace testing_support

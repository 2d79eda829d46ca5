#include "save/save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "options/effect_options.h"
#include "options/option_data.h"
#include "platform/file/file_read.h"
#include "platform/file/rename_file.h"
#include "platform/file/replace_file.h"
#include "save/save_record.h"
#include "save/write_failure.h"

namespace {

bool ReadSaveFile(SaveBlock& plain) {
    SaveBlock bytes{};
    if (platform::ReadFileStart(kSaveFileName, bytes.data(), bytes.size()) != int64_t(bytes.size()))
        return false;
    return DecipherSaveFile(bytes, plain);
}

// Rejected saves kept beside the game: "save.dat.bad", then "save.dat.bad.2" and on. When all
// are taken the newest takes the last name, so the first ones and the newest are kept.
constexpr int kKeptRejectedSaves = 5;

std::string KeptName(int n) {
    const std::string first = std::string(kSaveFileName) + ".bad";
    return n == 1 ? first : first + "." + std::to_string(n);
}

void KeepRejectedSave() {
    std::string kept;
    int error = EEXIST;
    for (int n = 1; n <= kKeptRejectedSaves && error == EEXIST; ++n) {
        kept = KeptName(n);
        error = platform::RenameWithoutReplacing(kSaveFileName, kept);
    }
    const bool replacing = error == EEXIST;
    if (replacing) error = std::rename(kSaveFileName, kept.c_str()) == 0 ? 0 : errno;
    if (error != 0)
        std::fprintf(stderr, "%s cannot be read and could not be kept as %s: %s\n", kSaveFileName,
                     kept.c_str(), std::strerror(error));
    else if (replacing)
        std::fprintf(stderr, "%s cannot be read; kept as %s, replacing the one kept there (at most "
                     "%d are kept)\n", kSaveFileName, kept.c_str(), kKeptRejectedSaves);
    else
        std::fprintf(stderr, "%s cannot be read; kept as %s\n", kSaveFileName, kept.c_str());
}

}  // namespace

bool SaveGame() {
    if (!g_optionData) return false;
    SaveBlock plain;
    BuildSaveRecord(plain);
    SaveBlock file;
    EncipherSaveRecord(plain, file);
    const int error = platform::ReplaceFile(kSaveFileName, file.data(), file.size());
    if (error == 0) return true;
    ReportUnwrittenFile(kSaveFileName, error);
    return false;
}

bool LoadGame() {
    GetEffectOptionEx().LoadOrCreate();
    if (!g_optionData) return false;
    SaveBlock plain;
    if (ReadSaveFile(plain)) {
        ApplySaveRecord(plain);
        return true;
    }
    std::error_code error;
    if (std::filesystem::exists(kSaveFileName, error)) KeepRejectedSave();
    return false;
}
